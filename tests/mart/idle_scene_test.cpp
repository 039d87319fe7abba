// The authored supermarket scene "Idle" and its templates, loaded the way the game loads them: the
// boot scene first, then the shop. Checks that the data loads without a single warning, that every
// building registers once, that the templates have room for every upgrade level, that the player's
// areas work where they stand, and that people can walk where they need to.
#include <gtest/gtest.h>

#include "mart/GuideModel.h"

#include "tests/game_test_support.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/follow_player.h"
#include "foundation/time_manager.h"
#include "mart/GameCharacter.h"
#include "mart/GameMoneyMatrix.h"
#include "mart/GameTool.h"
#include "mart/MartPlayer.h"
#include "mart/MartResourcePool.h"
#include "mart/MartSceneManager.h"
#include "mart/PlayerMoneyStacker.h"
#include "mart/ShelfControl.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/input/virtual_joystick.h"
#include "platform/log/log.h"
#include "platform/path/path_grid.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "app/register_game.h"
#include "state/MartModel.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

std::vector<int> productIds() {
    std::vector<int> ids;
    for (int id = 201; id <= 218; ++id) ids.push_back(id);
    return ids;
}

std::vector<int> shelfIds() {
    std::vector<int> ids;
    for (int id = 301; id <= 309; ++id) ids.push_back(id);
    return ids;
}

// The upgrade types of each box shelf: items per box and boxes on the shelf.
struct ShelfTypes {
    MartUpgradeType capacity;
    MartUpgradeType boxCount;
};
ShelfTypes typesOfShelf(int shelfId) {
    static const std::map<int, ShelfTypes> table{
        {301, {MartUpgradeType::TOMATO_SHELF_CAPACITY, MartUpgradeType::TOMATO_SHELF_BOX_COUNT}},
        {302, {MartUpgradeType::EGG_SHELF_CAPACITY, MartUpgradeType::EGG_SHELF_BOX_COUNT}},
        {303, {MartUpgradeType::STEAK_SHELF_CAPACITY, MartUpgradeType::STEAK_SHELF_BOX_COUNT}},
        {304, {MartUpgradeType::ORANGE_SHELF_CAPACITY, MartUpgradeType::ORANGE_SHELF_BOX_COUNT}},
        {305, {MartUpgradeType::FLOUR_SHELF_CAPACITY, MartUpgradeType::FLOUR_SHELF_BOX_COUNT}},
        {306, {MartUpgradeType::CHICKEN_SHELF_CAPACITY, MartUpgradeType::CHICKEN_SHELF_BOX_COUNT}},
        {307, {MartUpgradeType::LETTUCE_SHELF_CAPACITY, MartUpgradeType::LETTUCE_SHELF_BOX_COUNT}},
        {308, {MartUpgradeType::MILK_SHELF_CAPACITY, MartUpgradeType::MILK_SHELF_BOX_COUNT}},
        {309, {MartUpgradeType::SPAGHETTI_SHELF_CAPACITY, MartUpgradeType::SPAGHETTI_SHELF_BOX_COUNT}},
    };
    return table.at(shelfId);
}

int maxCarry(MartUpgradeType type) {
    const auto* rows = MartModel::inst().martUpgradeData->CarryList(type);
    int most = 0;
    if (rows)
        for (const auto& r : *rows) most = std::max(most, r.carry);
    return most;
}

// The game's own wiring: every subsystem's components and the engine facilities.
class IdleSceneTest : public gametest::GameWorldTest {
protected:
    void SetUp() override { startFresh(7); }

    // The game's way in: the boot scene loads the saved game, then the shop replaces it.
    void boot() {
        ASSERT_TRUE(world.loadSceneNow("Preload"));
        step();
    }
    void enterShop() {
        ASSERT_TRUE(world.loadSceneNow("Idle"));
        run(0.5f);
        ASSERT_NE(MartSceneManager::inst(), nullptr);
        ASSERT_TRUE(MartSceneManager::inst()->inited);
    }

