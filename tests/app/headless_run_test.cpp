// Runs the real executable headless and reads its JSON summary.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "tests/read_only_support.h"

namespace {
// The defaults are what a caller sees when the command could not be started: no output and an exit
// code of -1.
struct RunResult {
    // Real exit codes lie between 0 and 255, so -1 cannot be mistaken for one.
    int exitCode = -1;
    std::string out;
};

// `env` goes before the command ("SDL_VIDEODRIVER=offscreen"); stderr is kept in `err` when asked.
RunResult run(const std::string& args, const std::string& env = "", std::string* err = nullptr) {
    // The process id in the name keeps test processes that run side by side from reading each
    // other's stderr.
    std::string errFile = (std::filesystem::temp_directory_path() / ("stackmart_err_" + std::to_string(::getpid()))).string();
    // The shell splits this line, so args may hold several options, and a quoted empty string in
    // it arrives as an empty argument. The caller's args come after the default --assets, which
    // lets a test name its own asset folder as well.
    std::string cmd = env + " " + std::string(MART_EXE) + " --assets " + MART_ASSETS + " " + args + " 2>" +
                      (err ? errFile : std::string("/dev/null"));
    RunResult r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    // The pipe is read to its end before this wait, so a child with much output cannot block on a
    // full pipe. Once pclose returns, the stderr file is complete and can be read.
    int status = ::pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (err) {
        // If the file cannot be opened, err is left empty rather than holding text from an earlier
        // call.
        FILE* f = std::fopen(errFile.c_str(), "r");
        err->clear();
        while (f && (n = std::fread(buf.data(), 1, buf.size(), f)) > 0) err->append(buf.data(), n);
        if (f) std::fclose(f);
        std::remove(errFile.c_str());
    }
    return r;
}

// Returns a path unique to this process and tag, with anything left there by an earlier run
// removed. The folder itself is not created, so a test that writes into it before starting the
// game has to create it first.
std::string tempDataDir(const char* tag) {
    auto dir = std::filesystem::temp_directory_path() / (std::string("stackmart_") + tag + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir.string();
}
}  // namespace

TEST(HeadlessRun, PrintsASummaryAndExitsZero) {
    std::string dir = tempDataDir("summary");
    RunResult r = run("--headless --seconds 1 --data-dir " + dir);
    // The output is parsed only after a clean exit, because parse throws on text that is not JSON.
    ASSERT_EQ(r.exitCode, 0) << r.out;
    auto j = nlohmann::json::parse(r.out);
    // One simulated second is 60 frames, so a frame advances the game by 1/60 s.
    EXPECT_EQ(j["frames"], 60);
    EXPECT_NEAR(j["seconds"].get<double>(), 1.0, 1e-9);
    EXPECT_FALSE(j["scene"].get<std::string>().empty());
    std::filesystem::remove_all(dir);
}

TEST(HeadlessRun, BadOptionsExitNonZero) {
    // In order: an unknown option, an option whose value is absent, a negative duration, and a
    // size with one number where the form is like 90x160.
    for (const char* args : {"--bogus", "--seconds", "--seconds -3", "--size 10"}) {
        RunResult r = run(std::string("--headless ") + args);
        EXPECT_NE(r.exitCode, 0) << args;
    }
}

TEST(HeadlessRun, ASecondRunReadsBackWhatTheFirstSaved) {
    std::string dir = tempDataDir("twice");
    RunResult first = run("--headless --seconds 2 --data-dir " + dir);
    ASSERT_EQ(first.exitCode, 0);
    // The same data folder is passed again on purpose: the saved play time makes the second total
    // 2 + 2 = 4 seconds, while the first shows only its own 2.
    RunResult second = run("--headless --seconds 2 --data-dir " + dir);
    ASSERT_EQ(second.exitCode, 0);
    auto a = nlohmann::json::parse(first.out);
    auto b = nlohmann::json::parse(second.out);
    // Play time is cumulative across runs; the game mode was saved by the first.
    EXPECT_NEAR(a["playSeconds"].get<double>(), 2.0, 0.1);
    EXPECT_NEAR(b["playSeconds"].get<double>(), 4.0, 0.1);
    EXPECT_EQ(a["state"]["gameMode"], b["state"]["gameMode"]);
    std::filesystem::remove_all(dir);
}

TEST(HeadlessRun, TheShopSummaryShowsThePlayerEveryShelfAndThePile) {
    std::string dir = tempDataDir("shop");
    RunResult r = run("--headless --seconds 1 --scene Idle --data-dir " + dir);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["scene"], "Idle");
    const auto& mart = j["mart"];
    // A key absent from the summary reads as null here, so this check stops the test before the
    // nested lookups that need an object.
    ASSERT_TRUE(mart.is_object());
    EXPECT_EQ(mart["player"]["position"].size(), 3u);
    EXPECT_TRUE(mart["player"]["hand"].is_object());
    // The ids are JSON object keys and therefore strings. The two loops cover 18 shelves from 201
    // and 9 from 301.
    for (int id = 201; id <= 218; ++id) EXPECT_TRUE(mart["shelves"].contains(std::to_string(id))) << id;
    for (int id = 301; id <= 309; ++id) EXPECT_TRUE(mart["shelves"].contains(std::to_string(id))) << id;
    EXPECT_TRUE(mart["moneyPile"].is_number_integer());
    // A fresh shop has the fourth employee and no porter yet.
    ASSERT_EQ(mart["employees"].size(), 1u);
    // The size was asserted just above, so element 0 exists.
    const auto& fourth = mart["employees"][0];
    EXPECT_EQ(fourth["index"], 3);
    EXPECT_TRUE(fourth["workState"].is_number_integer());
    EXPECT_EQ(fourth["position"].size(), 3u);
    EXPECT_TRUE(fourth["hand"].is_object());
    EXPECT_TRUE(mart["porters"].is_array());
    EXPECT_TRUE(mart["porters"].empty());
    std::filesystem::remove_all(dir);
}

