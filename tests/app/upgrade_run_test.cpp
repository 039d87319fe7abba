// The real executable, headless, on a prepared save with the hire area unlocked: a scripted tap on
// the heads-up display's character upgrade button opens the upgrade window and a tap on the player's
// carry row buys a level; the summary shows the level, the balance and the popup's old and new value.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "../mart/mart_test_support.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "state/MartModel.h"

namespace {

std::string runGame(const std::string& args) {
    std::string cmd = std::string(MART_EXE) + " --assets " + MART_ASSETS + " " + args + " 2>/dev/null";
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    ::pclose(p);
    return out;
}

}  // namespace

TEST(UpgradeRun, TappingTheHudAndARowBuysALevelAndThePopupShowsOldAndNew) {
    const auto dir = std::filesystem::temp_directory_path() / ("stackmart_upgrade_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        eng::Resources::setRoot(MART_ASSETS);
        ASSERT_TRUE(eng::Prefs::instance().openFile((dir / "prefs.db").string()));
        MartModel& model = MartModel::inst();
        model.LoadUpgradeData();
        model.LoadData();
        for (int id : {101, 201, 301, 204, 106}) marttest::Unlock(static_cast<MartBuilding>(id));
        model.SaveBuildings();
        model.setMoneyCnt(1000);
        eng::Prefs::instance().setInt("cur_game_mode", 2);
        eng::Prefs::instance().openMemory();
    }
    std::ofstream(dir / "input.json") << R"([{"t": 3.0, "type": "tap", "target": "btnUpgradeCharacter"},
                                             {"t": 4.0, "type": "tap", "target": "upgrade1/comAttrStack/btnBuy"}])";
    auto play = [&](const char* run, const char* seconds) {
        std::filesystem::create_directories(dir / run);
        std::filesystem::copy_file(dir / "prefs.db", dir / run / "prefs.db");
        return nlohmann::json::parse(runGame(std::string("--headless --seconds ") + seconds + " --input " +
                                             (dir / "input.json").string() + " --data-dir " + (dir / run).string()),
                                     nullptr, false);
    };
    // Between the taps the window is open and listed.
    auto open = play("a", "3.6");
    ASSERT_TRUE(open.is_object());
    bool listed = false;
    for (const auto& w : open["windows"]) listed = listed || w["id"] == "MART_UPGRADE";
    EXPECT_TRUE(listed) << open["windows"].dump();
    EXPECT_TRUE(open["state"]["upgrades"].empty());

    // The guide's camera rests a second on the player, then the window closes while the popup shows.
    auto j = play("b", "5.5");
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j["scene"], "Idle");
    EXPECT_EQ(j["state"]["upgrades"]["PLAYER_CARRY"], 1);
    EXPECT_EQ(j["state"]["money"], 1000 - 60);
    ASSERT_EQ(j["mart"]["upgradePopups"].size(), 1u) << j["mart"].dump();
    EXPECT_EQ(j["mart"]["upgradePopups"][0]["upgrade"], "PLAYER_CARRY");
    EXPECT_EQ(j["mart"]["upgradePopups"][0]["old"], "3");
    EXPECT_EQ(j["mart"]["upgradePopups"][0]["new"], "4");
    for (const auto& w : j["windows"]) EXPECT_NE(w["id"], "MART_UPGRADE") << "the purchase closed the window";
    std::filesystem::remove_all(dir);
}
