/*
 * Exercises a lazily built singleton under racing first reads, component singletons that keep
 * either the first or the latest copy, and the Core component that moves timers forward with each
 * world frame. The scene tests build a world, load JSON or add components, then step frames,
 * because destroyed objects and scene changes take effect as frames run. Registration has to come
 * before loading, since the JSON names components by their registered type. TimeManager is shared
 * by the whole process, so the timer test resets it at both ends.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <vector>

#include "foundation/core.h"
#include "foundation/qel_tagger.h"
#include "foundation/register_components.h"
#include "foundation/singleton_base.h"
#include "foundation/singleton_mono_base.h"
#include "foundation/time_manager.h"
#include "platform/core/engine.h"
#include "platform/resources/resources.h"

namespace {

// Counts constructor runs; atomic because a faulty singleton could construct on several threads at
// once.
std::atomic<int> gMade{0};

class Loader : public SingletonBase<Loader> {
    // The constructor is private, so the base can build the instance only as a friend.
    friend class SingletonBase<Loader>;
    Loader() {
        ++gMade;
        // Holds the first construction open for 20 ms, so that other threads ask for the instance
        // while it is still being made. Without it a racy inst() could pass by luck.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
};

class Stage : public SingletonMonoBase<Stage> {};

// Points the resource root at a directory of this process's own and puts the old root back on
// destruction. The process id in the name keeps test processes running side by side apart.
struct TempAssets {
    std::filesystem::path dir;
    std::string savedRoot;
    TempAssets() {
        dir = std::filesystem::temp_directory_path() / ("foundation_assets_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        savedRoot = eng::Resources::root();
        eng::Resources::setRoot(dir.string());
    }
    ~TempAssets() {
        eng::Resources::setRoot(savedRoot);
        std::filesystem::remove_all(dir);
    }
    void write(const std::string& rel, const std::string& text) {
        // Takes a path without extension: "Scenes/Boot" becomes Scenes/Boot.json under the
        // temporary root. The parent directory is made first because an output stream does not
        // create directories.
        auto p = dir / (rel + ".json");
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
};

int countNamed(eng::World& w, const std::string& name) {
    int n = 0;
    for (auto* r : w.roots())
        if (r->name() == name) ++n;
    return n;
}

}  // namespace

TEST(SingletonBase, FirstReadsFromManyThreadsMakeOneInstance) {
    std::vector<std::thread> threads;
    std::vector<Loader*> seen(8);
    // The vector has its full size beforehand and each thread writes its own slot, so no lock is
    // needed; the joins come before the slots are read.
    for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[i] = &Loader::inst(); });
    for (auto& t : threads) t.join();
    for (auto* p : seen) EXPECT_EQ(p, seen[0]);
    EXPECT_EQ(gMade.load(), 1);
}

TEST(SingletonMonoBase, HegemonyKeepsTheFirstCopyAcrossASceneChange) {
    registerFoundationComponents();
    eng::ComponentRegistry::instance().add<Stage>("Stage").field("_isHegemony", &Stage::_isHegemony);
    TempAssets assets;
    const char* scene = R"({"objects":[{"name":"Stage","components":[{"type":"Stage","_isHegemony":true}]},
                                       {"name":"Local"}]})";
    assets.write("Scenes/Boot", scene);
    assets.write("Scenes/Idle", scene);

    eng::World world;
    ASSERT_TRUE(world.loadSceneNow("Boot"));
    Stage* first = Stage::inst();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->gameObject().persistent());
    world.frame(0.016f);

    world.loadScene("Idle");
    world.frame(0.016f);  // the old scene goes, the new one loads and its copy removes itself
    EXPECT_EQ(Stage::inst(), first);
    world.frame(0.016f);
    // Both scenes hold a Stage and a Local. The persistent Stage outlived the change and the new
    // copy went, while Local was replaced by its namesake, so one of each remains.
    EXPECT_EQ(countNamed(world, "Stage"), 1);
    EXPECT_EQ(countNamed(world, "Local"), 1);
    EXPECT_EQ(Stage::inst(), first);
}

TEST(SingletonMonoBase, WithoutHegemonyTheLatestWinsAndDestroyedReadsAbsent) {
    eng::World world;
    Stage* a = world.createObject("A")->addComponent<Stage>();
    Stage* b = world.createObject("B")->addComponent<Stage>();
    EXPECT_EQ(Stage::inst(), b);
    EXPECT_FALSE(a->gameObject().persistent());
    // The earlier copy going away must not clear the slot, which the later one now holds.
    world.destroy(&a->gameObject());
    world.frame(0.016f);
    EXPECT_EQ(Stage::inst(), b);
    world.destroy(&b->gameObject());
    world.frame(0.016f);
    EXPECT_EQ(Stage::inst(), nullptr);
}

TEST(Core, SecondCopyGoesAndTheFirstDrivesTimersOnScaledTime) {
    TimeManager::Reset();
    registerFoundationComponents();
    eng::World world;
    ASSERT_TRUE(world.loadSceneData(eng::Json::parse(R"({"objects":[
        {"name":"Boot","components":[{"type":"Core"}]},
        {"name":"Boot2","components":[{"type":"Core"}]},
        {"name":"Crate","components":[{"type":"QelTagger","qelTag":"BoxTomato"}]}]})"),
                                    "boot"));
    Core* core = Core::inst();
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->gameObject().name(), "Boot");
    EXPECT_TRUE(core->gameObject().persistent());
    EXPECT_TRUE(Core::IsMainThread());
    // Starts as true so that the check fails unless the thread really wrote false.
    bool other = true;
    std::thread([&] { other = Core::IsMainThread(); }).join();
    EXPECT_FALSE(other);
    EXPECT_EQ(world.find("Crate")->tag(), "BoxTomato");

    int fired = 0;
    // Due after 0.05 s: one 0.02 s frame before the pause, ten frames of zero scaled time, then
    // two more of 0.02 s make 0.06 s, so it fires on the last frame.
    TimeManager::Add(0.05f, calleeVoid([&] { ++fired; }), true);
    world.frame(0.02f);
    EXPECT_EQ(world.find("Boot2"), nullptr);
    world.time().timeScale = 0;
    for (int i = 0; i < 10; ++i) world.frame(0.02f);
    EXPECT_EQ(fired, 0);  // paused: no timer moves
    world.time().timeScale = 1;
    world.frame(0.02f);
    world.frame(0.02f);
    EXPECT_EQ(fired, 1);
    EXPECT_FLOAT_EQ(TimeManager::GetPlayingTime(), 0.06f);
    TimeManager::Reset();
}