    eng::Transform& named(const std::string& path) {
        eng::GameObject* go = world.find(path, true);
        EXPECT_NE(go, nullptr) << path;
        if (!go) throw std::runtime_error("no object " + path);
        return go->transform();
    }
    static eng::Transform& childOf(eng::Transform& t, const std::string& path) {
        eng::Transform* c = t.find(path);
        EXPECT_NE(c, nullptr) << t.gameObject().name() << "/" << path;
        if (!c) throw std::runtime_error("no child " + path);
        return *c;
    }
    static ShelfControl& building(int id) {
        ShelfControl* s = ShelfControl::GetShelfControl(static_cast<MartBuilding>(id));
        EXPECT_NE(s, nullptr) << id;
        if (!s) throw std::runtime_error("building not registered");
        return *s;
    }
    // The trigger area of a building (its "ShelfArea" or "ProductArea" child).
    static eng::Transform& areaOf(int id) {
        ShelfControl& s = building(id);
        eng::Transform* a = s.transform().find(id >= 301 ? "ShelfArea" : "ProductArea");
        EXPECT_NE(a, nullptr) << id;
        if (!a) throw std::runtime_error("building without its area");
        return *a;
    }
    // Walks the player through the points with the joystick, as a thumb on the stick would;
    // false when it does not reach one in time (blocked on the way).
    bool walk(MartPlayer& player, const std::vector<eng::Vec3>& points, float tolerance = 0.3f) {
        auto& input = world.ensureSystem<eng::InputSystem>();
        bool ok = true;
        for (eng::Vec3 target : points) {
            ok = runUntil([&] {
                eng::Vec3 p = player.transform().position();
                eng::Vec2 d{target.x - p.x, target.z - p.z};
                if (d.length() <= tolerance) return true;
                input.setStickOverride(d.normalized());
                return false;
            }, 12.0f);
            if (!ok) {
                ADD_FAILURE() << "the player stopped at " << player.transform().position().x << ", "
                              << player.transform().position().z << " on the way to " << target.x << ", " << target.z;
                break;
            }
        }
        input.clearStickOverride();
        step();
        return ok;
    }
    static void teleport(MartPlayer& player, const eng::Transform& to) {
        eng::Vec3 p = to.position();
        player.transform().setPosition({p.x, 0, p.z});
    }

    // No warning or error was logged; names them when there were.
    void expectQuietLog() const {
        std::string text;
        for (const auto& m : log.messages())
            if (m.level >= eng::LogLevel::Warning) text += "  " + m.text + "\n";
        EXPECT_TRUE(text.empty()) << "logged while the shop ran:\n" << text;
    }

    eng::LogCapture log;
};

TEST_F(IdleSceneTest, FreshGameLoadsAndRunsWithoutAWarning) {
    boot();
    enterShop();
    run(3.0f);
    expectQuietLog();

    // Every goods-holding building once, each started by the scene manager.
    std::map<int, int> seen;
    for (ShelfControl* s : world.findComponents<ShelfControl>(true)) ++seen[static_cast<int>(s->buildingId)];
    std::vector<int> expected = productIds();
    for (int id : shelfIds()) expected.push_back(id);
    EXPECT_EQ(seen.size(), expected.size());
    for (int id : expected) {
        EXPECT_EQ(seen[id], 1) << "building " << id;
        EXPECT_TRUE(building(id).inited) << id;
    }

    // The player, at its first born point, with every container a character carries.
    MartPlayer* player = MartPlayer::inst();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->gameObject().tag(), "Player");
    EXPECT_TRUE(player->_inited);
    EXPECT_NE(player->HandPackage(), nullptr);
    EXPECT_NE(player->CartPackage(), nullptr);
    EXPECT_NE(player->BodyMoneyPackage(), nullptr);
    EXPECT_NE(player->boxPackage.get(), nullptr);
    EXPECT_EQ(player->package.get(), player->HandPackage());
    EXPECT_TRUE(player->moneyStacker.alive());
    EXPECT_TRUE(player->headIcon.alive());
    eng::Vec3 born = named("Areas/PlayerBorn0").position();
    EXPECT_LT(eng::distanceXZ(player->transform().position(), born), 0.01f);

    // The camera rig follows the player from high behind it, looking down at 50 to 60 degrees.
    MartSceneManager* mgr = MartSceneManager::inst();
    ASSERT_TRUE(mgr->cameraFollow.alive());
    EXPECT_EQ(mgr->cameraFollow->GetTarget(), &player->transform());
    eng::Camera* cam = eng::Camera::main(world);
    ASSERT_NE(cam, nullptr);
    eng::Vec3 fwd = cam->transform().forward();
    float down = std::asin(-fwd.y) * 180.0f / 3.14159265f;
    EXPECT_GT(down, 50.0f);
    EXPECT_LT(down, 60.0f);
    EXPECT_GT(cam->transform().position().y, player->transform().position().y + 15.0f);
    EXPECT_LT(cam->transform().position().z, player->transform().position().z);

    // The joystick is up, the path finder scanned, the fourth employee stands at its spot.
    ASSERT_TRUE(mgr->stick.alive());
    EXPECT_TRUE(mgr->stick->isActive());
    auto* grid = world.findComponent<eng::PathGrid>();
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->scanned());
    ASSERT_TRUE(mgr->employees.alive());
    ASSERT_EQ(mgr->employees->childCount(), 1);
    EXPECT_LT(eng::distanceXZ(mgr->employees->child(0)->position(), mgr->vipEmployeeArea->position()), 0.01f);
}

