// The developer panels played through the real executable with scripted keys, taps and typed text:
// with --developer F1 opens the panel of the current scene, whose fields take typed text and whose
// buttons apply it; without it F1 opens nothing and the text reaches no field.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace {

// A failed start leaves the code at -1 and the summary null; output that is not JSON gives a
// discarded value instead of an exception.
struct RunResult {
    int exitCode = -1;
    nlohmann::json summary;
    std::string err;
};

// Gives each test its own directory and each run within it a numbered subdirectory that holds the
// save, the input script and the error output. A test runs the same events with and without the
// developer option and compares the two summaries.
class DeveloperPanelRun : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        // Process id and test name together keep tests apart when they run in parallel, in one
        // process or in several.
        dir = (std::filesystem::temp_directory_path() /
               ("stackmart_devpanel_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                  .string();
        std::filesystem::remove_all(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // A fresh save for each run, so both runs of a test start alike.
    RunResult run(const std::string& args, const std::string& events) {
        // The counter moves on with each call, so the first run of a test uses data0 and the
        // second data1, and nothing saved by one reaches the other.
        const std::string data = dir + "/data" + std::to_string(runs_++);
        std::filesystem::create_directories(data);
        const std::string scriptPath = data + "/script.json";
        std::ofstream(scriptPath) << events;
        const std::string errFile = data + "/stderr.txt";
        const std::string cmd = std::string(MART_EXE) + " --assets " + MART_ASSETS + " --headless --data-dir " + data +
                                " --input " + scriptPath + " " + args + " 2>" + errFile;
        RunResult r;
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p) return r;
        std::string out;
        std::array<char, 4096> buf{};
        size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
        // The pipe has been read to its end by now; waiting earlier could hang on a child that is
        // still blocked writing. The error file is read only after this, when the child has
        // finished with it.
        const int status = ::pclose(p);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.summary = nlohmann::json::parse(out, nullptr, false);
        std::ifstream e(errFile);
        r.err.assign(std::istreambuf_iterator<char>(e), std::istreambuf_iterator<char>());
        return r;
    }
    // The lookup on a constant object needs "windows" to be present, so tests assert the exit code
    // before calling this.
    static bool hasWindow(const RunResult& r, const char* id) {
        const auto& w = r.summary["windows"];
        return std::any_of(w.begin(), w.end(), [id](const auto& x) { return x["id"] == id; });
    }

private:
    int runs_ = 0;
};

// The key comes at 3.0 s and the text at 3.6 s, which leaves the panel 0.6 s to open; the run ends
// 0.4 s after the button tap.
TEST_F(DeveloperPanelRun, InTheShopTypedMoneyIsAddedOnlyInADeveloperRun) {
    const std::string events = R"([
        {"t": 3.0, "type": "key", "key": "F1"},
        {"t": 3.6, "type": "text", "target": "GM_UI_MART/txtMoney", "text": "500"},
        {"t": 3.8, "type": "tap", "target": "GM_UI_MART/btnAddMoney"}])";
    RunResult developer = run("--seconds 4.2 --scene Idle --developer", events);
    ASSERT_EQ(developer.exitCode, 0) << developer.err;
    ASSERT_EQ(developer.summary["scene"], "Idle");
    EXPECT_TRUE(hasWindow(developer, "GM_UI_MART"));
    EXPECT_FALSE(hasWindow(developer, "GM_UI")) << "only the shop's own panel";

    RunResult normal = run("--seconds 4.2 --scene Idle", events);
    ASSERT_EQ(normal.exitCode, 0) << normal.err;
    EXPECT_FALSE(hasWindow(normal, "GM_UI_MART"));
    // The error output must name the target of the text event, which shows that the event was
    // played and found no field, not that it was skipped.
    EXPECT_NE(normal.err.find("GM_UI_MART/txtMoney"), std::string::npos) << "the text had no field to go to";
    // Comparing the two runs avoids fixing a starting amount: if the normal run ends with 0, the
    // developer run must end with 500.
    EXPECT_EQ(developer.summary["state"]["money"].get<long long>(), normal.summary["state"]["money"].get<long long>() + 500);
}

TEST_F(DeveloperPanelRun, InTheRunnerATypedMapIdBuildsThatMapOnlyInADeveloperRun) {
    // The level field shows the current map: a tap, a Backspace and the new id replace it.
    const std::string events = R"([
        {"t": 3.0, "type": "key", "key": "F1"},
        {"t": 3.6, "type": "tap", "target": "GM_UI/txtLevel"},
        {"t": 3.7, "type": "key", "key": "Backspace"},
        {"t": 3.8, "type": "text", "target": "GM_UI/txtLevel", "text": "3"},
        {"t": 4.0, "type": "tap", "target": "GM_UI/btnLevel"}])";
    // No scene is named, so the fresh save leads to the runner, as the scene check below confirms.
    // One Backspace is enough because the map id there is the single digit 1: "1" becomes empty,
    // then "3".
    RunResult developer = run("--seconds 4.5 --developer", events);
    ASSERT_EQ(developer.exitCode, 0) << developer.err;
    ASSERT_EQ(developer.summary["scene"], "StanckGame");
    EXPECT_TRUE(hasWindow(developer, "GM_UI"));
    EXPECT_FALSE(hasWindow(developer, "GM_UI_MART"));
    EXPECT_EQ(developer.summary["runner"]["mapId"], 3);
    // The runner's own report and the state report are checked separately, so a jump that changed
    // the scene but not ParkourModel would fail here.
    EXPECT_EQ(developer.summary["state"]["mapId"], 3) << "the jump is saved";

    RunResult normal = run("--seconds 4.5", events);
    ASSERT_EQ(normal.exitCode, 0) << normal.err;
    EXPECT_FALSE(hasWindow(normal, "GM_UI"));
    // The same key, taps and text leave the starting map in place when there is no panel to
    // receive them.
    EXPECT_EQ(normal.summary["runner"]["mapId"], 1);
}

}  // namespace