TEST(HeadlessRun, TheRunnerPlaysScriptedSlidesAndReturnsToTheShop) {
    std::string dir = tempDataDir("runner");
    // The script is written before the game first runs, so the folder has to exist already.
    std::filesystem::create_directories(dir);
    const std::string script = dir + "/slides.json";
    {
        // The inner block closes the file before the game is started, so the whole script is on
        // disk when it is read.
        std::FILE* f = std::fopen(script.c_str(), "w");
        ASSERT_NE(f, nullptr);
        // The pointer goes down at x 360, slides 140 pixels right to 500 at the same height, and
        // lifts. From 5.0 to 5.4 s the Left key is held to steer back the other way.
        std::fputs(R"([{"t": 0.3, "type": "pointerDown", "pos": [360, 900]},
                       {"t": 0.4, "type": "pointerMove", "pos": [500, 900]},
                       {"t": 0.6, "type": "pointerUp", "pos": [500, 900]},
                       {"t": 5.0, "type": "key", "key": "Left", "action": "down"},
                       {"t": 5.4, "type": "key", "key": "Left", "action": "up"}])",
                   f);
        std::fclose(f);
    }
    // Mid-run the summary shows the map, both legs, the distance and the run's state.
    RunResult mid = run("--headless --seconds 8 --scene StanckGame --input " + script + " --data-dir " + dir + "/a");
    // Each run has its own data folder, a or b, so the full run starts from a fresh game and not
    // from what the 8-second run saved.
    ASSERT_EQ(mid.exitCode, 0) << mid.out;
    auto m = nlohmann::json::parse(mid.out);
    ASSERT_TRUE(m["runner"].is_object()) << mid.out;
    EXPECT_EQ(m["runner"]["mapId"], 1);
    EXPECT_EQ(m["runner"]["state"], "running");
    EXPECT_GT(m["runner"]["legs"]["left"].get<int>(), 0);
    EXPECT_GT(m["runner"]["distance"].get<double>(), 20.0);

    // The whole first map: the run ends on the sprint road and the game goes to the shop.
    RunResult full = run("--headless --seconds 50 --scene StanckGame --input " + script + " --data-dir " + dir + "/b");
    ASSERT_EQ(full.exitCode, 0) << full.out;
    auto j = nlohmann::json::parse(full.out);
    EXPECT_EQ(j["scene"], "Idle");
    EXPECT_EQ(j["state"]["gameMode"], "IDLE");
    // The run played map 1, as the mid-run summary showed, so finishing it moves the shown map on
    // to 2.
    EXPECT_EQ(j["state"]["showMapId"], 2);
    EXPECT_TRUE(j["runner"].is_null());
    std::filesystem::remove_all(dir);
}

TEST(HeadlessRun, SecondsMustBeAFiniteNumberAboveZero) {
    // Besides the non-finite and non-positive values, this covers a finite but huge number, an
    // empty argument, digits with trailing text, and a hex prefix without digits.
    for (const char* value : {"nan", "inf", "-inf", "1e30", "\"\"", "0", "-1", "2x", "0x"}) {
        RunResult r = run(std::string("--headless --seconds ") + value);
        // A refused option exits with exactly 2 and prints no summary, which sets it apart from
        // the failed save below that exits with 1.
        EXPECT_EQ(r.exitCode, 2) << value;
        EXPECT_TRUE(r.out.empty()) << value;
    }
}

// PNG width and height from the header.
std::pair<int, int> pngSize(const std::string& path) {
    // The first 24 bytes are the 8-byte signature, the first chunk's length and type at 4 bytes
    // each, then width and height. A file that is absent or shorter gives {0, 0}, which matches no
    // requested size.
    unsigned char h[24] = {};
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {0, 0};
    size_t got = std::fread(h, 1, sizeof h, f);
    std::fclose(f);
    if (got != sizeof h) return {0, 0};
    // PNG stores numbers with the high byte first: bytes 0, 0, 1, 4 give 256 + 4 = 260.
    auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
    return {be(16), be(20)};
}