// Every level the upgrade table can reach fits the templates: a rack model for each box count of
// each box shelf (and the one without a limit), boxes that hold a full box at the top capacity,
// hands that hold the top carry, and room for the largest wish list and its bills.
TEST_F(IdleSceneTest, TemplatesHaveRoomForEveryUpgradeLevel) {
    boot();
    enterShop();
    MartModel& model = MartModel::inst();
    ASSERT_TRUE(model.martUpgradeData);

    for (int id : shelfIds()) {
        SCOPED_TRACE("box shelf " + std::to_string(id));
        ShelfControl& shelf = building(id);
        std::set<int> models;
        for (const auto& m : shelf.lstShelfBoxes) {
            EXPECT_TRUE(models.insert(m.boxCount).second) << "two models for " << m.boxCount << " boxes";
            EXPECT_TRUE(m.shelf.alive());
            if (m.boxCount > 0) {
                ASSERT_TRUE(m.boxes.alive());
                EXPECT_EQ(static_cast<int>(m.boxes->_arrGridPos.size()), m.boxCount);
            }
        }
        EXPECT_TRUE(models.count(-1)) << "no model without a box limit";
        const ShelfTypes types = typesOfShelf(id);
        const auto* counts = model.martUpgradeData->BoxCountList(types.boxCount);
        ASSERT_NE(counts, nullptr);
        for (const auto& row : *counts) EXPECT_TRUE(models.count(row.boxCount)) << row.boxCount << " boxes";

        int topCapacity = 0;
        for (const auto& row : *model.martUpgradeData->CapacityList(types.capacity))
            topCapacity = std::max(topCapacity, row.capacity);
        eng::Transform* box = GameTool::CreateBoxObjectByItemId(shelf.itemId);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->gameObject().tag(), GameTool::ItemIdToBoxTag(shelf.itemId));
        GamePackageBase* inside = ShelfControl::BoxPackageOf(box);
        ASSERT_NE(inside, nullptr);
        EXPECT_GE(inside->GetMaxCnt(), topCapacity);
        world.destroy(&box->gameObject());
    }

    // Goods carry their tags; stands and tables have room on both sides.
    for (int item = 1; item <= 18; ++item) {
        eng::Transform* good = GameTool::CreateItemObject(static_cast<MartItem>(item));
        ASSERT_NE(good, nullptr) << item;
        EXPECT_EQ(good->gameObject().tag(), GameTool::ItemIdToTag(static_cast<MartItem>(item)));
        world.destroy(&good->gameObject());
        ShelfControl& stand = building(200 + item);
        EXPECT_EQ(static_cast<int>(stand.itemId), item);
        ASSERT_TRUE(stand.salePackage.alive());
        EXPECT_GE(stand.salePackage->GetMaxCnt(), 10);
        if (GameTool::IsConvertedItem(static_cast<MartItem>(item))) {
            ASSERT_TRUE(stand.matPackage.alive());
            EXPECT_GE(stand.matPackage->GetMaxCnt(), 10);
        }
    }

    auto handOf = [&](const eng::Prefab& prefab) {
        eng::GameObject* go = world.instantiate(prefab);
        EXPECT_NE(go, nullptr) << prefab.path;
        GameCharacter* c = go ? go->getComponent<GameCharacter>() : nullptr;
        EXPECT_NE(c, nullptr) << prefab.path;
        return c;
    };
    MartResourcePool* pool = MartResourcePool::inst();
    ASSERT_NE(pool, nullptr);
    EXPECT_GE(MartPlayer::inst()->HandPackage()->GetMaxCnt(), maxCarry(MartUpgradeType::PLAYER_CARRY));
    const MartUpgradeType employeeCarry[] = {MartUpgradeType::EMPLOYEE1_CARRY, MartUpgradeType::EMPLOYEE2_CARRY,
                                             MartUpgradeType::EMPLOYEE3_CARRY, MartUpgradeType::EMPLOYEE4_CARRY};
    ASSERT_EQ(pool->employeePrefabs.size(), 4u);
    for (int i = 0; i < 4; ++i)
        if (GameCharacter* e = handOf(pool->employeePrefabs[i])) {
            EXPECT_EQ(e->charType, MartCharacterType::EMPLOYEE);
            EXPECT_GE(e->HandPackage()->GetMaxCnt(), maxCarry(employeeCarry[i])) << "employee " << i;
        }
    const MartUpgradeType porterCarry[] = {MartUpgradeType::PORTER_CARRY, MartUpgradeType::PORTER2_CARRY};
    ASSERT_EQ(pool->porterPrefabs.size(), 2u);
    for (int i = 0; i < 2; ++i)
        if (GameCharacter* p = handOf(pool->porterPrefabs[i])) {
            EXPECT_EQ(p->charType, MartCharacterType::PORTER);
            EXPECT_GE(p->HandPackage()->GetMaxCnt(), maxCarry(porterCarry[i])) << "porter " << i;
        }

    // The largest wish list: the top budget spent on the lightest good.
    int topBudget = 0, lightest = 1 << 30;
    for (const auto& [low, high] : model.CUSTOM_ENTER_MONEY) topBudget = std::max(topBudget, high);
    for (const auto& [item, weight] : model.WISH_ITEM_WEIGHT) lightest = std::min(lightest, weight);
    const int mostGoods = (topBudget + lightest - 1) / lightest;
    GameCharacter* customer = handOf(pool->customerPrefab);
    ASSERT_NE(customer, nullptr);
    EXPECT_EQ(customer->charType, MartCharacterType::CUSTOMER);
    EXPECT_GE(customer->HandPackage()->GetMaxCnt(), mostGoods);
    customer->ShowPackage(true);
    ASSERT_NE(customer->CartPackage(), nullptr);
    EXPECT_GE(customer->CartPackage()->GetMaxCnt(), mostGoods);
    EXPECT_NE(customer->boxPackage.get(), nullptr);
    EXPECT_GE(static_cast<int>(pool->customerSkins.size()), 2);

    // A customer pays with at most 20 bills; the pile shows them all.
    GameMoneyMatrix* pile = named("Buildings/Slot_101/Building_101/MoneyPool").gameObject().getComponent<GameMoneyMatrix>();
    ASSERT_NE(pile, nullptr);
    ASSERT_TRUE(pile->package.alive());
    EXPECT_GE(pile->package->GetMaxCnt(), 20);

    step();
    expectQuietLog();
}

