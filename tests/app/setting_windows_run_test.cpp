// The settings chain played through the real executable with scripted taps: the heads-up display's
// settings button, the vibration switch (kept across a restart), the rating and contact windows, the
// support mail; and the shop's developer panel, which only a developer run opens.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace {

// An exit code of -1 means that the process could not be started or did not end by a normal exit.
struct RunResult {
    int exitCode = -1;
    nlohmann::json summary;
    std::string err;
};

// Runs the executable through the shell and waits for it. Standard output carries the JSON summary
// and is read through the pipe; standard error goes to a file, so log lines cannot mix with the
// JSON. The folder must already exist, because the shell opens the error file in it before the
// program starts.
RunResult run(const std::string& args, const std::string& dir) {
    const std::string errFile = dir + "/stderr.txt";
    const std::string cmd = std::string(MART_EXE) + " --assets " + MART_ASSETS + " --headless --scene Idle --data-dir " +
                            dir + " " + args + " 2>" + errFile;
    RunResult r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::string out;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    // Called once the read loop has met the end of the output. Waiting earlier could hang, since a
    // child blocks when the pipe is full and nobody reads it.
    const int status = ::pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // With exceptions turned off, output that is not JSON gives a discarded value instead of
    // throwing, so a refused start can still be judged by its exit code and its error text.
    r.summary = nlohmann::json::parse(out, nullptr, false);
    std::ifstream e(errFile);
    r.err.assign(std::istreambuf_iterator<char>(e), std::istreambuf_iterator<char>());
    return r;
}

// Gives each test a data folder of its own, named after the process id and the test, so saved
// settings cannot leak from one test to another. Within a test the folder stays, which lets a
// second run act as a restart.
class SettingWindowsRun : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        dir = (std::filesystem::temp_directory_path() /
               ("stackmart_settings_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                  .string();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Writes an input script into the test's folder and returns its path. The stream is a
    // temporary and closes before the return, so the file is complete when the executable opens
    // it.
    std::string script(const std::string& name, const std::string& events) {
        const std::string path = dir + "/" + name + ".json";
        std::ofstream(path) << events;
        return path;
    }
    // Collects the ids of the windows listed in the summary at the end of the run. The summary is
    // const here, so a missing key is not filled in and must not be looked up; the tests assert
    // the exit code first.
    static std::vector<std::string> windows(const RunResult& r) {
        std::vector<std::string> out;
        for (const auto& w : r.summary["windows"]) out.push_back(w["id"].get<std::string>());
        return out;
    }
    static bool has(const std::vector<std::string>& list, const char* id) {
        return std::find(list.begin(), list.end(), id) != list.end();
    }
};

TEST_F(SettingWindowsRun, TheSettingsChainEndsInASupportMailAndTheSwitchSurvivesARestart) {
    // The taps run through the chain in order: settings, the switch, the rating window, two stars,
    // then the contact window. Each tap needs the window opened by an earlier one, so neither the
    // order nor the gaps can be changed freely.
    const std::string chain = script("chain", R"([
        {"t": 3.0, "type": "tap", "target": "MART_SCENE/btnSetting"},
        {"t": 3.6, "type": "tap", "target": "SETTING/comShake/btnSwitch"},
        {"t": 4.0, "type": "tap", "target": "SETTING/btnEvalueate"},
        {"t": 4.6, "type": "tap", "target": "EVALUATE/imgStar2"},
        {"t": 5.0, "type": "tap", "target": "EVALUATE/btnEvaluate"},
        {"t": 5.6, "type": "tap", "target": "CONTACT_US/btnContactUs"}])");
    // The last tap comes at 5.6 s, which leaves 0.9 s for the mail to be handed over and the
    // window to close before the summary is written.
    RunResult first = run("--seconds 6.5 --support-address help@stackmart.test --input " + chain, dir);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.summary["scene"], "Idle");
    EXPECT_EQ(first.summary["state"]["vibrate"], false);
    const auto open = windows(first);
    EXPECT_TRUE(has(open, "SETTING")) << "the settings window stays under the chain";
    EXPECT_FALSE(has(open, "EVALUATE"));
    EXPECT_FALSE(has(open, "CONTACT_US")) << "handing the mail over closes the contact window";
    EXPECT_NE(first.err.find("open url mailto:help@stackmart.test?subject="), std::string::npos) << first.err;

    // The next start reads the switch back; the settings window shows it off and closes by its button.
    const std::string look = script("look", R"([
        {"t": 3.0, "type": "tap", "target": "MART_SCENE/btnSetting"},
        {"t": 3.6, "type": "tap", "target": "SETTING/btnClose"}])");
    RunResult second = run("--seconds 4.5 --input " + look, dir);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    // The second script never touches the switch, so the value off has to come from the data
    // folder shared with the first run.
    EXPECT_EQ(second.summary["state"]["vibrate"], false);
    EXPECT_FALSE(has(windows(second), "SETTING"));
}

