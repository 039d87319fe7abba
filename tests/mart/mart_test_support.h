#pragma once
// A small supermarket for tests: the player, one box shelf, one product stand (and optionally a
// conversion table), the bin, the money pile and the scene manager with its anchors, built from
// scene data that ShopSceneData writes (or from any scene that has the same names). Also a fresh
// saved game per test, frame stepping, and a steering helper that drives the player's joystick
// toward a point of the scene, as a thumb on the stick would.
//
// Layout (top view, metres): the player is born at the origin facing +z; the box shelf's area is
// around (-4, 0, 4), the stand's around (4, 0, 4), the table's (when present) around (8, 0, 4), the
// bin around (-4, 0, -4) and the money pile around (4, 0, -4). Areas are 2 x 2 x 2 triggers.
#include <gtest/gtest.h>

#include "tests/game_test_support.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "foundation/core.h"
#include "foundation/follow_player.h"
#include "foundation/msg_type.h"
#include "foundation/register_components.h"
#include "foundation/register_scene_helpers.h"
#include "foundation/time_manager.h"
#include "mart/GameMoneyMatrix.h"
#include "mart/GamePackageBase.h"
#include "mart/GarbageControl.h"
#include "mart/MartPlayer.h"
#include "mart/MartResourcePool.h"
#include "mart/MartSceneCounter.h"
#include "mart/MartSceneManager.h"
#include "mart/ShelfControl.h"
#include "mart/register_scene_companions.h"
#include "mart/register_containers.h"
#include "mart/register_characters.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/input/virtual_joystick.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "platform/tween/tweens.h"
#include "state/CommonModel.h"
#include "state/MartModel.h"
#include "state/ParkourModel.h"

namespace marttest {

using eng::Json;

// One frame is one physics step.
constexpr float kStep = 0.02f;

// Carry 3, tomato boxes of 4 goods, 3 boxes a shelf.
inline constexpr const char* kDefaultUpgrades = R"([
  {"upgradeType": 1, "level": 0, "upAbility": 3, "upMoney": 0},
  {"upgradeType": 12, "level": 0, "upAbility": 4, "upMoney": 0},
  {"upgradeType": 37, "level": 0, "upAbility": 3, "upMoney": 0}
])";

inline void RegisterComponents() {
    eng::registerPhysicsComponents();
    eng::registerAnimComponents();
    eng::registerInputComponents();
    registerFoundationComponents();
    registerFoundationSceneHelpers();
    registerMartSceneCompanionComponents();
    registerMartContainerComponents();
    registerMartCharacterComponents();
}

// A fresh saved game in memory: models reloaded, no timers, seeded randomness.
inline void FreshGame(const char* upgradeJson = kDefaultUpgrades) {
    gametest::ResetProcessState();
    eng::Prefs::instance().openMemory();
    // A world that is simply deleted runs no destruction hooks, so the visit counter may still
    // name its loop; that id must not outlive the timers' reset and hit a later timer.
    MartSceneCounter::Stop();
    TimeManager::Reset();
    CommonModel::inst().LoadData();
    ParkourModel::inst().LoadData();
    MartModel& model = MartModel::inst();
    model.martUpgradeData.reset();
    model.customerWishItemPoolInfo.reset();
    model.LoadData();
    model.martUpgradeData = MartUpgradeDataScript::FromJson(upgradeJson);
    eng::Random::shared().seed(7);
}

// Unlocks a building in the saved game (in memory; the scene reads it when it starts).
inline void Unlock(MartBuilding building, int cnt0 = 0, int cnt1 = 0) {
    MartBuildingInst& rec = MartModel::inst().GetMartBuildingInst(building);
    rec.unlocked = 1;
    rec.cnt0 = cnt0;
    rec.cnt1 = cnt1;
}

using gametest::TempAssets;

// --- scene data builders ------------------------------------------------------------------------

inline Json Ref(const std::string& path) { return Json{{"ref", path}}; }
inline Json V3(float x, float y, float z) { return Json::array({x, y, z}); }

