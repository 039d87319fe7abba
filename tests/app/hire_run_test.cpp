// The rewarded hire played in the real executable: the player walks onto the first hire pad with
// the joystick, the hire window opens, a tap on its video button shows the video window, and a tap
// on that window's close hires the employee only once the video's countdown has ended.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/prefs/prefs.h"
#include "state/MartModel.h"

namespace fs = std::filesystem;

namespace {

nlohmann::json runGame(const std::string& args) {
    std::string cmd = std::string(MART_EXE) + " --assets " + MART_ASSETS + " --headless " + args + " 2>/dev/null";
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return {};
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    const int status = ::pclose(p);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return nlohmann::json::parse(out, nullptr, false);
}

std::vector<int> employees(const nlohmann::json& summary) {
    std::vector<int> out;
    for (const auto& e : summary["mart"]["employees"]) out.push_back(e["index"].get<int>());
    return out;
}

bool windowOpen(const nlohmann::json& summary, const std::string& id) {
    for (const auto& w : summary["windows"])
        if (w["id"] == id) return true;
    return false;
}

// A shop saved by the game itself, with the canned-tomato table open as well, which offers the first
// hire pad.
void saveShopWithTheHirePadOffered(const fs::path& dir) {
    ASSERT_FALSE(runGame("--seconds 1 --scene Idle --data-dir " + dir.string()).is_null());
    ASSERT_TRUE(eng::Prefs::instance().openFile((dir / "prefs.db").string()));
    MartModel& model = MartModel::inst();
    model.LoadData();
    model.GetMartBuildingInst(MartBuilding::PRODUCT_CANNED_TOMATO).unlocked = 1;
    model.SaveBuildings();
    eng::Prefs::instance().openMemory();
}

}  // namespace

TEST(HireRun, AVideoClosedAfterItsCountdownHiresAndOneClosedEarlyDoesNot) {
    struct Case {
        const char* name;
        double closeAt;  // the video button is tapped at 6 s; its countdown is 5 s
        bool hired;
    };
    const std::vector<int> withHire{0, 3}, withoutHire{3};
    for (const Case& c : {Case{"closed early", 7.0, false}, Case{"watched to the end", 12.0, true}}) {
        SCOPED_TRACE(c.name);
        const fs::path dir = fs::temp_directory_path() / ("stackmart_hire_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        saveShopWithTheHirePadOffered(dir);
        // From the player's spot at (-3, 7.6) straight to the pad at (13.6, -1.2), about 19 m.
        const fs::path script = dir / "hire.json";
        std::ofstream(script) << R"([{"t": 0.5, "type": "joystick", "dir": [0.883, -0.468], "until": 4.25},
                                     {"t": 6.0, "type": "tap", "target": "btnAdUnlock"},
                                     {"t": )"
                              << c.closeAt << R"(, "type": "tap", "target": "VideoWindow/close"}])";
        const auto run = runGame("--seconds 14 --ad-video window --input " + script.string() + " --data-dir " + dir.string());
        ASSERT_FALSE(run.is_null());
        EXPECT_EQ(run["scene"], "Idle");
        EXPECT_EQ(run["services"]["videoWindowsShown"], 1) << "the video button showed the video window";
        EXPECT_EQ(employees(run), c.hired ? withHire : withoutHire);
        EXPECT_EQ(windowOpen(run, "MART_UNLOCK_CHARACTER"), !c.hired) << "a hire closes the window, a skipped video leaves it";

        // The hire is saved: the next start brings the employee back.
        const auto again = runGame("--seconds 1 --data-dir " + dir.string());
        ASSERT_FALSE(again.is_null());
        EXPECT_EQ(employees(again), c.hired ? withHire : withoutHire);
        fs::remove_all(dir);
    }
}
