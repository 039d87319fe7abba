// The whole game path in the authored shop: boot, then "Idle"; the player walks to a box shelf with
// the joystick, takes goods after the entry delay, carries them to the stand and fills it; a second
// run over the same save file finds the shelf and the stand as the first left them.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "foundation/time_manager.h"
#include "mart/MartPlayer.h"
#include "mart/MartSceneCounter.h"
#include "mart/MartSceneManager.h"
#include "mart/ShelfControl.h"
#include "mart_test_support.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "app/register_game.h"
#include "state/CommonModel.h"
#include "state/GameCounter.h"
#include "state/MartModel.h"
#include "state/ParkourModel.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Counts {
    int shelfGoods = 0;
    int standGoods = 0;
};

int shelfGoods(ShelfControl& shelf) {
    int n = 0;
    for (auto& box : shelf.salePackage->GetAllItem())
        if (box)
            if (IPackage* inside = ShelfControl::BoxPackageOf(box.get())) n += inside->GetItemCnt("");
    return n;
}

Counts countsNow() {
    Counts c;
    ShelfControl* shelf = ShelfControl::GetShelfControl(MartBuilding::SHELF_TOMATO);
    ShelfControl* stand = ShelfControl::GetShelfControl(MartBuilding::PRODUCT_TOMATO);
    if (shelf) c.shelfGoods = shelfGoods(*shelf);
    if (stand && stand->salePackage) c.standGoods = stand->salePackage->GetItemCnt("");
    return c;
}

eng::Transform* areaOf(eng::World& world, const char* building, const char* tag) {
    eng::GameObject* b = world.find(std::string("Buildings/Slot_") + building + "/Building_" + building, true);
    if (!b) return nullptr;
    return b->transform().findDeep([&](eng::Transform& t) { return t.gameObject().compareTag(tag); });
}

void run(eng::World& world, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) world.frame(kFrame);
}

// Boots the game the way the executable does and enters the shop.
void boot(eng::World& world) {
    addEngineSystems(world);
    ASSERT_TRUE(world.loadSceneNow("Preload"));
    world.frame(kFrame);
    world.loadScene("Idle");
    run(world, 1.0);
    ASSERT_EQ(world.sceneName(), "Idle");
}

class IdleEndToEnd : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        gametest::ResetProcessState();
        eng::Random::shared().seed(7);
        registerAllComponents();
        eng::Resources::setRoot(MART_ASSETS);
        dir = std::filesystem::temp_directory_path() / ("idle_e2e_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(eng::Prefs::instance().openFile((dir / "prefs.db").string()));
        MartSceneCounter::Stop();
        GameCounter::Reset();
        TimeManager::Reset();
    }
    void TearDown() override {
        MartSceneCounter::Stop();
        GameCounter::Reset();
        TimeManager::Reset();
        eng::Prefs::instance().openMemory();
        std::filesystem::remove_all(dir);
    }
};

}  // namespace

TEST_F(IdleEndToEnd, PlayerStocksTheStandFromTheBoxShelfAndBothAreRestored) {
    // A save with the tomato stand and shelf open and two boxes of tomatoes on the shelf.
    MartModel& model = MartModel::inst();
    model.LoadUpgradeData();
    model.LoadData();
    marttest::Unlock(MartBuilding::PRODUCT_TOMATO);
    marttest::Unlock(MartBuilding::SHELF_TOMATO);
    model.SetShelfBoxInfoList(MartBuilding::SHELF_TOMATO, {{1, 4}, {1, 4}});
    model.SaveBuildings();
    model.SaveShelfBoxInfo();
    eng::Prefs::instance().setInt("cur_game_mode", 2);

    Counts after;
    {
        eng::World world;
        boot(world);
        // Customers would buy the goods counted here; the customer test covers their visit.
        MartSceneManager::inst()->createCustomerTime = 1e12;
        Counts before = countsNow();
        ASSERT_EQ(before.shelfGoods, 8);
        ASSERT_EQ(before.standGoods, 0);
        MartPlayer* player = MartPlayer::inst();
        ASSERT_NE(player, nullptr);

        eng::Transform* shelfArea = areaOf(world, "301", "ShelfArea");
        eng::Transform* standArea = areaOf(world, "201", "ProductArea");
        ASSERT_TRUE(shelfArea && standArea);

        ASSERT_TRUE(marttest::SteerTo(world, *shelfArea, 0.3f, 20.0));
        run(world, 2.0);
        int carried = player->package->GetItemCnt("");
        EXPECT_GT(carried, 0);

        // Down the middle aisle between the rows of stands and tables, then along the front aisle.
        eng::Vec3 standPos = standArea->position();
        for (eng::Vec3 waypoint : {eng::Vec3{-0.75f, 0, 36}, eng::Vec3{-0.75f, 0, 9}, eng::Vec3{standPos.x, 0, 9}})
            ASSERT_TRUE(marttest::SteerTo(world, waypoint, 0.4f, 20.0))
                << "stuck at " << player->transform().position().x << "," << player->transform().position().z;
        ASSERT_TRUE(marttest::SteerTo(world, *standArea, 0.3f, 20.0));
        run(world, 3.0);
        after = countsNow();
        EXPECT_EQ(player->package->GetItemCnt(""), 0);
        EXPECT_EQ(after.standGoods, carried);
        EXPECT_EQ(after.shelfGoods, before.shelfGoods - carried);
    }

    // The second run reads the same file.
    ASSERT_TRUE(eng::Prefs::instance().openFile((dir / "prefs.db").string()));
    MartSceneCounter::Stop();
    GameCounter::Reset();
    TimeManager::Reset();
    eng::World world;
    boot(world);
    Counts again = countsNow();
    EXPECT_EQ(again.standGoods, after.standGoods);
    EXPECT_EQ(again.shelfGoods, after.shelfGoods);
}
