// The services in the real executable: consent on a fresh start, the start-up order, and the
// analytics file the stand-in writes in the data folder.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app_run_support.h"

namespace {
using apprun::RunResult;

RunResult run(const std::string& args) { return apprun::RunExe(args); }

// The process id in the name keeps test processes that run at the same time apart, and the removal
// clears whatever an earlier process with that id left behind. Just the path comes back: the
// folder does not exist yet, so a test that writes into it first has to create it.
std::string tempDataDir(const char* tag) {
    auto dir = std::filesystem::temp_directory_path() / (std::string("stackmart_svc_") + tag + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir.string();
}

// Reads one JSON object per line. A missing file gives an empty list, while a line that is not
// valid JSON throws out of the parser and fails the test.
std::vector<nlohmann::json> events(const std::string& dir) {
    std::vector<nlohmann::json> out;
    std::ifstream in(std::filesystem::path(dir) / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}
}  // namespace

TEST(ServicesRun, AFreshStartAsksConsentStartsTheServicesInOrderAndSendsTheShopsEvents) {
    std::string dir = tempDataDir("fresh");
    RunResult r = run("--seconds 3 --scene Idle --data-dir " + dir);
    ASSERT_EQ(r.exitCode, 0);
    const auto& s = r.summary["services"];
    EXPECT_EQ(s["consentWindowShown"], 1);
    EXPECT_EQ(s["consentAccepted"], true);
    EXPECT_EQ(s["complete"], true);
    EXPECT_EQ(s["adsReady"], true);
    // The JSON array converts implicitly to a vector of strings; any other JSON type throws here.
    std::vector<std::string> order = s["startOrder"];
    std::vector<std::string> expected{"consent request", "install time", "log hook", "analytics events", "analytics sdk",
                                      "social sdk", "install referrer"};
    // Must hold before the next check, which steps expected.size() entries past begin() and would
    // run off the end of a shorter list.
    ASSERT_GE(order.size(), expected.size());
    // The first seven steps are compared exactly, while the last is checked apart, so further
    // steps may come between "install referrer" and "services complete".
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + expected.size()), expected);
    EXPECT_EQ(order.back(), "services complete");

    auto all = events(dir);
    // Gives a copy of the first event with that name, or a null JSON value if there is none, which
    // is why the callers test is_null() before they look at the parameters.
    auto find = [&](const std::string& name) {
        for (auto& e : all)
            if (e["event"] == name) return e;
        return nlohmann::json();
    };
    auto start = find("game_start");
    ASSERT_FALSE(start.is_null());
    // Compares the whole object, so an additional parameter fails the test just as a wrong value
    // does. The "build" event below is checked for the presence of its keys alone.
    EXPECT_EQ(start["params"], (nlohmann::json{{"game_name", 2}, {"game_stage", 0}, {"game_countlevel", 0}}));
    auto build = find("build");
    ASSERT_FALSE(build.is_null());
    for (const char* key : {"build_id", "wallet_num", "stage", "online_time"}) EXPECT_TRUE(build["params"].contains(key)) << key;
    // The rewarded video of the shop filled about a second after the adverts started.
    EXPECT_FALSE(find("ad_loaded").is_null());

    // The answer is remembered: the next start shows no consent window.
    RunResult again = run("--seconds 1 --data-dir " + dir);
    ASSERT_EQ(again.exitCode, 0);
    // The second run uses the same data folder, which therefore must not be removed between the
    // two. Acceptance is still reported although no window was shown to ask for it.
    EXPECT_EQ(again.summary["services"]["consentWindowShown"], 0);
    EXPECT_EQ(again.summary["services"]["consentAccepted"], true);
    std::filesystem::remove_all(dir);
}

TEST(ServicesRun, ADeclinedConsentStillStartsTheGame) {
    std::string dir = tempDataDir("decline");
    RunResult r = run("--seconds 2 --consent decline --data-dir " + dir);
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.summary["services"]["consentAccepted"], false);
    EXPECT_EQ(r.summary["services"]["complete"], true);
    std::filesystem::remove_all(dir);
}

TEST(ServicesRun, BadServiceOptionsExitNonZero) {
    for (const char* args : {"--consent maybe", "--ad-video later", "--locale", "--locale 'a;b'", "--deep-link"}) {
        RunResult r = run(args);
        EXPECT_NE(r.exitCode, 0) << args;
    }
}

TEST(ServicesRun, TheConsentWindowIsAnsweredByAScriptedTap) {
    for (auto [button, accepted] : {std::pair{"accept", true}, std::pair{"decline", false}}) {
        std::string dir = tempDataDir(button);
        // The script is written before the executable runs, and an output stream does not create
        // missing folders.
        std::filesystem::create_directories(dir);
        std::string script = dir + "/input.json";
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the run starts. For "accept" the target reads ConsentWindow/accept.
        std::ofstream(script) << R"([{"t": 0.5, "type": "tap", "target": "ConsentWindow/)" << button << R"("}])";
        RunResult r = run("--seconds 2 --consent window --input " + script + " --data-dir " + dir);
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.summary["services"]["consentWindowShown"], 1);
        EXPECT_EQ(r.summary["services"]["consentAccepted"], accepted) << button;
        EXPECT_EQ(r.summary["services"]["complete"], true);
        std::filesystem::remove_all(dir);
    }
}

TEST(ServicesRun, AnUnansweredConsentWindowHoldsTheServicesBack) {
    std::string dir = tempDataDir("unanswered");
    RunResult r = run("--seconds 2 --consent window --data-dir " + dir);
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.summary["services"]["consentWindowShown"], 1);
    // Null is the third state next to true and false: the window was shown but nobody answered.
    // The run still ends normally when its two seconds are over.
    EXPECT_TRUE(r.summary["services"]["consentAccepted"].is_null());
    EXPECT_EQ(r.summary["services"]["consentEnded"], false);
    EXPECT_EQ(r.summary["services"]["complete"], false);
    std::filesystem::remove_all(dir);
}
