// The staff in the whole game: boot, then "Idle" with a saved shop. The truck drives in with boxes,
// the porters shelve them, the hired employees stock stands and tables, the fourth employee runs
// the checkout and an automatic table converts; with nobody at the joystick the shop earns for 10
// simulated minutes, and a second run over the same save file gives every person its hand back.
// The player walks onto a hire pad, which asks for the hire window, and hiring for money brings an
// employee who starts working.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <unistd.h>

#include "foundation/time_manager.h"
#include "platform/math/math.h"
#include "mart/CheckoutControl.h"
#include "mart/GameMoneyMatrix.h"
#include "mart/GameTool.h"
#include "mart/MartEmployee.h"
#include "mart/MartPlayer.h"
#include "mart/MartPorter.h"
#include "mart/MartSceneCounter.h"
#include "mart/MartSceneManager.h"
#include "mart/MartTruck.h"
#include "mart/MartUnlockCharacterHire.h"
#include "mart/ShelfControl.h"
#include "mart/SlotUnlcokEmployee.h"
#include "mart/UnlockCharacterTrigger.h"
#include "mart_test_support.h"
#include "platform/bt/behaviour_tree.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "app/register_game.h"
#include "state/GameCounter.h"
#include "state/MartModel.h"
#include "state/ParkourModel.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A failed ASSERT returns from this function only, so the calling test carries on after it. The 60
// frames give the shop one simulated second to load and start before the scene name is checked.
void boot(eng::World& world) {
    addEngineSystems(world);
    ASSERT_TRUE(world.loadSceneNow("Preload"));
    world.frame(kFrame);
    world.loadScene("Idle");
    for (int i = 0; i < 60; ++i) world.frame(kFrame);
    ASSERT_EQ(world.sceneName(), "Idle");
}

// Gives 0 for a building that has no shelf or no such package as well as for an empty one, so
// callers can poll it without checking first.
int goodsOn(int building, bool raw = false) {
    ShelfControl* s = ShelfControl::GetShelfControl(static_cast<MartBuilding>(building));
    GamePackageBase* p = s ? (raw ? s->matPackage.get() : s->salePackage.get()) : nullptr;
    return p ? p->GetItemCnt("") : 0;
}

// Gives -1 when there is no tree or no such variable, which keeps that case apart from 0, the
// state of someone without a job.
int workState(GameCharacter& person) {
    eng::BehaviourTree* tree = eng::BehaviourTree::of(&person.gameObject());
    const int* v = tree ? tree->findVariable<int>("workState") : nullptr;
    return v ? *v : -1;
}

// Counts the pile at the checkout along with the model's money, because with no player walking
// about the takings can stay lying there. A desk or pile that does not exist counts as 0.
long long shopMoney() {
    MartSceneManager* mgr = MartSceneManager::inst();
    CheckoutControl* desk = mgr ? mgr->checkoutCtrl.get() : nullptr;
    GameMoneyMatrix* pile = desk ? desk->moneyPool.get() : nullptr;
    return static_cast<long long>(MartModel::inst().moneyCnt()) + (pile ? pile->moneyCnt : 0);
}

// Keyed by each person's own index, so two snapshots compare equal whatever order the manager
// lists the staff in. Empty-handed people get an entry too, so a missing person also makes the
// snapshots differ.
struct Hands {
    std::map<int, std::vector<int>> employees;
    std::map<int, std::vector<BoxItemInfo>> porters;
    bool operator==(const Hands&) const = default;
};

// Needs a running shop: the manager is used without a null check, so call it only after `boot`.
Hands handsNow() {
    Hands h;
    for (MartEmployee* e : MartSceneManager::inst()->GetEmployees()) h.employees[e->employeeIndex] = e->GetHandItems();
    for (MartPorter* p : MartSceneManager::inst()->GetPorters()) h.porters[p->porterIndex] = p->lstItemInfo;
    return h;
}