// The player's areas work where they are placed: walking with the stick, goods come out of a box
// shelf and go onto the stand; the rest goes into the bin, and the checkout's money pile is collected.
TEST_F(IdleSceneTest, PlayerWorksTheShelfStandBinAndMoneyPile) {
    boot();
    MartModel& model = MartModel::inst();
    model.GetMartBuildingInst(201).unlocked = 1;
    model.GetMartBuildingInst(301).unlocked = 1;
    model.SetShelfBoxInfoList(MartBuilding::SHELF_TOMATO, {{1, 3}, {1, 3}});
    // A player past the first-time guide, whose seeded money and goods would change the counts here.
    GuideModel::inst().SetGuideFinish(GuideId::GUIDE_NEWBIE_FINISH);
    enterShop();
    // Customers would buy the very goods counted here; their visit is tested on its own.
    MartSceneManager::inst()->createCustomerTime = 1e12;

    MartPlayer* player = MartPlayer::inst();
    ASSERT_NE(player, nullptr);
    IPackage* hand = player->HandPackage();
    ShelfControl& shelf = building(301);
    ShelfControl& stand = building(201);
    ASSERT_EQ(shelf.salePackage->GetItemCnt(), 2);
    const int carry = player->GetHandStackMax();
    ASSERT_EQ(carry, 3);

    // Up the main aisle to the back, along the upgrade pads to the tomato shelf...
    const eng::Vec3 shelfArea = areaOf(301).position();
    ASSERT_TRUE(walk(*player, {{-0.6f, 0, 9}, {-0.6f, 0, 34}, {-11, 0, 38}, shelfArea}));
    ASSERT_TRUE(runUntil([&] { return hand->GetItemCnt("Tomato") == carry; }, 3.0f));
    run(0.5f);
    EXPECT_EQ(shelf.salePackage->GetItemCnt(), 1) << "the emptied box leaves the shelf";
    EXPECT_EQ(model.GetShelfBoxInfoList(MartBuilding::SHELF_TOMATO).size(), 1u);

    // ...and back down to the tomato stand at the front.
    const eng::Vec3 standArea = areaOf(201).position();
    ASSERT_TRUE(walk(*player, {{-11, 0, 38}, {-0.6f, 0, 34}, {-0.6f, 0, 8}, {standArea.x, 0, 8}, standArea}));
    ASSERT_TRUE(runUntil([&] { return hand->GetItemCnt() == 0; }, 3.0f));
    EXPECT_EQ(stand.salePackage->GetItemCnt("Tomato"), carry);
    EXPECT_EQ(model.GetMartBuildingInst(201).cnt0, carry);

    teleport(*player, areaOf(301));
    ASSERT_TRUE(runUntil([&] { return hand->GetItemCnt() == carry; }, 3.0f));
    teleport(*player, named("Buildings/Slot_120/Building_120/BinArea"));
    ASSERT_TRUE(runUntil([&] { return hand->GetItemCnt() == 0; }, 2.0f));
    EXPECT_EQ(stand.salePackage->GetItemCnt(), carry) << "the bin took the goods, not the stand";

    eng::Transform& pileArea = named("Buildings/Slot_101/Building_101/MoneyPool");
    GameMoneyMatrix* pile = pileArea.gameObject().getComponent<GameMoneyMatrix>();
    ASSERT_NE(pile, nullptr);
    const int before = model.moneyCnt();
    pile->PushMoney(5);
    teleport(*player, pileArea);
    ASSERT_TRUE(runUntil([&] { return model.moneyCnt() == before + 5; }, 4.0f));
    EXPECT_EQ(pile->moneyCnt, 0);
    run(1.0f);
    EXPECT_EQ(player->moneyStacker->ItemCount(), std::min(before + 5, player->moneyStacker->_maxCnt));
    expectQuietLog();
}

