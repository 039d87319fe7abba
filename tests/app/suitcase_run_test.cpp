// The money suitcase and the diamond exchange in the real executable, played by scripted input: a
// saved shop past runner map 3 gets a suitcase; the player walks along the front hall onto it and
// its window pays for a video or a diamond, or pays nothing for a skipped video; the heads-up
// display's diamond counter opens the exchange, whose first offer turns 15 diamonds into money.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app_run_support.h"

#include "platform/prefs/prefs.h"

namespace fs = std::filesystem;

namespace {
using apprun::RunResult;

RunResult run(const std::string& args) { return apprun::RunExe(args); }

// A data folder holding a saved shop on runner map 4 (its tomato stand open, so a video is worth
// 50) with that many diamonds, and the input script.
fs::path savedShop(const std::string& tag, int diamonds, const std::string& script) {
    fs::path dir = fs::temp_directory_path() / ("stackmart_suitcase_" + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    eng::Prefs& prefs = eng::Prefs::instance();
    EXPECT_TRUE(prefs.openFile((dir / "prefs.db").string()));
    prefs.setInt("cur_game_mode", 2);
    prefs.setInt("kp_MapId", 4);
    prefs.setInt("kp_ShowMapId", 4);
    prefs.setInt("diamond_cnt", diamonds);
    prefs.openMemory();
    std::ofstream(dir / "input.json") << script;
    return dir;
}

RunResult play(const fs::path& dir, double seconds, const std::string& video) {
    return run("--seconds " + std::to_string(seconds) + " --ad-video " + video + " --input " + (dir / "input.json").string() +
               " --data-dir " + dir.string());
}

// Once the first suitcase is due (30 s after the shop starts) the player walks right along the
// front hall, over every spot a suitcase may take; the modal window that opens on it stops the walk.
constexpr const char* kWalkOverTheSpots = R"({"t": 40, "type": "joystick", "dir": [1, 0], "until": 42.5})";

std::size_t eventCount(const fs::path& dir, const std::string& name) {
    std::size_t n = 0;
    std::ifstream in(dir / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
        auto e = nlohmann::json::parse(line, nullptr, false);
        if (e.is_object() && e["event"] == name) ++n;
    }
    return n;
}

bool windowOpen(const nlohmann::json& summary, const std::string& id) {
    for (auto& w : summary["windows"])
        if (w["id"] == id) return true;
    return false;
}
}  // namespace

TEST(SuitcaseRun, SteppingOnTheSuitcaseOffersItsMoneyForAVideoOrADiamond) {
    struct Case {
        const char* tag;
        const char* video;
        const char* button;
        int diamonds;
        bool paid;
        bool staysOpen;  // the tap changed nothing
        int diamondsAfter;
    };
    for (const Case& c : {Case{"video", "reward", "btnWatchAd", 0, true, false, 0},
                          Case{"skipped", "skip", "btnWatchAd", 0, false, false, 0},
                          Case{"diamond", "reward", "btnDiamondConvert", 1, true, false, 0},
                          Case{"nodiamond", "reward", "btnDiamondConvert", 0, false, true, 0}}) {
        SCOPED_TRACE(c.tag);
        const std::string script = std::string("[") + kWalkOverTheSpots + R"(, {"t": 45, "type": "tap", "target": "WATCH_SUITCASE_AD/)" +
                                   c.button + "\"}]";
        fs::path dir = savedShop(c.tag, c.diamonds, script);
        RunResult r = play(dir, 53, c.video);
        ASSERT_EQ(r.exitCode, 0);
        const auto& mart = r.summary["mart"];
        const int money = std::stoi(mart["hud"]["money"].get<std::string>());
        if (c.paid) {
            EXPECT_GE(money, 40) << "a video of the tomato stand is worth 50, times 0.8 to 1.2";
            EXPECT_LE(money, 60);
        } else {
            EXPECT_EQ(money, 0);
        }
        EXPECT_EQ(mart["hud"]["diamonds"], std::to_string(c.diamondsAfter));
        EXPECT_EQ(mart["suitcase"]["shown"].get<bool>(), c.staysOpen) << mart["suitcase"].dump();
        EXPECT_EQ(windowOpen(r.summary, "WATCH_SUITCASE_AD"), c.staysOpen);
        EXPECT_EQ(eventCount(dir, "ui_show"), 1u) << "the cash-box window showed once";
        fs::remove_all(dir);
    }
}

TEST(SuitcaseRun, NoSuitcaseShowsUpOnTheFirstThreeRunnerMaps) {
    fs::path dir = savedShop("locked", 0, std::string("[") + kWalkOverTheSpots + "]");
    eng::Prefs& prefs = eng::Prefs::instance();
    ASSERT_TRUE(prefs.openFile((dir / "prefs.db").string()));
    prefs.setInt("kp_MapId", 3);
    prefs.openMemory();
    RunResult r = play(dir, 45, "reward");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_FALSE(r.summary["mart"]["suitcase"]["shown"].get<bool>());
    EXPECT_FALSE(windowOpen(r.summary, "WATCH_SUITCASE_AD"));
    fs::remove_all(dir);
}

TEST(SuitcaseRun, TheDiamondCounterOpensTheExchangeWhichRefusesWhatTheBalanceCannotPay) {
    // 21 diamonds: the 40-diamond offer changes nothing, the 15-diamond one gives a video's worth.
    fs::path dir = savedShop("exchange", 21, R"([{"t": 3, "type": "tap", "target": "MART_SCENE/comDiamond"},
        {"t": 4.5, "type": "tap", "target": "MART_CONVERT_MONEY/comOffer1/btnConvert"},
        {"t": 5, "type": "tap", "target": "MART_CONVERT_MONEY/comOffer0/btnConvert"}])");
    RunResult open = play(dir, 4.8, "reward");
    ASSERT_EQ(open.exitCode, 0);
    EXPECT_TRUE(windowOpen(open.summary, "MART_CONVERT_MONEY")) << open.summary["windows"].dump();
    EXPECT_EQ(open.summary["mart"]["hud"]["diamonds"], "21");
    fs::remove_all(dir);

    dir = savedShop("exchange", 21, R"([{"t": 3, "type": "tap", "target": "MART_SCENE/comDiamond"},
        {"t": 4.5, "type": "tap", "target": "MART_CONVERT_MONEY/comOffer1/btnConvert"},
        {"t": 5, "type": "tap", "target": "MART_CONVERT_MONEY/comOffer0/btnConvert"}])");
    RunResult r = play(dir, 7, "reward");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_FALSE(windowOpen(r.summary, "MART_CONVERT_MONEY"));
    EXPECT_EQ(r.summary["mart"]["hud"]["diamonds"], "6");
    EXPECT_EQ(r.summary["mart"]["hud"]["money"], "50");
    fs::remove_all(dir);
}
