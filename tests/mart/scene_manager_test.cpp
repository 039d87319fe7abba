// The supermarket scene manager: what it restores at the scene's start, the delayed rest of the
// start and its order, customer arrivals and limits, the wish pool, the joystick check, and scene
// authoring mistakes.
#include <gtest/gtest.h>

#include "mart_test_support.h"
#include "state/PrefsDef.h"
#include "state/SavedJson.h"

namespace {

using namespace marttest;

// Records, when the path finder object is switched on, how far the delayed start had got.
class FinderProbe : public eng::Component {
public:
    // May stay empty, so the probe can be attached before the test has decided what to record.
    std::function<void()> onOn;
    // Runs inside the call that switches the object on, so the callback sees the delayed start
    // halfway through rather than its result at the end of the step.
    void onEnable() override {
        if (onOn) onOn();
    }
};

// Adds plain people templates to the shop's pool: employees 0-3, porters 0-1 and a customer.
void WithPeopleTemplates(const TempAssets& assets, ShopSpec& spec) {
    for (int i = 0; i < 4; ++i) assets.write("Prefabs/Employee" + std::to_string(i), Obj("Employee" + std::to_string(i)));
    for (int i = 0; i < 2; ++i) assets.write("Prefabs/Porter" + std::to_string(i), Obj("Porter" + std::to_string(i)));
    assets.write("Prefabs/Customer", Obj("Customer"));
    // Replaces whatever edit the spec already held, so a test that needs its own scene edit has to
    // combine the two. The lambda captures nothing and can run after this function has returned. A
    // template's position in each array is the index the tests expect, and the pool must be the
    // first component of its object.
    spec.edit = [](Json& data) {
        Json& pool = Named(data, "Pool")["components"][0];
        pool["employeePrefabs"] = Json::array({"Prefabs/Employee0", "Prefabs/Employee1", "Prefabs/Employee2", "Prefabs/Employee3"});
        pool["porterPrefabs"] = Json::array({"Prefabs/Porter0", "Prefabs/Porter1"});
        pool["customerPrefab"] = "Prefabs/Customer";
    };
}

// Lists direct children only, in sibling order, so comparing the result checks the order of
// creation as well as the names.
std::vector<std::string> ChildNames(eng::Transform* t) {
    std::vector<std::string> names;
    for (eng::Transform* c : t->children()) names.push_back(c->gameObject().name());
    return names;
}

class SceneManagerTest : public ShopTest {};

TEST_F(SceneManagerTest, RestStartsATenthOfASecondLaterInItsOrder) {
    Shop s = BuildShop(world);
    ASSERT_NE(s.manager, nullptr);
    eng::GameObject* finder = world.find("AstarPath", true);
    // The probe has to be in place before the first step, because the path finder is switched on
    // only once during the start and that moment would be missed.
    auto* probe = finder->addComponent<FinderProbe>();
    std::vector<std::string> seen;
    probe->onOn = [&] {
        // Camera and shelves come before the path finder, the player after it.
        seen.push_back(std::string("camera:") + (s.rig->GetTarget() == &s.player->transform() ? "player" : "other"));
        seen.push_back(std::string("shelf:") + (s.shelf->inited ? "started" : "waiting"));
        seen.push_back(std::string("player:") + (s.player->_inited ? "started" : "waiting"));
    };
    // Each start value is the opposite of what is expected below, so a LOBBY_MAIN_OPEN that never
    // arrives fails all three checks instead of passing unnoticed.
    double lobbyAt = -1;
    bool managerInitedAtLobby = true, playerInitedAtLobby = false;
    calleeVoid lobby([&] {
        lobbyAt = Now(world);
        managerInitedAtLobby = s.manager->inited;
        playerInitedAtLobby = s.player->_inited;
    });
    MsgType::LOBBY_MAIN_OPEN += lobby;

    Step(world);  // the scene starts: the wish pool is built and saved at once
    EXPECT_TRUE(eng::Prefs::instance().hasKey(PrefsDef::CUSTOMER_WISH_ITEN_POOL));
    // With the step before, this makes four steps of 0.02 s, the last moment checked before the
    // 0.1 s delay runs out. Nothing of the delayed part may have happened yet.
    Step(world, 3);  // 0.08 s
    EXPECT_FALSE(s.manager->inited);
    EXPECT_FALSE(s.shelf->inited);
    EXPECT_FALSE(s.player->_inited);
    EXPECT_FALSE(finder->activeSelf());
    EXPECT_EQ(s.rig->GetTarget(), nullptr);

    ASSERT_TRUE(RunUntil(world, [&] { return s.manager->inited; }, 0.1));
    MsgType::LOBBY_MAIN_OPEN -= lobby;
    EXPECT_NEAR(lobbyAt, 0.1, 0.025);
    EXPECT_FALSE(managerInitedAtLobby) << "inited is set after LOBBY_MAIN_OPEN";
    EXPECT_TRUE(playerInitedAtLobby);
    // Comparing the whole list also proves a single switch-on: a second one would append three
    // more entries.
    EXPECT_EQ(seen, (std::vector<std::string>{"camera:player", "shelf:started", "player:waiting"}));
    EXPECT_TRUE(finder->activeSelf());

    // The 1-s save of the customers runs from then on.
    EXPECT_FALSE(eng::Prefs::instance().hasKey(PrefsDef::CUSTOMERS_INFO));
    // Just over one save period. The shop has no customers, so the first save writes an empty
    // array; the key was absent a moment ago, so the value must come from this save.
    RunFor(world, 1.05);
    EXPECT_EQ(eng::Prefs::instance().getString(PrefsDef::CUSTOMERS_INFO), "[]");
}

TEST_F(SceneManagerTest, RestoresHiredStaffAndSavedCustomersWhenTheSceneStarts) {
    // The unlocked places leave gaps: Employee1 and Porter0 are not expected. The restore
    // therefore has to pick each template by its own index and not by counting how many people
    // were made so far.
    Unlock(MartBuilding::AREA_HIRE_EMPLOYEE);
    Unlock(MartBuilding::AREA_HIRE_EMPLOYEE3);
    Unlock(MartBuilding::AREA_BORN_PORTER2);
    const std::string savedCustomers =
        R"([{"skinIdx":1,"curWishIdx":0,"wishList":[{"itemId":1,"wishCnt":3,"cnt":1}]},{"skinIdx":0,"curWishIdx":0,"wishList":[]}])";
    // Must be written before the first step, since the manager reads the record when the scene
    // starts.
    eng::Prefs::instance().setString(PrefsDef::CUSTOMERS_INFO, savedCustomers);
    ShopSpec spec;
    WithPeopleTemplates(assets, spec);
    Shop s = BuildShop(world, spec);
    Step(world);

    EXPECT_EQ(ChildNames(s.manager->employees.get()), (std::vector<std::string>{"Employee0", "Employee2", "Employee3"}));
    EXPECT_EQ(ChildNames(s.manager->porters.get()), (std::vector<std::string>{"Porter1"}));
    EXPECT_NEAR(world.find("Employees/Employee3")->transform().position().x, -8.0f, 1e-4) << "the fourth at its spot";
    ASSERT_EQ(s.manager->customers->childCount(), 2);
    EXPECT_NEAR(s.manager->customers->child(1)->position().z, -12.0f, 1e-4) << "customers appear at CustomerCreate";

    // Those saved customers cannot be made whole again yet, so their record is kept as it was.
    eng::LogCapture log;
    // Covers the 0.1 s delay and one full 1-s save period, so the save has had its chance to
    // overwrite the record. The log capture opened after the restoring step, so the message found
    // here was written later than that.
    RunFor(world, 1.3);
    EXPECT_TRUE(log.contains("customers_info"));
    EXPECT_EQ(eng::Prefs::instance().getString(PrefsDef::CUSTOMERS_INFO), savedCustomers);

    // The fourth employee hired later walks in from the entry, turned about.
    MsgType::UNLOCK_VIP_EMPLOYEE();
    // The three restored employees hold indexes 0 to 2, so the new one is child 3. No step lies
    // between the message and this line: the employee is created while the message is being
    // raised.
    eng::Transform* vip = s.manager->employees->child(3);
    EXPECT_NEAR(vip->position().z, -8.0f, 1e-4);
    // A half turn may be reported as 180 or as -180 degrees, hence the absolute value.
    EXPECT_NEAR(std::abs(vip->eulerAngles().y), 180.0f, 0.01f);
}

TEST_F(SceneManagerTest, SavedCustomersBeyondTheFullShopAreNotMadeAndTheRecordIsKept) {
    // Taken from the manager itself so the test follows a changed limit; it only needs the 3000
    // records below to exceed it.
    const std::size_t capacity = MartSceneManager::CustomerCapacity();
    std::string saved = "[";
    for (int i = 0; i < 3000; ++i) saved += std::string(i ? "," : "") + R"({"skinIdx":0,"curWishIdx":0,"wishList":[]})";
    saved += "]";
    eng::Prefs::instance().setString(PrefsDef::CUSTOMERS_INFO, saved);
    ShopSpec spec;
    WithPeopleTemplates(assets, spec);
    Shop s = BuildShop(world, spec);
    Step(world);
    // Checked after a single step, before any regular arrival could add to the restored customers.
    EXPECT_EQ(static_cast<std::size_t>(s.manager->customers->childCount()), capacity);
    RunFor(world, 1.3);
    EXPECT_EQ(eng::Prefs::instance().getString(PrefsDef::CUSTOMERS_INFO), saved);
}

TEST_F(SceneManagerTest, CustomersComeOneAtATimeAtMostEveryEightSeconds) {
    Unlock(MartBuilding::PRODUCT_TOMATO, 5);
    // Without a first packing the limit is one customer, and the second would be held back by that
    // limit instead of by the interval under test.
    MartModel::inst().setHasCustomerPacked(true);
    ShopSpec spec;
    WithPeopleTemplates(assets, spec);
    Shop s = Start(spec);
    Step(world);
    EXPECT_EQ(s.manager->customers->childCount(), 1) << "the first customer comes at once";
    // About 7.82 s after the scene's first customer, still short of 8 s; the next 0.3 s brings it
    // to about 8.12 s, where exactly one more is due.
    RunFor(world, 7.8);
    EXPECT_EQ(s.manager->customers->childCount(), 1);
    RunFor(world, 0.3);
    EXPECT_EQ(s.manager->customers->childCount(), 2);
}

TEST_F(SceneManagerTest, NoCustomerBeforeTheTomatoStandNorBeyondTheFirstOneBeforeAnyPacking) {
    struct Case {
        const char* what;
        bool standUnlocked;
        bool packed;
        int expected;
    };
    // Each case closes one gate and leaves the other open, so the count can be traced to that gate
    // alone.
    for (const Case c : {Case{"stand locked", false, true, 0}, Case{"never packed", true, false, 1}}) {
        SCOPED_TRACE(c.what);
        // The model and the preferences are shared by the whole process, so each case resets them
        // and builds its shop in a world of its own, which ends with the loop pass.
        FreshGame();
        if (c.standUnlocked) Unlock(MartBuilding::PRODUCT_TOMATO, 5);
        MartModel::inst().setHasCustomerPacked(c.packed);
        eng::World w;
        ShopSpec spec;
        WithPeopleTemplates(assets, spec);
        Shop s = BuildShop(w, spec);
        // Long enough for two further arrivals at 8 s intervals, so a count that stays put comes
        // from the gate and not from the timing.
        RunFor(w, 17);
        EXPECT_EQ(s.manager->customers->childCount(), c.expected);
    }
}

TEST_F(SceneManagerTest, CustomerLimitFollowsPackingAndUnlockedProductBuildings) {
    Shop s = Start();
    MartModel& model = MartModel::inst();
    EXPECT_EQ(s.manager->GetCustomerMax(), 1) << "before the first packing";
    model.setHasCustomerPacked(true);
    const MartBuilding order[] = {MartBuilding::PRODUCT_EGG, MartBuilding::PRODUCT_STEAK, MartBuilding::PRODUCT_ORANGE};
    const int expected[] = {10, 10, 10};  // 2, 3 and 4 unlocked stands (201 is unlocked already)
    EXPECT_EQ(s.manager->GetCustomerMax(), 6);
    // The unlocks add up from pass to pass. No step runs in between, so the limit has to be worked
    // out from the model at each call.
    for (int i = 0; i < 3; ++i) {
        Unlock(order[i]);
        EXPECT_EQ(s.manager->GetCustomerMax(), expected[i]) << (i + 2) << " product buildings";
    }
    model.GetMartBuildingInst(MartBuilding::PRODUCT_TOMATO).unlocked = 0;
    for (MartBuilding b : order) model.GetMartBuildingInst(b).unlocked = 0;
    EXPECT_EQ(s.manager->GetCustomerMax(), 10) << "none unlocked: the largest limit";
}

TEST_F(SceneManagerTest, WishPoolIsKeptOnTheSameMapAndRebuiltFromSupplyOnANewOne) {
    MartModel& model = MartModel::inst();
    Unlock(MartBuilding::PRODUCT_TOMATO, 5);
    Unlock(MartBuilding::PRODUCT_CANNED_TOMATO, 2, 1);
    Unlock(MartBuilding::PRODUCT_EGG, 3);  // its box shelf is locked: only the stand counts
    model.SetTruckItemCnt(MartItem::TOMATO, 2);
    model.SetShelfBoxInfoList(MartBuilding::SHELF_TOMATO, {{1, 4}, {1, 2}});
    // A saved customer still wants 2 tomatoes and 1 egg.
    eng::Prefs::instance().setString(
        PrefsDef::CUSTOMERS_INFO,
        R"([{"skinIdx":0,"curWishIdx":0,"wishList":[{"itemId":1,"wishCnt":3,"cnt":1},{"itemId":2,"wishCnt":1,"cnt":0}]}])");
    model.customerWishItemPoolInfo = CustomerWishItemPoolInfo(1);
    // A marker value that the supply set up above could not produce: if it survives the start, the
    // pool was not rebuilt.
    model.customerWishItemPoolInfo->dicWishItemCnt[1] = 99;

    Shop s = BuildShop(world);
    Step(world);
    EXPECT_EQ(model.customerWishItemPoolInfo->dicWishItemCnt.at(1), 99) << "same map: kept";

    ParkourModel::inst().setShowMapId(2);
    s.manager->InitCustomerWishItemPool();
    // Bound only after the rebuild, because the pool info can be replaced as a whole, as the
    // assignment above does, and an earlier reference could be left dangling.
    const auto& pool = model.customerWishItemPoolInfo->dicWishItemCnt;
    EXPECT_EQ(model.customerWishItemPoolInfo->mapId, 2);
    // Supply 4 x 2 truck boxes + 6 on the shelf = 14; the table is unlocked, so half: 7 + 5 - 2.
    EXPECT_EQ(pool.at(1), 10);
    EXPECT_EQ(pool.at(2), 2) << "3 on the stand less the 1 wished";
    // The table: its 2 + 1 goods and 50-70 % of the supply.
    ASSERT_TRUE(pool.count(4));
    // The share is random, so only its bounds are checked: 50 % of 14 is 7, and 70 % is 9.8, which
    // counts as 9 whole goods.
    EXPECT_GE(pool.at(4), 3 + 7);
    EXPECT_LE(pool.at(4), 3 + 9);
    CustomerWishItemPoolInfo saved;
    ASSERT_TRUE(SavedJson::Read(PrefsDef::CUSTOMER_WISH_ITEN_POOL, saved));
    EXPECT_EQ(saved.dicWishItemCnt, pool);
}

TEST_F(SceneManagerTest, JoystickHidesAndThePlayerStopsWhileTheCameraLooksElsewhere) {
    Shop s = Start();
    HoldStick(world, {1, 0});
    Step(world, 10);
    const eng::Vec3 walked = s.player->transform().position();
    // Nine of the ten steps count as movement: 5 x 0.02 x 9 = 0.9. The tolerance of 0.15 allows
    // for one step of 0.1 more or less.
    EXPECT_NEAR(walked.x, 5.0f * kStep * 9, 0.15f) << "full speed whatever the deflection";

    eng::GameObject* elsewhere = world.createObject("GuideTarget");
    s.rig->SetTarget(&elsewhere->transform());
    // The stick is pushed again after the camera turns away, so the stop below is due to the
    // camera and not to missing input.
    HoldStick(world, {1, 0});
    Step(world, 3);
    EXPECT_FALSE(s.stick->isShown());
    EXPECT_EQ(s.manager->FetchMovingDirection().sqrLength(), 0.0f);
    const eng::Vec3 held = s.player->transform().position();
    Step(world, 10);
    EXPECT_NEAR(s.player->transform().position().x, held.x, 1e-5);
    EXPECT_FALSE(s.player->moving);

    s.rig->SetTarget(&s.player->transform());
    Step(world);
    EXPECT_TRUE(s.stick->isShown());
    // Pushes along z, where the player has not moved so far, so the progress cannot be left over
    // from the first walk. Five steps give at most 0.5, and 0.2 leaves room for the start.
    HoldStick(world, {0, 1});  // a fresh push after the release
    Step(world, 5);
    EXPECT_GT(s.player->transform().position().z, held.z + 0.2f);
}

TEST_F(SceneManagerTest, AuthoringMistakesStopTheSceneStartNamingTheObject) {
    struct Case {
        const char* what;
        // Changes the scene's data before it is built, so the mistake is met by the normal start.
        std::function<void(Json&)> edit;
        std::vector<std::string> named;
        // False where the manager itself lacks something it needs; true where the mistake stops
        // only another object and the manager still finishes its start.
        bool managerStarts;
    };
    const std::vector<Case> cases = {
        {"building id used twice",
         [](Json& d) {
             // A copy by value, not a reference: the push_back below may move the array's
             // elements.
             Json copy = Named(d, "StandTomato");
             copy["name"] = "StandTomatoCopy";
             d["objects"].push_back(copy);
         },
         {"StandTomatoCopy"}, true},
        {"building id not set",
         [](Json& d) {
             for (Json& c : Named(d, "StandTomato")["components"])
                 if (c["type"] == "ShelfControl") c["buildingId"] = 0;
         },
         {"StandTomato"}, true},
        {"people container missing",
         [](Json& d) {
             auto& objs = d["objects"];
             for (auto it = objs.begin(); it != objs.end(); ++it)
                 if ((*it)["name"] == "Customers") {
                     // Erasing invalidates the iterator, so the loop has to end right here.
                     objs.erase(it);
                     break;
                 }
         },
         {"SceneManager", "Customers"}, false},
        {"market anchor missing", [](Json& d) { Named(d, "Market")["children"].erase(0); },
         {"SceneManager", "CustomerCreate"}, false},
        {"skin anchor missing",
         [](Json& d) {
             Json& skin = Named(d, "Player")["children"][0];
             skin["children"].erase(0);  // HandPackage
         },
         {"Player", "HandPackage"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshGame();
        Unlock(MartBuilding::PRODUCT_TOMATO);
        // Opened before the world is built, so errors from building and from the first steps are
        // both caught.
        eng::LogCapture log;
        eng::World w;
        ShopSpec spec;
        spec.edit = c.edit;
        Shop s = BuildShop(w, spec);
        RunFor(w, 0.3);
        for (const std::string& name : c.named) EXPECT_TRUE(log.contains(name, eng::LogLevel::Error)) << name;
        ASSERT_NE(s.manager, nullptr);
        EXPECT_EQ(s.manager->inited, c.managerStarts);
    }
}

TEST_F(SceneManagerTest, DiamondMoneyFliesOntoThePlayerAndLeavingClosesTheWindows) {
    Shop s = Start();
    MsgType::DIAMOND_CONVERT_MONEY(500);
    Step(world);
    EXPECT_EQ(world.find("MoneyHeap"), nullptr) << "the emptied heap is gone";
    EXPECT_EQ(static_cast<int>(world.findAllWithTag("Money").size()), 5);
    RunFor(world, 2.0);
    EXPECT_EQ(static_cast<int>(world.findAllWithTag("Money").size()), 0) << "the body's sink took them";

    int closes = 0;
    calleeVoid onClose([&] { ++closes; });
    MsgType::CLOSE_ALL_WINDOW += onClose;
    // Counted just before the destruction, so that the comparison below shows only what the
    // manager's end released.
    const std::size_t timers = TimeManager::Count();
    world.destroy(&s.manager->gameObject());
    // The handler stays subscribed through this step, so a close message raised late in the
    // destruction, or raised twice, would still be counted.
    Step(world);
    MsgType::CLOSE_ALL_WINDOW -= onClose;
    EXPECT_EQ(closes, 1);
    EXPECT_LT(TimeManager::Count(), timers) << "its save loop and the visit counter's stop";
    EXPECT_EQ(MartSceneManager::inst(), nullptr);
}

}  // namespace