class StaffEndToEnd : public ::testing::Test {
protected:
    std::filesystem::path dir;
    eng::LogCapture log;
    void SetUp() override {
        gametest::ResetProcessState();
        // Customers' wishes are drawn at random: the same ones whatever ran before in this process.
        eng::Random::shared().seed(7);
        registerAllComponents();
        eng::Resources::setRoot(MART_ASSETS);
        // The process id in the name keeps test processes running side by side from sharing a save
        // file.
        dir = std::filesystem::temp_directory_path() / ("staff_e2e_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        reopen();
    }
    // Stands in for a restart of the game: the same save file is opened again while the counters
    // and time managers start afresh. `SetUp` uses it for the first start, and the restart test
    // calls it again between its two worlds.
    void reopen() {
        ASSERT_TRUE(eng::Prefs::instance().openFile((dir / "prefs.db").string()));
        MartSceneCounter::Stop();
        GameCounter::Reset();
        TimeManager::Reset();
    }
    void TearDown() override {
        MartSceneCounter::Stop();
        GameCounter::Reset();
        TimeManager::Reset();
        // Moves the preferences off the file before its directory is deleted.
        eng::Prefs::instance().openMemory();
        std::filesystem::remove_all(dir);
    }
    // A saved shop with these buildings open, in the supermarket mode.
    static void saveShop(std::initializer_list<int> ids) {
        MartModel& model = MartModel::inst();
        // The loads come first so that the unlocks are made on the loaded records, which are then
        // written out for `boot` to find.
        model.LoadUpgradeData();
        model.LoadData();
        for (int id : ids) marttest::Unlock(static_cast<MartBuilding>(id));
        model.SaveBuildings();
        eng::Prefs::instance().setInt("cur_game_mode", 2);
    }
};

}  // namespace

TEST_F(StaffEndToEnd, TheStaffRunTheShopAndKeepTheirHandsOverARestart) {
    // Nobody is at the controls, so neither table that only the player works (canned tomatoes, fried
    // eggs) is open: a customer wishing for their goods would wait for ever.
    saveShop({101, 201, 301, 202, 302, 203, 303, 206, 106, 111, 107});
    ParkourModel::inst().setShowMapId(3);  // customers wish for every good on sale
    GameTool::AddTruckItemCnt(MartItem::TOMATO, 6);
    GameTool::AddTruckItemCnt(MartItem::EGG, 3);
    GameTool::AddTruckItemCnt(MartItem::STEAK, 3);
    // The load is saved before the world exists, so the truck already has its 12 boxes to bring
    // when the shop starts.
    MartModel::inst().SaveTruckItemInfo();

    // Declared outside the block so that it outlives the first world, which must be gone before
    // the save file is reopened.
    Hands before;
    {
        eng::World world;
        boot(world);
        MartSceneManager* mgr = MartSceneManager::inst();
        // Buildings 106 and 111 bring employees 0 and 1; the one with index 3 needs no hire
        // building. Building 107 brings the porter.
        ASSERT_EQ(mgr->GetEmployees().size(), 3u);
        ASSERT_EQ(mgr->GetPorters().size(), 1u);
        MartTruck* truck = MartTruck::inst.get();
        ASSERT_TRUE(truck && truck->gameObject().activeSelf()) << "a loaded truck drives in";

        const long long moneyAtStart = shopMoney();
        // Highest counts seen so far, not final ones: goods keep being carried off and sold, so a
        // stand that was stocked may well be empty when the run ends.
        int shelved = 0, stocked = 0, steakProducts = 0;
        bool cashierWorked = false, truckLeft = false;
        MartEmployee* fourth = nullptr;
        for (MartEmployee* e : mgr->GetEmployees())
            if (e->employeeIndex == 3) fourth = e;
        ASSERT_NE(fourth, nullptr);
        // 600 s at 60 frames per second is about 36000 frames, measured on the world's clock and
        // not on the wall clock.
        const double until = world.time().realtimeSinceStartup() + 600.0;
        while (world.time().realtimeSinceStartup() < until) {
            world.frame(kFrame);
            for (int id : {301, 302, 303}) {
                // The shelf is used without a null check, which holds because 301, 302 and 303 are
                // all among the buildings saved as open.
                ShelfControl* shelf = ShelfControl::GetShelfControl(static_cast<MartBuilding>(id));
                shelved = std::max(shelved, shelf->GetShelfItemBoxCnt());
            }
            stocked = std::max({stocked, goodsOn(201), goodsOn(202), goodsOn(203)});
            steakProducts = std::max(steakProducts, goodsOn(206));
            // Stays true once seen, since the fourth employee leaves the desk whenever the queue
            // runs empty.
            cashierWorked = cashierWorked || mgr->checkoutCtrl->cashier.get() == fourth;
            // Both conditions must hold in the same frame: no boxes left in the model, and the
            // truck itself done with unloading.
            truckLeft = truckLeft || (MartModel::inst().truckBoxCnt() == 0 && truck->IsFinishedUnloading());
        }
        EXPECT_GT(shelved, 0) << "the porter shelves the truck's boxes";
        EXPECT_TRUE(truckLeft) << "unloaded, the truck drives away";
        EXPECT_GT(stocked, 0) << "a hired employee stocks a stand";
        EXPECT_GT(steakProducts, 0) << "the steak table converts the raw goods brought to it";
        EXPECT_TRUE(cashierWorked) << "the fourth employee runs the checkout";
        EXPECT_TRUE(MartModel::inst().hasCustomerPacked());
        EXPECT_GT(shopMoney(), moneyAtStart) << "the shop earns with nobody at the joystick";
        // Taken after the last frame, so no one can pick up or put down anything between this
        // snapshot and the end of the world.
        before = handsNow();
        std::string logged;
        // The capture belongs to the fixture, so warnings from booting the shop count as well as
        // those from the ten minutes of work.
        for (const auto& m : log.messages())
            if (m.level >= eng::LogLevel::Warning) logged += "  " + m.text + "\n";
        EXPECT_TRUE(logged.empty()) << "logged while the staff worked:\n" << logged;
    }

    reopen();
    eng::World world;
    boot(world);
    // `boot` has already run its 60 frames, so this also requires that no one has delivered or
    // fetched anything by then.
    EXPECT_EQ(handsNow(), before);
    // The jobs are not saved: whoever holds goods goes to deliver them.
    for (int i = 0; i < 30; ++i) world.frame(kFrame);
    // State 2 is the delivery job for employees and porters alike. Empty-handed people are
    // skipped, because they are free to take another job or none.
    for (MartEmployee* e : MartSceneManager::inst()->GetEmployees())
        if (e->package->GetItemCnt() > 0) {
            EXPECT_EQ(workState(*e), 2) << "employee " << e->employeeIndex;
        }
    for (MartPorter* p : MartSceneManager::inst()->GetPorters())
        if (!p->lstItemInfo.empty()) {
            EXPECT_EQ(workState(*p), 2) << "porter " << p->porterIndex;
        }
}

