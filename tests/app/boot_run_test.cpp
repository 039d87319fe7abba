// The executable's boot without a developer scene: through the loading window into a game scene,
// and the clear stop when a scene or UI package is missing.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {
// The exit code stays -1 when the command could not be started, so a check for 0 or 1 fails then.
struct Result {
    int exitCode = -1;
    std::string out, err;
};

Result runGame(const std::string& assets, const std::string& args) {
    // The process id keeps test processes running side by side from sharing the file; within one
    // process the runs follow one another and each removes it at the end.
    const fs::path errFile = fs::temp_directory_path() / ("stackmart_boot_err_" + std::to_string(::getpid()));
    std::string cmd = std::string(MART_EXE) + " --assets " + assets + " " + args + " 2>" + errFile.string();
    Result r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    // Output is read to its end before this wait, since a child blocked on a full pipe would never
    // exit. After the wait the error file is complete and can be read.
    int status = ::pclose(p);
    // An end by a signal gives -1, which cannot be mistaken for an exit code, as those run from 0
    // to 255.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream e(errFile);
    r.err.assign(std::istreambuf_iterator<char>(e), {});
    fs::remove(errFile);
    return r;
}

fs::path scratch(const char* tag) {
    auto dir = fs::temp_directory_path() / (std::string("stackmart_boot_") + tag + "_" + std::to_string(::getpid()));
    // Process ids come round again, so a directory left by an earlier run that stopped early is
    // emptied first.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The real assets, linked folder by folder, with one file of UI/ or Scenes/ left out.
fs::path assetsWithout(const char* tag, const std::string& folder, const std::string& file) {
    fs::path root = scratch(tag);
    for (const auto& e : fs::directory_iterator(MART_ASSETS)) {
        if (e.path().filename() == folder) {
            // This folder has to be a real directory with its files linked one by one; a link to
            // the whole folder would bring the left-out file back.
            fs::create_directories(root / folder);
            for (const auto& f : fs::directory_iterator(e.path()))
                if (f.path().filename() != file) fs::create_symlink(f.path(), root / folder / f.path().filename());
        } else {
            fs::create_symlink(e.path(), root / e.path().filename());
        }
    }
    return root;
}
}  // namespace

// Three runs share one data directory, so each starts from what the one before saved: a first
// start, a visit to the shop by option, then a start without a scene option that must return to
// the shop.
TEST(BootRun, AFreshDataDirEndsInAGameSceneAndASavedShopShowsItsDisplay) {
    fs::path data = scratch("fresh");
    Result r = runGame(MART_ASSETS, "--headless --seconds 5 --data-dir " + data.string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    // A fresh install opens the runner.
    EXPECT_EQ(j["scene"], "StanckGame");
    auto ids = [](const nlohmann::json& run) {
        std::vector<std::string> out;
        for (const auto& w : run["windows"]) out.push_back(w["id"]);
        return out;
    };
    const std::vector<std::string> first = ids(j);
    EXPECT_EQ(std::find(first.begin(), first.end(), "PRELOAD"), first.end()) << "the loading window has closed";
    // Once the shop was entered, the next start opens it with its display.
    ASSERT_EQ(runGame(MART_ASSETS, "--headless --seconds 1 --scene Idle --data-dir " + data.string()).exitCode, 0);
    Result again = runGame(MART_ASSETS, "--headless --seconds 5 --data-dir " + data.string());
    ASSERT_EQ(again.exitCode, 0) << again.err;
    auto k = nlohmann::json::parse(again.out);
    EXPECT_EQ(k["scene"], "Idle");
    auto shown = ids(k);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "MART_SCENE"), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "PRELOAD"), shown.end());
    // The display reports money as text, so the expected value is a string; the number 0 would not
    // compare equal.
    EXPECT_EQ(k["mart"]["hud"]["money"], "0");
    EXPECT_EQ(k["mart"]["hud"]["visible"], true);
    fs::remove_all(data);
}

TEST(BootRun, TheDeveloperSceneOptionGoesThroughTheGamesSceneChange) {
    fs::path data = scratch("devscene");
    Result r = runGame(MART_ASSETS, "--headless --seconds 2 --scene Idle --data-dir " + data.string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["scene"], "Idle");
    // The mode comes from the state report, so this checks that the option changed the game's mode
    // as well as the loaded scene.
    EXPECT_EQ(j["state"]["gameMode"], "IDLE");
    fs::remove_all(data);
}

TEST(BootRun, AMissingPackageOrSceneStopsTheBootWithAClearMessage) {
    struct Case {
        const char* tag;
        const char* folder;
        const char* file;
        const char* args;
        const char* message;
    };
    // The first two cases fail on the ordinary boot path; the last two need the scene option to
    // reach the absent scene. For NoSuch.json the tree lacks the file whether or not the filter
    // matched anything.
    for (Case c : {Case{"nogears", "UI", "Gears.json", "", "UI package \"Gears\""},
                   Case{"nopreload", "UI", "Preload.json", "", "UI package \"Preload\""},
                   Case{"noidle", "Scenes", "Idle.json", "--scene Idle", "scene \"Idle\""},
                   Case{"badscene", "Scenes", "NoSuch.json", "--scene NoSuch", "scene \"NoSuch\""}}) {
        SCOPED_TRACE(c.tag);
        fs::path assets = assetsWithout(c.tag, c.folder, c.file);
        // The "_data" suffix matters: scratch empties the directory it returns, so using the bare
        // tag again would wipe the linked assets.
        fs::path data = scratch((std::string(c.tag) + "_data").c_str());
        Result r = runGame(assets.string(), std::string("--headless --seconds 5 ") + c.args + " --data-dir " + data.string());
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Removal does not follow symbolic links, so the links go and the real assets stay.
        fs::remove_all(assets);
        fs::remove_all(data);
    }
}
