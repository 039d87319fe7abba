// Scene and template data built to break the loader: every case fails cleanly, naming the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/core/engine.h"
#include "platform/resources/resources.h"

using namespace eng;

namespace {

// Points the resources root at a folder of its own for each test and puts the old root back
// afterwards. The process id in the folder name keeps test processes running side by side apart.
class HostileScenes : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("hostile_scenes_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "Scenes");
        savedRoot_ = Resources::root();
        Resources::setRoot(dir_.string());
    }
    void TearDown() override {
        // The root goes back before the folder is deleted, so it never names a missing folder.
        Resources::setRoot(savedRoot_);
        std::filesystem::remove_all(dir_);
    }
    void write(const std::string& rel, const std::string& text) {
        auto p = dir_ / (rel + ".json");
        std::filesystem::create_directories(p.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the text is written
        // out before a loader opens the file.
        std::ofstream(p) << text;
    }
    std::filesystem::path dir_;
    std::string savedRoot_;
};

std::string nestedChildren(int depth) {
    std::string s;
    // Built by appending, so depth costs the test no recursion. Depth 1 gives
    // {"name":"N","children":[{"name":"Leaf"}]}: one wrapper per level, with the leaf innermost.
    for (int i = 0; i < depth; ++i) s += R"({"name":"N","children":[)";
    s += R"({"name":"Leaf"})";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s;
}

std::string nestedArray(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST_F(HostileScenes, EachFailsWithALineNamingTheFileAndLeavesNothing) {
    struct Case {
        const char* name;
        std::string text;
        const char* expect;
    };
    // The layer cases lie just outside 0 to 31, apart from 1e30, which doesn't fit an int at all
    // and so has to be refused before any conversion.
    const Case cases[] = {
        {"DeepChildren", R"({"objects":[)" + nestedChildren(10000) + "]}", "deeper"},
        {"DeepArrayInAMember", R"({"objects":[{"name":"X","position":)" + nestedArray(100000) + "}]}", "deeper"},
        {"HugeLayer", R"({"objects":[{"name":"X","layer":1e30}]})", "layer"},
        {"LayerBeyondTheMask", R"({"objects":[{"name":"X","layer":32}]})", "layer"},
        {"NegativeLayer", R"({"objects":[{"name":"X","layer":-1}]})", "layer"},
        {"HugeObject", [] {
             // A lambda called on the spot builds one object with 200000 members, m0 to m199999;
             // only the first goes without a leading comma.
             std::string s = R"({"objects":[{"name":"X","comment":{)";
             for (int i = 0; i < 200000; ++i) s += (i ? ",\"m" : "\"m") + std::to_string(i) + "\":0";
             return s + "}}]}";
         }(), "members"},
    };
    for (const Case& c : cases) {
        write(std::string("Scenes/") + c.name, c.text);
        World world;
        LogCapture log;
        EXPECT_FALSE(world.loadSceneNow(c.name)) << c.name;
        EXPECT_TRUE(log.contains(std::string("Scenes/") + c.name, LogLevel::Error)) << c.name;
        EXPECT_TRUE(log.contains(c.expect, LogLevel::Error)) << c.name;
        EXPECT_EQ(world.objectCount(), 0u) << c.name;
        EXPECT_NE(world.sceneName(), c.name);
        // The failed name is kept apart from sceneName(), which must not take it on.
        EXPECT_EQ(world.failedScene(), c.name);
    }
}

TEST_F(HostileScenes, DeepNestingBuiltInMemoryOrThroughTemplatesIsRefused) {
    // Data handed over as a value never passed the text check: the builder counts levels itself.
    Json node = {{"name", "Leaf"}};
    for (int i = 0; i < 10000; ++i) node = Json{{"name", "N"}, {"children", Json::array({std::move(node)})}};
    Json scene = {{"objects", Json::array({std::move(node)})}};
    {
        World world;
        LogCapture log;
        EXPECT_FALSE(world.loadSceneData(scene, "Scenes/InMemory"));
        EXPECT_TRUE(log.contains("Scenes/InMemory", LogLevel::Error));
        EXPECT_EQ(world.objectCount(), 0u);
    }
    // Each template is shallow; together they nest 50 x 10 levels deep.
    for (int t = 0; t < 50; ++t) {
        // T0 to T48 each end in a reference to the next template and T49 ends in a plain leaf. A
        // limit applied per file would see about ten levels; only a count carried across templates
        // reaches 500.
        std::string inner = t + 1 < 50 ? R"({"name":"I","template":"Prefabs/T)" + std::to_string(t + 1) + "\"}"
                                       : R"({"name":"Leaf"})";
        std::string s = inner;
        for (int i = 0; i < 10; ++i) s = R"({"name":"N","children":[)" + s + "]}";
        write("Prefabs/T" + std::to_string(t), s);
    }
    write("Scenes/Chained", R"({"objects":[{"name":"Root","template":"Prefabs/T0"}]})");
    World world;
    LogCapture log;
    EXPECT_FALSE(world.loadSceneNow("Chained"));
    EXPECT_TRUE(log.contains("nest", LogLevel::Error));
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(HostileScenes, AFailedLoadNamesTheObjectWhoseDataIsWrong) {
    write("Prefabs/Box", R"({"name":"Box","children":[{"name":"Lid","layer":99}]})");
    write("Scenes/Deep", R"({"objects":[{"name":"A","children":[{"name":"B","template":"Prefabs/Box"}]}]})");
    World world;
    LogCapture log;
    EXPECT_FALSE(world.loadSceneNow("Deep"));
    // The message starts with the template's file, not the scene's, and the path uses the
    // template's own name Box where the scene says B.
    EXPECT_TRUE(log.contains("Prefabs/Box: object \"A/Box/Lid\"", LogLevel::Error));
}

}  // namespace