TEST_F(StaffEndToEnd, TheHirePadAsksForTheHireWindowAndMoneyHires) {
    saveShop({101, 201, 301, 204});
    // Two boxes of item 1, tomatoes, wait on the shelf, so the new employee has something to fetch
    // although no porter is hired and the truck has no load.
    MartModel::inst().SetShelfBoxInfoList(MartBuilding::SHELF_TOMATO, {{1, 4}, {1, 4}});
    MartModel::inst().SaveShelfBoxInfo();
    eng::World world;
    boot(world);
    MartSceneManager::inst()->createCustomerTime = 1e12;
    eng::GameObject* pad = world.find("Buildings/Slot_106/Pad_106", true);
    ASSERT_TRUE(pad && pad->activeInHierarchy()) << "the hire pad is offered";
    UnlockCharacterTrigger* trigger = pad->getComponent<UnlockCharacterTrigger>();
    ASSERT_NE(trigger, nullptr);
    ASSERT_TRUE(marttest::SteerTo(world, pad->transform(), 0.4f, 20.0));
    // The player stands still for one second, as the request for the window need not come on the
    // first frame of contact.
    for (int i = 0; i < 60; ++i) world.frame(kFrame);
    EXPECT_TRUE(trigger->_openedUnlockWindow) << "standing on the pad asks for the hire window";

    auto* slot = dynamic_cast<SlotUnlcokEmployee*>(SlotBase::GetSlotBase(MartBuilding::AREA_HIRE_EMPLOYEE));
    ASSERT_NE(slot, nullptr);
    // The 5 on top shows that exactly the open price is taken. Had 10 been paid in beforehand,
    // only `cost - 10` would be due and 15 would remain.
    MartModel::inst().setMoneyCnt(slot->Info().cost + 5);
    // Makes the hire window's money choice directly, without the window having to be on screen.
    ASSERT_TRUE(MartUnlockCharacterHire(slot).OnMoneyUnlock());
    EXPECT_EQ(MartModel::inst().moneyCnt(), 5);
    MartEmployee* hired = nullptr;
    for (MartEmployee* e : MartSceneManager::inst()->GetEmployees())
        if (e->employeeIndex == 0) hired = e;
    ASSERT_NE(hired, nullptr);
    bool working = false;
    // Allows up to 3600 frames, one simulated minute, and stops as soon as the first tomato lies
    // on the stand.
    for (int i = 0; i < 60 * 60 && goodsOn(201) == 0; ++i) {
        world.frame(kFrame);
        // Remembered across frames because the state changes again once the delivery is done.
        working = working || workState(*hired) == 2;
    }
    EXPECT_TRUE(working);
    EXPECT_GT(goodsOn(201), 0) << "the new employee brings tomatoes to the stand";
}
