// The executable, headless, over a save whose shop has just bought the canned-tomato table: a script
// walks the player into the table's area, taps "make by hand" in the conversion window and turns the
// crank with finger drags for three cans; a customer then buys cans at the counter.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "../game_test_support.h"
#include "platform/prefs/prefs.h"
#include "state/MartModel.h"
#include "state/ParkourModel.h"

namespace {

nlohmann::json runGame(const std::string& args) {
    std::string cmd = std::string(MART_EXE) + " --assets " + MART_ASSETS + " " + args + " 2>/dev/null";
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return nullptr;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    const int status = ::pclose(p);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return nullptr;
    return nlohmann::json::parse(out, nullptr, false);
}

// The shop of a player on the third runner map who has paid for the canned-tomato table and put
// three tomatoes on it.
void seedSave(const std::string& dir) {
    std::filesystem::create_directories(dir);
    gametest::FreshGameInMemory(5);
    ASSERT_TRUE(eng::Prefs::instance().openFile((std::filesystem::path(dir) / "prefs.db").string()));
    MartModel& model = MartModel::inst();
    model.LoadUpgradeData();
    model.LoadData();
    for (MartBuilding b : {MartBuilding::CHECKOUT_COUNTER, MartBuilding::PRODUCT_TOMATO, MartBuilding::SHELF_TOMATO,
                           MartBuilding::PRODUCT_CANNED_TOMATO}) {
        MartBuildingInst& rec = model.GetMartBuildingInst(b);
        rec.unlocked = 1;
        rec.cnt0 = 0;
        rec.cnt1 = b == MartBuilding::PRODUCT_CANNED_TOMATO ? 3 : 0;
    }
    model.SaveBuildings();
    ParkourModel::inst().setShowMapId(3);
    eng::Prefs::instance().setInt("cur_game_mode", static_cast<int>(GameMode::IDLE));
    eng::Prefs::instance().openMemory();
}

constexpr double kStart = 1.0;       // the shop is up by then
constexpr double kTapManual = 7.0;   // the player is in the table's area by then
constexpr double kFirstCan = 10.0;   // camera flight, the tomato's flight and the machine's intro
constexpr double kCanEvery = 10.0;   // 5.2 s of crank, the can's end, the next tomato and intro
constexpr double kCrank = 5.2;       // a can needs 4.8 s of moving finger

// The operate area's centre on a 720 x 1280 screen.
const double kCx = 360, kCy = 860;

std::string script() {
    nlohmann::json ev = nlohmann::json::array();
    // From the born point up and right to the table's area; the window's modal layer stops the walk.
    ev.push_back({{"t", kStart}, {"type", "joystick"}, {"dir", {0.77, 0.63}}, {"until", kTapManual - 1.0}});
    ev.push_back({{"t", kTapManual}, {"type", "tap"}, {"target", "btnManualConvert"}});
    for (int can = 0; can < 3; ++can) {
        const double t0 = kFirstCan + can * kCanEvery;
        ev.push_back({{"t", t0}, {"type", "pointerDown"}, {"pos", {kCx + 150, kCy}}});
        for (int i = 1; i <= static_cast<int>(kCrank * 60); ++i) {
            const double a = 0.2 * i;
            ev.push_back({{"t", t0 + i / 60.0}, {"type", "pointerMove"}, {"pos", {kCx + 150 * std::cos(a), kCy + 150 * std::sin(a)}}});
        }
        ev.push_back({{"t", t0 + kCrank + 0.05}, {"type", "pointerUp"}, {"pos", {kCx, kCy}}});
    }
    ev.push_back({{"t", kFirstCan + 3 * kCanEvery}, {"type", "tap"}, {"target", "btnClose2"}});
    return ev.dump();
}

const nlohmann::json* windowOf(const nlohmann::json& summary, const char* id) {
    for (const auto& w : summary["windows"])
        if (w["id"] == id) return &w;
    return nullptr;
}

TEST(ConvertRun, TheTomatoTableMakesCansByScriptedDragsAndACustomerBuysThem) {
    const std::string dir = (std::filesystem::temp_directory_path() / ("stackmart_convert_" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dir);
    const std::string scriptFile = dir + "_input.json";
    std::ofstream(scriptFile) << script();

    // Mid-way the window is open and shown.
    seedSave(dir + "/a");
    nlohmann::json mid = runGame("--headless --seconds " + std::to_string(kFirstCan + kCanEvery - 1) + " --input " + scriptFile +
                                 " --data-dir " + dir + "/a");
    ASSERT_TRUE(mid.is_object());
    const nlohmann::json* w = windowOf(mid, "MART_CONVERT_ITEM");
    ASSERT_NE(w, nullptr) << mid["windows"].dump();
    EXPECT_EQ((*w)["showing"], true);
    // The first can is made (customers may already have taken it) and the second tomato is in the
    // machine.
    EXPECT_EQ(mid["mart"]["shelves"]["204"]["raw"].value("Tomato", 0), 1) << mid["mart"]["shelves"]["204"].dump();

    // The whole play: three cans, the window closed, and cans sold at the counter.
    seedSave(dir + "/b");
    nlohmann::json end = runGame("--headless --seconds 140 --input " + scriptFile + " --data-dir " + dir + "/b");
    ASSERT_TRUE(end.is_object());
    EXPECT_EQ(windowOf(end, "MART_CONVERT_ITEM"), nullptr);
    const auto& table = end["mart"]["shelves"]["204"];
    EXPECT_FALSE(table.contains("raw")) << "all three tomatoes were made into cans: " << table.dump();
    EXPECT_TRUE(table["goods"].empty()) << "the three cans were bought: " << table.dump();
    EXPECT_GT(end["mart"]["moneyPile"].get<int>(), 0) << "customers paid at the counter";
    std::filesystem::remove_all(dir);
    std::filesystem::remove(scriptFile);
}

}  // namespace