inline Json Obj(const std::string& name, Json pos = V3(0, 0, 0)) {
    return Json{{"name", name}, {"position", pos}, {"components", Json::array()}, {"children", Json::array()}};
}
inline Json& With(Json& obj, Json component) {
    obj["components"].push_back(std::move(component));
    return obj;
}
inline Json& Child(Json& obj, Json child) {
    obj["children"].push_back(std::move(child));
    return obj["children"].back();
}
inline Json Trigger(float size = 2.0f) {
    return Json{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", V3(size, size, size)}};
}
// A container whose `n` slot anchors are children "Slot0".."Slot<n-1>" spaced along x.
inline Json SlotPackage(const std::string& name, const std::string& path, int n, Json pos = V3(0, 0, 0)) {
    Json o = Obj(name, pos);
    Json anchors = Json::array();
    for (int i = 0; i < n; ++i) {
        Child(o, Obj("Slot" + std::to_string(i), V3(0.35f * static_cast<float>(i), 0, 0)));
        anchors.push_back(Ref(path + "/Slot" + std::to_string(i)));
    }
    With(o, Json{{"type", "GamePackageBase"}, {"_arrGridPos", anchors}});
    return o;
}

// The templates the shop's pool names: goods, the tomato box, a bill and a heap of bills.
inline void WriteShopTemplates(const TempAssets& assets) {
    auto good = [&](const std::string& name, const std::string& tag) {
        assets.write("Prefabs/" + name,
                     Json{{"name", name},
                          {"tag", tag},
                          {"components", Json::array({Json{{"type", "BoxCollider"}, {"size", V3(0.3f, 0.3f, 0.3f)}}})}});
    };
    good("Tomato", "Tomato");
    good("CannedTomato", "CannedTomato");
    Json box = SlotPackage("BoxTomato", ".", 6);
    box["tag"] = "BoxTomato";
    assets.write("Prefabs/BoxTomato", box);
    assets.write("Prefabs/Bill", Json{{"name", "Bill"}, {"tag", "Money"}});
    Json heap = Obj("MoneyHeap");
    for (int i = 0; i < 5; ++i) {
        Json bill = Obj("Bill" + std::to_string(i), V3(0, 0.05f * static_cast<float>(i), 0));
        bill["tag"] = "Money";
        Child(heap, bill);
    }
    assets.write("Prefabs/MoneyHeap", heap);
}

struct ShopSpec {
    int standSlots = 4;
    int shelfBoxSlots = 3;
    int moneyCells[3] = {2, 5, 2};  // the pile's grid: 20 bills
    bool withTable = false;         // a canned-tomato table (204) at (8, 0, 4) with 4 raw slots
    bool withManager = true;
    // Extra root objects, added as they are.
    std::vector<Json> extraObjects;
    // Edits of the finished data before it is loaded (authoring-mistake tests).
    std::function<void(Json&)> edit;
};

// A person's object data: a character controller, its trigger box, and a skin with an animator,
// the hand stack, the cart (hidden) with its two containers, and the body's money sink.
// `character` is the character component's data; its "_skin" is filled in.
inline Json CharacterData(const std::string& name, Json character) {
    Json person = Obj(name);
    character["_skin"] = Ref(name + "/Skin");
    With(person, character);
    With(person, Json{{"type", "CharacterController"}, {"center", V3(0, 1.0f, 0)}, {"radius", 0.4f}, {"height", 2.0f}});
    With(person, Json{{"type", "BoxCollider"}, {"isTrigger", true}, {"center", V3(0, 1.5f, 0)}, {"size", V3(1, 3, 1)}});
    Json& skin = Child(person, Obj("Skin"));
    With(skin, Json{{"type", "Animator"},
                    {"controller", Json{{"parameters", Json{{"state", Json{{"type", "int"}, {"value", 0}}},
                                                            {"speedMulti", Json{{"type", "float"}, {"value", 1}}}}},
                                        {"states", Json::array({Json{{"name", "Idle"}, {"loop", true}}})}}}});
    Json& hand = Child(skin, Obj("HandPackage", V3(0, 1.2f, 0.5f)));
    With(hand, Json{{"type", "GamePackageStack"}, {"itemCntMax", 12}});
    Json cart = Obj("Cart", V3(0, 0, 1));
    cart["active"] = false;
    Child(cart, SlotPackage("CartPackage", name + "/Skin/Cart/CartPackage", 6, V3(0, 0.8f, 0)));
    Child(skin, cart);
    Child(skin, SlotPackage("cartBoxPackage", name + "/Skin/cartBoxPackage", 1, V3(0, 1, 1)));
    Json& body = Child(skin, Obj("BodyMoneyPos", V3(0, 1.4f, -0.4f)));
    With(body, Json{{"type", "GamePackageBlackHole"}});
    return person;
}

inline Json PlayerData() {
    Json player = CharacterData("Player", Json{{"type", "MartPlayer"}, {"charType", 2}, {"headIcon", Ref("PlayerHead")}});
    player["tag"] = "Player";
    return player;
}

inline Json ShopSceneData(const ShopSpec& spec = {}) {
    Json objects = Json::array();
    Json core = Obj("Core");
    With(core, Json{{"type", "Core"}});
    objects.push_back(core);

    Json pool = Obj("Pool");
    With(pool, Json{{"type", "MartResourcePool"},
                    {"money", "Prefabs/Bill"},
                    {"moneyPool", "Prefabs/MoneyHeap"},
                    {"tomato", "Prefabs/Tomato"},
                    {"cannedTomato", "Prefabs/CannedTomato"},
                    {"boxTomato", "Prefabs/BoxTomato"}});
    objects.push_back(pool);

    Json rig = Obj("CameraRig", V3(0, 10, -8));
    With(rig, Json{{"type", "FollowPlayer"}});
    objects.push_back(rig);
    Json stick = Obj("Joystick");
    With(stick, Json{{"type", "VirtualJoystick"}, {"useKeyboard", false}});
    objects.push_back(stick);
    objects.push_back(Obj("NullObj"));
    Json finder = Obj("AstarPath");
    finder["active"] = false;
    objects.push_back(finder);
    Json market = Obj("Market");
    Child(market, Obj("CustomerCreate", V3(0, 0, -12)));
    Child(market, Obj("CustomerEnterArea", V3(0, 0, -8)));
    objects.push_back(market);
    for (const char* name : {"Customers", "Employees", "Porters"}) objects.push_back(Obj(name));
    objects.push_back(Obj("VipEmployeeArea", V3(-8, 0, 0)));
    objects.push_back(Obj("PlayerBorn0", V3(0, 0, 0)));
    objects.push_back(Obj("PlayerBorn1", V3(0, 0, -2)));
    objects.push_back(Obj("PlayerHead"));
    if (spec.withManager) {
        Json mgr = Obj("SceneManager");
        With(mgr, Json{{"type", "MartSceneManager"},
                       {"cameraFollow", Ref("CameraRig")},
                       {"stick", Ref("Joystick")},
                       {"astarPath", Ref("AstarPath")},
                       {"nullObj", Ref("NullObj")},
                       {"market", Ref("Market")},
                       {"vipEmployeeArea", Ref("VipEmployeeArea")},
                       {"playerBorn0", Ref("PlayerBorn0")},
                       {"playerBorn1", Ref("PlayerBorn1")}});
        objects.push_back(mgr);
    }
    objects.push_back(PlayerData());

    // The box shelf: one model of 3 boxes; its area in front of it.
    Json shelf = Obj("ShelfTomato", V3(-4, 0, 5.5f));
    Json& model = Child(shelf, Obj("Model3"));
    Child(model, SlotPackage("Boxes", "ShelfTomato/Model3/Boxes", spec.shelfBoxSlots, V3(0, 1, 0)));
    Child(shelf, Obj("ItemPos", V3(0, 1, 0)));
    Json& shelfArea = Child(shelf, Obj("Area", V3(0, 1, -1.5f)));
    shelfArea["tag"] = "ShelfArea";
    With(shelfArea, Trigger());
    With(shelf, Json{{"type", "ShelfControl"},
                     {"buildingId", 301},
                     {"itemId", 1},
                     {"lstShelfBoxes", Json::array({Json{{"boxCount", 3},
                                                         {"shelf", Ref("ShelfTomato/Model3")},
                                                         {"boxes", Ref("ShelfTomato/Model3/Boxes")}}})},
                     {"itemPos", Ref("ShelfTomato/ItemPos")},
                     {"saleShelf", Ref("ShelfTomato/Model3")},
                     {"salePackage", Ref("ShelfTomato/Model3/Boxes")}});
    objects.push_back(shelf);

    auto stand = [&](const std::string& name, float x, int id, int item, int mat) {
        Json s = Obj(name, V3(x, 0, 5.5f));
        Child(s, SlotPackage("Sale", name + "/Sale", spec.standSlots, V3(0, 1, 0)));
        if (mat) Child(s, SlotPackage("Mat", name + "/Mat", 4, V3(0, 1, 0.5f)));
        Child(s, Obj("ItemPos", V3(0, 1, 0)));
        Json& area = Child(s, Obj("Area", V3(0, 1, -1.5f)));
        area["tag"] = "ProductArea";
        With(area, Trigger());
        Json ctrl{{"type", "ShelfControl"},  {"buildingId", id},
                  {"itemId", item},          {"matItemId", mat},
                  {"itemPos", Ref(name + "/ItemPos")}, {"salePackage", Ref(name + "/Sale")}};
        if (mat) ctrl["matPackage"] = Ref(name + "/Mat");
        With(s, ctrl);
        return s;
    };
    objects.push_back(stand("StandTomato", 4, 201, 1, 0));
    if (spec.withTable) objects.push_back(stand("TableCannedTomato", 8, 204, 4, 1));

    Json bin = Obj("Bin", V3(-4, 1, -4));
    bin["tag"] = "Garbage";
    With(bin, Trigger());
    With(bin, Json{{"type", "GamePackageBlackHole"}});
    With(bin, Json{{"type", "GarbageControl"}, {"package", Ref("Bin")}});
    objects.push_back(bin);

    Json pile = Obj("MoneyPile", V3(4, 1, -4));
    pile["tag"] = "MoneyMatrix";
    With(pile, Trigger());
    With(pile, Json{{"type", "GamePackageMatrix"},
                    {"_itemSize", V3(0.3f, 0.05f, 0.5f)},
                    {"_sizeMatirx", Json::array({spec.moneyCells[0], spec.moneyCells[1], spec.moneyCells[2]})}});
    With(pile, Json{{"type", "GameMoneyMatrix"}, {"package", Ref("MoneyPile")}});
    objects.push_back(pile);

    for (const Json& extra : spec.extraObjects) objects.push_back(extra);
    Json data{{"objects", objects}};
    if (spec.edit) spec.edit(data);
    return data;
}

// The root object of that name in scene data (for edits).
inline Json& Named(Json& data, const std::string& name) {
    for (Json& o : data["objects"])
        if (o["name"] == name) return o;
    throw std::runtime_error("no object " + name + " in the shop data");
}

// The shop's parts, found by name in a loaded world.
struct Shop {
    eng::World* world = nullptr;
    MartSceneManager* manager = nullptr;
    MartPlayer* player = nullptr;
    ShelfControl* shelf = nullptr;
    ShelfControl* stand = nullptr;
    ShelfControl* table = nullptr;
    GarbageControl* bin = nullptr;
    GameMoneyMatrix* pile = nullptr;
    eng::VirtualJoystick* stick = nullptr;
    FollowPlayer* rig = nullptr;

    static Shop Find(eng::World& world) {
        Shop s;
        s.world = &world;
        auto comp = [&]<class T>(const char* name, T*& out) {
            eng::GameObject* go = world.find(name, true);
            out = go ? go->getComponent<T>() : nullptr;
        };
        comp("SceneManager", s.manager);
        comp("Player", s.player);
        comp("ShelfTomato", s.shelf);
        comp("StandTomato", s.stand);
        comp("TableCannedTomato", s.table);
        comp("Bin", s.bin);
        comp("MoneyPile", s.pile);
        comp("Joystick", s.stick);
        comp("CameraRig", s.rig);
        return s;
    }

    // Where to stand to be inside an area.
    static eng::Vec3 AreaSpot(const ShelfControl& building) {
        eng::Transform* area = building.transform().find("Area");
        eng::Vec3 p = area ? area->position() : building.transform().position();
        return {p.x, 0, p.z};
    }
    eng::Vec3 ShelfSpot() const { return AreaSpot(*shelf); }
    eng::Vec3 StandSpot() const { return AreaSpot(*stand); }
    eng::Vec3 TableSpot() const { return AreaSpot(*table); }
    eng::Vec3 BinSpot() const { eng::Vec3 p = bin->transform().position(); return {p.x, 0, p.z}; }
    eng::Vec3 PileSpot() const { eng::Vec3 p = pile->transform().position(); return {p.x, 0, p.z}; }
};

// Loads the shop data into the world and finds its parts. Fails the test on bad data.
inline Shop BuildShop(eng::World& world, const ShopSpec& spec = {}) {
    world.makeActive();
    world.ensureSystem<eng::TweenSystem>();
    EXPECT_TRUE(world.loadSceneData(ShopSceneData(spec), "shop"));
    return Shop::Find(world);
}

// --- stepping and steering ------------------------------------------------------------------------

inline double Now(const eng::World& world) { return world.time().realtimeSinceStartup(); }

inline void Step(eng::World& world, int frames = 1) {
    for (int i = 0; i < frames; ++i) world.frame(kStep);
}
// Whole frames until at least `seconds` have passed.
inline void RunFor(eng::World& world, double seconds) {
    const double until = Now(world) + seconds - 1e-6;
    while (Now(world) < until) world.frame(kStep);
}
// Frames until `done` holds or `seconds` pass; true when it held.
inline bool RunUntil(eng::World& world, const std::function<bool()>& done, double seconds) {
    const double until = Now(world) + seconds;
    while (!done()) {
        if (Now(world) >= until) return false;
        world.frame(kStep);
    }
    return true;
}

// Holds the joystick in a direction (x right, y up the screen = +z in the shop), from the next frame.
inline void HoldStick(eng::World& world, eng::Vec2 dir) { world.ensureSystem<eng::InputSystem>().setStickOverride(dir); }
inline void ReleaseStick(eng::World& world) { world.ensureSystem<eng::InputSystem>().clearStickOverride(); }

// The stick direction that walks the player from `from` toward `to` on the ground plane.
inline eng::Vec2 StickToward(eng::Vec3 from, eng::Vec3 to) {
    eng::Vec2 d{to.x - from.x, to.z - from.z};
    return d.normalized();
}

// Walks the player to `target` (ground plane) with the joystick, re-aiming each frame, and lets go
// within `tolerance`. True when it got there within `maxSeconds`.
inline bool SteerTo(eng::World& world, eng::Vec3 target, float tolerance = 0.15f, double maxSeconds = 10) {
    MartPlayer* player = MartPlayer::inst();
    if (!player) return false;
    auto dist = [&] {
        eng::Vec3 p = player->transform().position();
        return std::hypot(target.x - p.x, target.z - p.z);
    };
    const double until = Now(world) + maxSeconds;
    bool arrived = false;
    while (Now(world) < until) {
        if (dist() <= tolerance) {
            arrived = true;
            break;
        }
        HoldStick(world, StickToward(player->transform().position(), target));
        world.frame(kStep);
    }
    ReleaseStick(world);
    world.frame(kStep);  // the stick lets go
    return arrived || dist() <= tolerance;
}

inline bool SteerTo(eng::World& world, const eng::Transform& target, float tolerance = 0.15f, double maxSeconds = 10) {
    return SteerTo(world, target.position(), tolerance, maxSeconds);
}

// Counts PLAYER_STAY_TRIGGER raises per area object while it lives.
struct StayCounter {
    std::vector<std::pair<std::string, long>> raises;  // area name, frame
    eng::World* world;
    calleeSceneObj2Void handler;
    explicit StayCounter(eng::World& w) : world(&w) {
        handler = calleeSceneObj2Void([this](eng::GameObject* area) {
            raises.emplace_back(area ? area->name() : std::string(), world->time().frameCount);
        });
        MsgType::PLAYER_STAY_TRIGGER += handler;
    }
    ~StayCounter() { MsgType::PLAYER_STAY_TRIGGER -= handler; }
    int count() const { return static_cast<int>(raises.size()); }
};

// A test base: registered components, a fresh game, the shop's templates.
class ShopTest : public ::testing::Test {
protected:
    ShopTest() {
        RegisterComponents();
        FreshGame();
        WriteShopTemplates(assets);
        Unlock(MartBuilding::PRODUCT_TOMATO);
        Unlock(MartBuilding::SHELF_TOMATO);
    }
    ~ShopTest() override {
        MartSceneCounter::Stop();
        TimeManager::Reset();
    }
    // Builds the shop and runs until the scene manager's delayed start is done.
    Shop Start(const ShopSpec& spec = {}) {
        Shop s = BuildShop(world, spec);
        if (s.manager) {
            EXPECT_TRUE(RunUntil(world, [&] { return s.manager->inited; }, 1.0));
        }
        return s;
    }

    TempAssets assets;
    eng::World world;
};

}  // namespace marttest