// Customers get from the street to every stand, table and queue spot of the hall; porters from the
// truck to every box shelf; staff to the cashier's and operators' spots. The wing is closed off
// until its wall goes, and then reachable too.
TEST_F(IdleSceneTest, PeopleCanWalkWhereTheyWork) {
    boot();
    enterShop();
    auto* grid = world.findComponent<eng::PathGrid>();
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->scanned());

    auto reach = [&](eng::Vec3 from, eng::Vec3 to) {
        eng::PathQuery q;
        q.from = from;
        q.to = to;
        return grid->findPath(q).status == eng::PathStatus::Complete;
    };
    const std::set<int> wing{213, 214, 215, 216, 217, 218, 307, 308, 309};
    const eng::Vec3 street = named("market/CustomerCreate").position();
    const eng::Vec3 truck = named("TruckBay/TruckWaitArea").position();
    const eng::Vec3 hire = named("Buildings/Slot_106/Building_106").position();

    EXPECT_TRUE(reach(street, named("market/CustomerEnterArea").position()));
    eng::Transform& counter = named("Buildings/Slot_101/Building_101");
    eng::Transform& queue = childOf(counter, "QueuingArea");
    ASSERT_GE(queue.childCount(), 4);
    for (int i = 0; i < queue.childCount(); ++i)
        EXPECT_TRUE(reach(street, queue.child(i)->position())) << "queue spot " << i;
    EXPECT_TRUE(reach(hire, childOf(counter, "EmployeePos").position()));

    auto spotsOf = [&](int id) {
        std::vector<eng::Vec3> spots;
        for (auto& w : building(id).waitingArea) spots.push_back(w->position());
        return spots;
    };
    for (int id : productIds()) {
        if (wing.count(id)) continue;
        for (eng::Vec3 spot : spotsOf(id)) EXPECT_TRUE(reach(street, spot)) << "waiting at " << id;
        if (eng::Transform* op = building(id).transform().find("PlayerPos")) {
            EXPECT_TRUE(reach(hire, op->position())) << "operating " << id;
        }
    }
    for (int id : shelfIds()) {
        if (wing.count(id)) continue;
        EXPECT_TRUE(reach(truck, areaOf(id).position())) << "shelf " << id;
    }

    // The player stays in the shop: the entrance lets people through, not the player.
    MartPlayer* player = MartPlayer::inst();
    ASSERT_NE(player, nullptr);
    teleport(*player, named("market/CustomerEnterArea"));
    world.ensureSystem<eng::InputSystem>().setStickOverride({0, -1});
    run(2.0f);
    world.ensureSystem<eng::InputSystem>().clearStickOverride();
    EXPECT_GT(player->transform().position().z, -4.4f) << "the player walked out into the street";

    EXPECT_FALSE(reach(street, spotsOf(213)[0])) << "the wing is open before it is unlocked";
    // What opening the wing hides.
    named("market/Walls/WingDivider").gameObject().setActive(false);
    named("market/Floors/WingConstruction").gameObject().setActive(false);
    grid->scan();
    for (int id : wing) {
        if (id >= 301) {
            EXPECT_TRUE(reach(truck, areaOf(id).position())) << "shelf " << id;
        } else {
            for (eng::Vec3 spot : spotsOf(id)) EXPECT_TRUE(reach(street, spot)) << "waiting at " << id;
        }
    }
}

}  // namespace
