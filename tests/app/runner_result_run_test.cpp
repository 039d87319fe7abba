// The runner's result window and developer panel in the real executable, headless, from a fresh data
// folder: scripted slides play the maps, scripted taps press the windows' buttons by name.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// Returns null when the command cannot start or exits with an error, so callers assert on that
// before reading fields. Output that is not JSON gives a discarded value instead of throwing.
json run(const std::string& args) {
    std::string cmd = std::string(MART_EXE) + " --assets " + MART_ASSETS + " --headless " + args + " 2>/dev/null";
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return json();
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    const int status = ::pclose(p);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // ADD_FAILURE records the failure without returning, so it can be used in a function that
        // returns a value. It also makes the fixture keep its folder.
        ADD_FAILURE() << "exit " << status << ": " << cmd;
        return json();
    }
    return json::parse(out, nullptr, false);
}

// A window that is listed but not showing does not count as open.
bool hasWindow(const json& summary, const std::string& id) {
    for (const auto& w : summary["windows"])
        if (w["id"] == id && w["showing"] == true) return true;
    return false;
}

// A truck without tomatoes may have no such key, which counts as 0.
int truckTomatoes(const json& summary) { return summary["state"]["truckBoxes"].value("TOMATO", 0); }

// Each test gets an empty folder that holds its scripts and every data folder it plays from. Runs
// that should continue a game share or copy a data folder; the others name a new one.
class RunnerResultRun : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("stackmart_result_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // The folder stays after a failure so the scripts and saves can be examined.
    void TearDown() override { if (!HasFailure()) fs::remove_all(dir); }
    // The slides of the first map's script (without them when asked), then `extra` events.
    std::string script(const std::string& name, const json& extra = json::array(), bool slides = true) {
        // The slide events end at 5.4 s, and the extra events used along with them come later, so
        // appending keeps the list in time order.
        json events = slides ? json::parse(R"([{"t": 0.3, "type": "pointerDown", "pos": [360, 900]},
                                      {"t": 0.4, "type": "pointerMove", "pos": [500, 900]},
                                      {"t": 0.6, "type": "pointerUp", "pos": [500, 900]},
                                      {"t": 5.0, "type": "key", "key": "Left", "action": "down"},
                                      {"t": 5.4, "type": "key", "key": "Left", "action": "up"}])")
                             : json::array();
        for (const auto& e : extra) events.push_back(e);
        const fs::path path = dir / (name + ".json");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the game opens it.
        std::ofstream(path) << events.dump();
        return path.string();
    }
    // The target is a window id and a button name joined by a slash, as in FINISH/btnEnterIdle.
    static json tapAt(double t, const char* target) { return {{"t", t}, {"type", "tap"}, {"target", target}}; }
    // A copy of a saved game, to play one way from it.
    std::string copyOf(const std::string& data, const std::string& name) {
        // The source save is left as it was, so several runs can branch from the same point. Each
        // copy needs a name not yet used in this test.
        const fs::path to = dir / name;
        fs::copy(data, to, fs::copy_options::recursive);
        return to.string();
    }
};