TEST_F(SettingWindowsRun, WithoutASupportAddressNoMailOpensAndFiveStarsLeadToTheStorePage) {
    // The first pass taps no star and still reaches the contact window, which stays until its own
    // close button is tapped. The second pass opens the rating window again from the settings and
    // picks five stars.
    const std::string chain = script("chain", R"([
        {"t": 3.0, "type": "tap", "target": "MART_SCENE/btnSetting"},
        {"t": 3.5, "type": "tap", "target": "SETTING/btnEvalueate"},
        {"t": 4.0, "type": "tap", "target": "EVALUATE/btnEvaluate"},
        {"t": 4.6, "type": "tap", "target": "CONTACT_US/btnContactUs"},
        {"t": 5.0, "type": "tap", "target": "CONTACT_US/btnClose"},
        {"t": 5.4, "type": "tap", "target": "SETTING/btnEvalueate"},
        {"t": 5.9, "type": "tap", "target": "EVALUATE/imgStar5"},
        {"t": 6.3, "type": "tap", "target": "EVALUATE/btnEvaluate"}])");
    RunResult r = run("--seconds 7 --input " + chain, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("open url mailto:"), std::string::npos) << "no built-in address is written to";
    EXPECT_NE(r.err.find("no support address is set"), std::string::npos);
    EXPECT_NE(r.err.find("open url market://details?id="), std::string::npos);
    const auto open = windows(r);
    EXPECT_TRUE(has(open, "SETTING"));
    EXPECT_FALSE(has(open, "CONTACT_US") || has(open, "EVALUATE"));
}

TEST_F(SettingWindowsRun, ABadSupportAddressStopsTheStart) {
    // The single quotes keep the shell from treating the question mark as a file pattern. The
    // address tries to add a cc field to the mail link, and the run must refuse it and name the
    // option in its error text.
    RunResult r = run("--seconds 1 --support-address 'x@y.io?cc=z@w.io'", dir);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("--support-address"), std::string::npos) << r.err;
}

TEST_F(SettingWindowsRun, OnlyADeveloperRunOpensTheDeveloperPanel) {
    // One script serves both runs. Without --developer the key press and the tap on the panel's
    // button must leave no panel open, and the run must still end with exit code 0.
    const std::string f1 = script("f1", R"([{"t": 3.0, "type": "key", "key": "F1", "action": "press"},
        {"t": 3.6, "type": "tap", "target": "GM_UI_MART/btnAddMoney"}])");
    RunResult developer = run("--seconds 4 --developer --input " + f1, dir);
    ASSERT_EQ(developer.exitCode, 0) << developer.err;
    EXPECT_TRUE(has(windows(developer), "GM_UI_MART"));
    EXPECT_NE(developer.err.find("is not a whole number"), std::string::npos) << "an empty field adds nothing";
    RunResult normal = run("--seconds 4 --input " + f1, dir);
    ASSERT_EQ(normal.exitCode, 0) << normal.err;
    EXPECT_FALSE(has(windows(normal), "GM_UI_MART"));
}

}  // namespace