TEST(HeadlessRun, ASceneThatCannotLoadExitsNonZeroAndIsNotNamed) {
    std::string dir = tempDataDir("badscene");
    std::filesystem::path assets = std::filesystem::path(dir) / "assets";
    std::filesystem::create_directories(dir);
    // The broken scene goes into a copy of the assets, so the real asset folder stays unchanged
    // for the other tests.
    std::filesystem::copy(MART_ASSETS, assets, std::filesystem::copy_options::recursive);
    {
        std::FILE* f = std::fopen((assets / "Scenes" / "Broken.json").c_str(), "w");
        ASSERT_NE(f, nullptr);
        // This is valid JSON, so loading fails on the unknown component type and not on the
        // syntax. The Missing case has no scene file at all.
        std::fputs(R"({"objects": [{"name": "A", "components": [{"type": "NoSuchComponent"}]}]})", f);
        std::fclose(f);
    }
    for (const char* scene : {"Missing", "Broken"}) {
        std::string err;
        RunResult r = run("--headless --seconds 1 --assets " + assets.string() + " --scene " + scene +
                              " --data-dir " + dir + "/data",
                          "", &err);
        EXPECT_NE(r.exitCode, 0) << scene;
        EXPECT_NE(err.find(scene), std::string::npos) << err;
        // With exceptions turned off, bad output gives a discarded value that the next line can
        // report. A summary is expected even though the exit code is non-zero.
        auto j = nlohmann::json::parse(r.out, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << r.out;
        EXPECT_NE(j["scene"], scene);
    }
    std::filesystem::remove_all(dir);
}

TEST(HeadlessRun, AnUnwritableSaveIsAnErrorExitAndTheStoreIsKept) {
    std::string dir = tempDataDir("readonly");
    // This first run creates a healthy store, whose bytes are then kept for the comparison at the
    // end.
    ASSERT_EQ(run("--headless --seconds 0.5 --data-dir " + dir).exitCode, 0);
    const std::string store = dir + "/prefs.db";
    std::ifstream in(store, std::ios::binary);
    // The extra parentheses make this a variable; without them it would be read as a function
    // declaration.
    std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    ASSERT_FALSE(before.empty());
    // The store file is made read-only first, then the folder that holds it. The guard is scoped
    // to one pass, so the two cases do not overlap.
    for (const std::string& target : {store, dir}) {
        ReadOnlyPath guard(target);
        if (!guard.ok()) GTEST_SKIP() << "cannot make " << target << " read-only here";
        std::string err;
        RunResult r = run("--headless --seconds 0.5 --data-dir " + dir, "", &err);
        EXPECT_EQ(r.exitCode, 1) << target;
        EXPECT_TRUE(r.out.empty()) << target;
        // One newline means the failure is reported as a single line, and that line has to name
        // the path.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(target), std::string::npos) << err;
    }
    // The healthy store is still there, byte for byte, and nothing was moved aside.
    std::ifstream again(store, std::ios::binary);
    std::string after((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    // Comparing inside EXPECT_TRUE keeps a failure from printing the binary contents.
    EXPECT_TRUE(after == before);
    for (auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << e.path();
    std::filesystem::remove_all(dir);
}

TEST(WindowedRun, AScreenshotHasTheAskedSizeAndAFailedOneExitsNonZero) {
    std::string dir = tempDataDir("windowshot");
    std::filesystem::create_directories(dir);
    // There is no --headless here: SDL's offscreen driver provides a window without a display.
    const std::string env = "SDL_VIDEODRIVER=offscreen";
    const std::string shot = dir + "/shot.png";
    std::string err;
    RunResult ok = run("--seconds 0.2 --size 90x160 --screenshot " + shot + " --data-dir " + dir + "/data", env, &err);
    // When no window can be made, the game says it is running headless instead, and the picture
    // cannot be tested on this machine.
    if (err.find("running headless") != std::string::npos) GTEST_SKIP() << "no offscreen window here: " << err;
    EXPECT_EQ(ok.exitCode, 0) << err;
    EXPECT_EQ(pngSize(shot), std::make_pair(90, 160));
    // The parent folders do not exist, so the picture cannot be written. The run helper clears err
    // first, so the text checked below comes from this run alone.
    RunResult bad = run("--seconds 0.2 --size 90x160 --screenshot " + dir + "/no/such/dir/shot.png --data-dir " + dir +
                            "/data",
                        env, &err);
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_NE(err.find("no/such/dir/shot.png"), std::string::npos) << err;
    std::filesystem::remove_all(dir);
}