TEST_F(RunnerResultRun, TheResultWindowShowsTheRewardsAndContinueOrTheVideoLeadsToTheShop) {
    // A fresh game plays map 1, which comes back to the shop without the window.
    const std::string fresh = (dir / "fresh").string();
    // This run leaves its save in the fresh folder, and both map 2 runs below start from copies of
    // it.
    json first = run("--seconds 45 --input " + script("slides") + " --data-dir " + fresh);
    ASSERT_FALSE(first.is_null());
    ASSERT_EQ(first["scene"], "Idle");
    ASSERT_EQ(first["state"]["showMapId"], 2);

    // Map 2 (a climb) ends in the window; its continue leads to the shop.
    json climb = run("--seconds 44 --scene StanckGame --input " + script("slides") + " --data-dir " + copyOf(fresh, "c"));
    // This run stops at 44 s with the window still open. The next one plays the same map from an
    // equal save and taps continue at 45 s.
    ASSERT_FALSE(climb.is_null());
    EXPECT_TRUE(hasWindow(climb, "FINISH")) << climb["windows"];
    EXPECT_EQ(climb["runner"]["state"], "finished");
    const std::string afterTwo = copyOf(fresh, "two");
    json two = run("--seconds 47 --scene StanckGame --input " + script("two", json::array({tapAt(45, "FINISH/btnEnterIdle")})) +
                   " --data-dir " + afterTwo);
    ASSERT_FALSE(two.is_null());
    ASSERT_EQ(two["scene"], "Idle");
    EXPECT_EQ(two["state"]["gameMode"], "IDLE");
    EXPECT_FALSE(hasWindow(two, "FINISH"));
    ASSERT_EQ(two["state"]["showMapId"], 3);
    // Each later run starts from a copy of this save, so this count is the base for the box sums
    // below.
    const int truckBefore = truckTomatoes(two);

    // Map 3 (a sprint) pays boxes: on the truck already while the window shows them.
    json shown = run("--seconds 45 --scene StanckGame --input " + script("slides") + " --data-dir " + copyOf(afterTwo, "s"));
    ASSERT_FALSE(shown.is_null());
    ASSERT_TRUE(hasWindow(shown, "FINISH")) << shown["windows"];
    // The reward is read from the game and not fixed here, so the checks hold for whatever number
    // of boxes the map pays.
    const int boxes = shown["runner"]["rewardBoxes"];
    ASSERT_GT(boxes, 0);
    EXPECT_EQ(truckTomatoes(shown), truckBefore + boxes);
    EXPECT_EQ(shown["state"]["lastRewardBoxes"], boxes);
    EXPECT_EQ(shown["state"]["gameMode"], "IDLE");

    // The multiple is how many times the reward should reach the truck: 2 only when the video was
    // watched, 1 when it was skipped or never asked for.
    struct Case {
        const char* name;
        const char* video;  // --ad-video
        bool pressVideo;
        int multiple;
    };
    for (const Case& c : {Case{"continue", "reward", false, 1}, Case{"video watched", "reward", true, 2},
                          Case{"video skipped", "skip", true, 1}}) {
        SCOPED_TRACE(c.name);
        // The video twice, then continue while it shows: one video, and continue waits for it.
        json taps = c.pressVideo ? json::array({tapAt(46, "FINISH/btnAdMulti"), tapAt(47, "FINISH/btnAdMulti"),
                                                tapAt(48, "FINISH/btnEnterIdle")})
                                 : json::array({tapAt(46, "FINISH/btnEnterIdle")});
        // The folder names come out as end_reward, end_reward_v and end_skip_v, so no case copies
        // onto another's save. The 58 seconds leave 10 after the last tap for the video to end and
        // the shop to open.
        json end = run(std::string("--seconds 58 --ad-video ") + c.video + " --scene StanckGame --input " +
                       script(std::string("taps_") + c.video + (c.pressVideo ? "_v" : ""), taps) + " --data-dir " +
                       copyOf(afterTwo, std::string("end_") + c.video + (c.pressVideo ? "_v" : "")));
        ASSERT_FALSE(end.is_null());
        EXPECT_EQ(end["scene"], "Idle");
        EXPECT_EQ(end["state"]["gameMode"], "IDLE");
        EXPECT_FALSE(hasWindow(end, "FINISH")) << end["windows"];
        EXPECT_TRUE(hasWindow(end, "MART_SCENE")) << end["windows"];
        // With 5 boxes on the truck before and a reward of 10, continue or a skipped video gives
        // 15 and a watched one 25.
        EXPECT_EQ(truckTomatoes(end), truckBefore + c.multiple * boxes);
        EXPECT_EQ(end["state"]["lastRewardBoxes"], c.multiple * boxes);
        // Two taps on the video button must still show a single video.
        if (c.pressVideo && c.multiple == 2) {
            EXPECT_EQ(end["services"]["videoWindowsShown"], 1);
        }
    }
}

TEST_F(RunnerResultRun, F1OpensTheDeveloperPanelOnlyInADeveloperRunAndItsCloseButtonShutsIt) {
    // The slides are left out, so F1 is the only input and the runner is never steered.
    const std::string keys = script("f1", json::array({{{"t", 1.0}, {"type", "key"}, {"key", "F1"}}}), false);
    // The same key script is used with and without --developer, so that option alone explains the
    // different result.
    json normal = run("--seconds 2 --scene StanckGame --input " + keys + " --data-dir " + (dir / "n").string());
    ASSERT_FALSE(normal.is_null());
    EXPECT_FALSE(hasWindow(normal, "GM_UI")) << normal["windows"];
    json dev = run("--seconds 2 --developer --scene StanckGame --input " + keys + " --data-dir " + (dir / "d").string());
    ASSERT_FALSE(dev.is_null());
    EXPECT_TRUE(hasWindow(dev, "GM_UI")) << dev["windows"];
    // The panel's level button with the shown map rebuilds it; its close button shuts the panel.
    const std::string closing = script("close", json::array({{{"t", 1.0}, {"type", "key"}, {"key", "F1"}},
                                                             tapAt(1.3, "GM_UI/btnLevel"), tapAt(1.6, "GM_UI/btnClose")}),
                                        false);
    json closed = run("--seconds 3 --developer --scene StanckGame --input " + closing + " --data-dir " + (dir / "c").string());
    ASSERT_FALSE(closed.is_null());
    EXPECT_FALSE(hasWindow(closed, "GM_UI")) << closed["windows"];
    EXPECT_EQ(closed["runner"]["mapId"], 1);
    // A rebuilt map waits in the built state, and with no slide in the script nothing sets it
    // running.
    EXPECT_EQ(closed["runner"]["state"], "built");
}

}  // namespace
