// The tutorial guide in the whole game, from a fresh save in the shop: a scripted player that knows
// nothing of the shop walks wherever the guide's arrow (or, without one, the pointer around the
// player) points, reading it from the game each frame and dragging the on-screen joystick, and so
// takes the first steps in order up to the runner door. A restart in the middle resumes at the step
// reached. Back from a won run it takes the money again and brings tomatoes to the tomato table,
// where the guide points at the table's operator spot; what the conversion window does there then
// ends the first steps.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "foundation/time_manager.h"
#include "foundation/follow_player.h"
#include "mart/ConvertTableControl.h"
#include "mart/GameTool.h"
#include "mart/MartLaterSteps.h"
#include "mart/GamePackageBase.h"
#include "mart/GuideManager.h"
#include "mart/GuideTasks.h"
#include "mart/MartCustomer.h"
#include "mart/MartSceneManager.h"
#include "mart/ShelfControl.h"
#include "platform/bt/behaviour_tree.h"
#include "platform/bt/bt_tree_asset.h"
#include "platform/gui/gui_system.h"
#include "platform/gui/panel.h"
#include "platform/gui/stage.h"
#include "mart_test_support.h"
#include "mart/GuideModel.h"
#include "mart/MartPlayer.h"
#include "mart/MartSceneCounter.h"
#include "mart/MartWorldUI.h"
#include "mart/PlayerGuidePointer.h"
#include "app/register_game.h"
#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/path/path.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "state/GameCounter.h"
#include "state/MartModel.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr eng::Vec2 kStickAt{360, 1050};  // where the thumb rests, pixels from the top-left
constexpr float kDragPixels = 100;

const GuideId kFirstSteps[] = {GuideId::GUIDE_TAKE_MONEY,        GuideId::GUIDE_UNLOCK_TOMATO_PRODUCT,
                               GuideId::GUIDE_CHECKOUT,          GuideId::GUIDE_UNLOCK_TOMATO_SHELF,
                               GuideId::GUIDE_TAKE_TOMATO,       GuideId::GUIDE_PUSH_TOMATO,
                               GuideId::GUIDE_CHECKOUT_AGAIN,    GuideId::GUIDE_GO_PARKOUR,
                               GuideId::GUIDE_TAKE_MONEY_TWO};

using marttest::Json;

// Plays the shop as a newcomer would: looks where the guide shows, walks there around the shelves
// (the way the floor allows, as a person sees it), and stands still once there.
class Follower {
public:
    explicit Follower(eng::World& w) : world(w) {
        world.ensureSystem<eng::InputSystem>().setScreenSize(720, 1280);
    }

    // Where the guide points now: the arrow when shown, else the pointer's target while its arrow
    // shows; none when the guide shows nothing.
    std::optional<eng::Vec3> Shown() const {
        GuideManager* g = GuideManager::inst();
        if (!g) return std::nullopt;
        if (eng::GameObject* arrow = g->_objGuideArrow.get(); arrow && arrow->activeInHierarchy())
            return arrow->transform().position();
        if (PlayerGuidePointer* p = g->_pointer.get(); p && p->arrowShown()) return p->target();
        return std::nullopt;
    }

    void Frame() {
        eng::InputSystem& input = world.ensureSystem<eng::InputSystem>();
        MartPlayer* player = MartPlayer::inst();
        std::optional<eng::Vec3> goal = Shown();
        std::optional<eng::Vec2> dir;
        // While the camera shows something else the player watches, thumb off the screen.
        MartSceneManager* scene = MartSceneManager::inst();
        FollowPlayer* rig = scene ? scene->cameraFollow.get() : nullptr;
        const bool watching = rig && player && rig->GetTarget() != &player->transform();
        if (player && goal && !watching) {
            const eng::Vec3 at = player->transform().position();
            if (std::hypot(goal->x - at.x, goal->z - at.z) > 0.35f) dir = Heading(at, *goal);
        }
        // A stick that does not answer (touched while it was hidden) gets a fresh touch.
        if (dir && down && player) {
            const eng::Vec3 at = player->transform().position();
            if ((at - heldFrom).length() > 0.05f) {
                heldFrom = at;
                stillFrames = 0;
            } else if (++stillFrames > 30) {
                input.pushPointerUp(kStickAt);
                down = false;
                dir.reset();
            }
        }
        if (dir) {
            if (!down) {
                input.pushPointerDown(kStickAt);
                down = true;
                stillFrames = 0;
                heldFrom = player->transform().position();
            }
            input.pushPointerMove(kStickAt + eng::Vec2{dir->x, -dir->y} * kDragPixels);
        } else if (down) {
            input.pushPointerUp(kStickAt);
            down = false;
        }
        world.frame(kFrame);
        seconds += kFrame;
    }

    void LetGo() {
        if (down) world.ensureSystem<eng::InputSystem>().pushPointerUp(kStickAt);
        down = false;
        world.frame(kFrame);
    }

    double seconds = 0;

private:
    // The way on the floor's walking grid, re-planned every half second, towards its next corner.
    eng::Vec2 Heading(eng::Vec3 at, eng::Vec3 goal) {
        eng::GameObject* grid = world.find("PathFinder", true);
        eng::PathGrid* pg = grid ? grid->getComponent<eng::PathGrid>() : nullptr;
        if (pg && (seconds >= replanAt || (goal - plannedFor).length() > 0.1f)) {
            path = pg->findPath({at, goal, true}).points;
            plannedFor = goal;
            replanAt = seconds + 0.5;
        }
        eng::Vec3 next = goal;
        for (const eng::Vec3& p : path)
            if (std::hypot(p.x - at.x, p.z - at.z) > 0.4f) {
                next = p;
                break;
            }
        // Corners already passed drop off the front.
        while (path.size() > 1 && std::hypot(path.front().x - at.x, path.front().z - at.z) <= 0.4f)
            path.erase(path.begin());
        return eng::Vec2{next.x - at.x, next.z - at.z}.normalized();
    }

    eng::World& world;
    bool down = false;
    eng::Vec3 heldFrom{};
    int stillFrames = 0;
    std::vector<eng::Vec3> path;
    eng::Vec3 plannedFor{1e9f, 0, 0};
    double replanAt = 0;
};

std::vector<GuideId> FinishedFirstSteps() {
    std::vector<GuideId> out;
    for (GuideId id : kFirstSteps)
        if (GuideModel::inst().HasGuideFinish(id)) out.push_back(id);
    return out;
}

// The first steps finished so far are the first n of the list, none skipped.
::testing::AssertionResult InOrder() {
    bool gap = false;
    for (GuideId id : kFirstSteps) {
        const bool done = GuideModel::inst().HasGuideFinish(id);
        if (done && gap) return ::testing::AssertionFailure() << GuideIdName(id) << " finished before an earlier step";
        if (!done) gap = true;
    }
    return ::testing::AssertionSuccess();
}

class GuideEndToEnd : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        registerAllComponents();
        eng::Resources::setRoot(MART_ASSETS);
        dir = std::filesystem::temp_directory_path() / ("guide_e2e_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Open();
        // A fresh shop, as the first won run leaves it: the shop's mode, runner map 2.
        eng::Prefs::instance().setInt("cur_game_mode", 2);
        eng::Prefs::instance().setInt("kp_ShowMapId", 2);
        eng::Random::shared().seed(11);
    }
    void TearDown() override {
        Reset();
        eng::Prefs::instance().openMemory();
        std::filesystem::remove_all(dir);
    }
    void Open() {
        ASSERT_TRUE(eng::Prefs::instance().openFile((dir / "prefs.db").string()));
        Reset();
    }
    static void Reset() {
        MartSceneCounter::Stop();
        GameCounter::Reset();
        TimeManager::Reset();
    }
    // Boots the way the executable does into the shop.
    static void Boot(eng::World& world) {
        world.makeActive();
        addEngineSystems(world);
        ASSERT_TRUE(world.loadSceneNow("Preload"));
        world.frame(kFrame);
        world.loadScene("Idle");
        for (int i = 0; i < 60; ++i) world.frame(kFrame);
        ASSERT_EQ(world.sceneName(), "Idle");
        ASSERT_NE(GuideManager::inst(), nullptr);
    }
    // Follows the guide until `done` or `limit` seconds of play.
    static bool Play(Follower& f, const std::function<bool()>& done, double limit) {
        const double until = f.seconds + limit;
        while (f.seconds < until) {
            if (done()) return true;
            f.Frame();
        }
        return done();
    }
};

TEST_F(GuideEndToEnd, ANewPlayerFollowingTheGuideTakesTheFirstStepsInOrder) {
    {
        eng::World world;
        Boot(world);
        Follower f(world);
        MartModel& mart = MartModel::inst();
        // The free counter, tomato stand, tomato shelf and runner door open by themselves.
        for (MartBuilding b : {MartBuilding::CHECKOUT_COUNTER, MartBuilding::PRODUCT_TOMATO, MartBuilding::SHELF_TOMATO})
            EXPECT_TRUE(mart.HasBuildingUnlock(b)) << EnumName(b);
        ASSERT_TRUE(Play(f, [&] { return GuideModel::inst().HasGuideFinish(GuideId::GUIDE_TAKE_TOMATO); }, 420)) << FinishedFirstSteps().size() << " steps done";
        EXPECT_TRUE(InOrder());
        EXPECT_GT(f.seconds, 0);
        // The arrows are drawn by the interface over the world.
        GuideManager* g = GuideManager::inst();
        eng::GameObject* icon = world.find("GuideManager/GuideArrow/Icon", true);
        ASSERT_TRUE(icon);
        EXPECT_NE(MartWorldUI::WidgetOf(*icon), nullptr);
        EXPECT_TRUE(g->_objGuideArrow->activeSelf()) << "points at the tomato stand now";
        std::printf("[guide e2e] tomatoes taken from the shelf after %.1f s of play\n", f.seconds);
        f.LetGo();
    }

    // A restart in the middle: the guide picks up at the step reached.
    Open();
    {
        eng::World world;
        Boot(world);
        GuideModel& guide = GuideModel::inst();
        EXPECT_TRUE(guide.HasGuideFinish(GuideId::GUIDE_TAKE_TOMATO));
        EXPECT_FALSE(guide.HasGuideFinish(GuideId::GUIDE_PUSH_TOMATO));
        Follower f(world);
        for (int i = 0; i < 30; ++i) f.Frame();
        eng::GameObject* standArea = world.find("Buildings/Slot_201/Building_201/ProductArea", true);
        ASSERT_TRUE(standArea);
        const std::optional<eng::Vec3> shown = f.Shown();
        ASSERT_TRUE(shown);
        EXPECT_LT((*shown - standArea->transform().position()).length(), 0.01f) << "the stand, where the tomatoes go";

        bool runnerLoaded = false;
        ASSERT_TRUE(Play(f, [&] {
            runnerLoaded = runnerLoaded || world.sceneName() == "StanckGame";
            return runnerLoaded;
        }, 420)) << FinishedFirstSteps().size() << " steps done";
        EXPECT_TRUE(guide.HasGuideFinish(GuideId::GUIDE_GO_PARKOUR));
        EXPECT_TRUE(InOrder());
        std::printf("[guide e2e] after the restart, at the runner door after %.1f s\n", f.seconds);
    }

    // Back in the shop after the run is won (map 3): the money again, then tomatoes onto the tomato table; the guide
    // then points at the table's operator spot, where the conversion window takes over.
    Open();
    eng::Prefs::instance().setInt("cur_game_mode", 2);
    eng::Prefs::instance().setInt("kp_ShowMapId", 3);
    {
        eng::World world;
        Boot(world);
        Follower f(world);
        MartModel& mart = MartModel::inst();
        ASSERT_TRUE(Play(f, [&] { return GuideModel::inst().HasGuideFinish(GuideId::GUIDE_TAKE_MONEY_TWO); }, 300));
        EXPECT_TRUE(InOrder());
        eng::GameObject* spot = world.find("Buildings/Slot_204/Building_204/PlayerPos", true);
        ASSERT_TRUE(spot);
        double tableAt = -1;
        ASSERT_TRUE(Play(f, [&] {
            if (tableAt < 0 && mart.HasBuildingUnlock(MartBuilding::PRODUCT_CANNED_TOMATO)) tableAt = f.seconds;
            const std::optional<eng::Vec3> at = f.Shown();
            return mart.HasBuildingUnlock(MartBuilding::PRODUCT_CANNED_TOMATO) && at &&
                   (*at - spot->transform().position()).length() < 0.01f;
        }, 300)) << "the guide leads to the tomato table with tomatoes";
        EXPECT_FALSE(GuideModel::inst().HasGuideFinish(GuideId::GUIDE_CONVERT));
        std::printf("[guide e2e] back from the run: tomato table bought after %.1f s, tomatoes on it after %.1f s\n", tableAt,
                    f.seconds);
        EXPECT_LT(tableAt, 180.0) << "the first bought building within three minutes of coming back";
        f.LetGo();

        // What the conversion window does at the spot (it comes in its own piece): while open it holds
        // the table's product as the one under way, and the products made go onto the table's stand.
        // With both the guide's first steps end.
        ShelfControl* table = ShelfControl::GetShelfControl(MartBuilding::PRODUCT_CANNED_TOMATO);
        ConvertTableControl* control = table ? table->gameObject().getComponent<ConvertTableControl>() : nullptr;
        ASSERT_TRUE(control);
        mart.convertOperatingItem = MartItem::CANNED_TOMATO;
        for (int i = 0; i < 30; ++i) f.Frame();
        EXPECT_FALSE(GuideModel::inst().HasGuideFinish(GuideId::GUIDE_CONVERT)) << "nothing made yet";
        control->AddConvertItem(1);
        ASSERT_TRUE(Play(f, [&] { return GuideModel::inst().HasGuideFinish(GuideId::GUIDE_NEWBIE_FINISH); }, 5));
        EXPECT_TRUE(GuideModel::inst().HasGuideFinish(GuideId::GUIDE_CONVERT));
        mart.convertOperatingItem = MartItem::NONE;
    }
}

}  // namespace

namespace {

// The tasks that read the shop's tables, queue, customers and truck, in tiny trees run in the real
// shop (first steps done, so the guide's own tree only hints).
class GuideShopTasks : public GuideEndToEnd {
protected:
    void SetUp() override {
        GuideEndToEnd::SetUp();
        MartModel& model = MartModel::inst();
        model.LoadUpgradeData();
        model.LoadData();
        marttest::Unlock(MartBuilding::PRODUCT_CANNED_TOMATO);
        model.SaveBuildings();
        eng::Prefs::instance().setString("finish_guides", "[1,2,3,4,5,6,7,8,9,10,110,201]");
        eng::Prefs::instance().setString("finish_unlockbuilding_guides", "[2]");
    }
    // Runs `node` once in a tree of its own; its result, and the tree for its variables.
    eng::TaskStatus Run(eng::World& world, const Json& node, const Json& vars = Json::object()) {
        std::string error;
        auto asset = eng::BtTreeAsset::parse(Json{{"variables", vars}, {"root", node}}, "GuideShopTask", &error);
        EXPECT_TRUE(asset) << error;
        if (!asset) return eng::TaskStatus::Failure;
        if (!host) host = world.createObject("TaskHost");
        auto* bt = host->getComponent<eng::BehaviourTree>();
        if (!bt) bt = host->addComponent<eng::BehaviourTree>();
        bt->startWhenEnabled_ = false;
        bt->setTree(asset);
        bt->start();
        bt->tick();
        tree = bt;
        return bt->lastResult();
    }
    eng::GameObject* host = nullptr;
    eng::BehaviourTree* tree = nullptr;
};

int goodsOn(MartBuilding b, bool raw) {
    ShelfControl* s = ShelfControl::GetShelfControl(b);
    GamePackageBase* p = s ? (raw ? s->matPackage.get() : s->salePackage.get()) : nullptr;
    return p ? p->GetItemCnt() : 0;
}

void put(MartBuilding b, bool raw, MartItem item) {
    ShelfControl* s = ShelfControl::GetShelfControl(b);
    GamePackageBase* p = s ? (raw ? s->matPackage.get() : s->salePackage.get()) : nullptr;
    ASSERT_TRUE(p);
    eng::Transform* made = GameTool::CreateItemObject(item);
    ASSERT_TRUE(made);
    ASSERT_GE(p->Push(made, PushStyle::NONE), 0);
}

}  // namespace

TEST_F(GuideShopTasks, TablesTruckAndInterface) {
    eng::World world;
    Boot(world);
    MartSceneManager::inst()->createCustomerTime = 1e12;
    const Json vars = {{"b", "SharedBuildingId"}, {"t", "Transform"}};
    const Json canConvert = {{"type", "HasCanConvertItem"}, {"buildId", {{"var", "b"}}}, {"buildTrans", {{"var", "t"}}}};
    const Json converted = {{"type", "HasConvertedItem"}};
    ASSERT_EQ(goodsOn(MartBuilding::PRODUCT_CANNED_TOMATO, true), 0);
    EXPECT_EQ(Run(world, canConvert, vars), eng::TaskStatus::Failure) << "no raw goods on any table";
    EXPECT_EQ(Run(world, converted), eng::TaskStatus::Failure);
    put(MartBuilding::PRODUCT_CANNED_TOMATO, true, MartItem::TOMATO);
    EXPECT_EQ(Run(world, canConvert, vars), eng::TaskStatus::Success);
    EXPECT_EQ(tree->getVariable<MartBuilding>("b"), MartBuilding::PRODUCT_CANNED_TOMATO);
    eng::GameObject* spot = world.find("Buildings/Slot_204/Building_204/PlayerPos", true);
    ASSERT_TRUE(spot);
    EXPECT_EQ(tree->getVariable<eng::Handle<eng::Transform>>("t").get(), &spot->transform());
    EXPECT_EQ(Run(world, converted), eng::TaskStatus::Failure) << "raw goods are not products";
    put(MartBuilding::PRODUCT_CANNED_TOMATO, false, MartItem::CANNED_TOMATO);
    EXPECT_EQ(Run(world, converted), eng::TaskStatus::Success);

    const int tomatoes = GameTool::GetTruckMartItemCnt(MartItem::TOMATO);
    const int eggs = GameTool::GetTruckMartItemCnt(MartItem::EGG);
    Run(world, {{"type", "AddItemToTruck"}, {"lstItems", Json::array()}});
    EXPECT_EQ(GameTool::GetTruckMartItemCnt(MartItem::TOMATO), tomatoes);
    Run(world, {{"type", "AddItemToTruck"}, {"lstItems", {{{"itemId", 1}, {"cnt", 2}}, {{"itemId", 2}, {"cnt", 1}}}}});
    EXPECT_EQ(GameTool::GetTruckMartItemCnt(MartItem::TOMATO), tomatoes + 2);
    EXPECT_EQ(GameTool::GetTruckMartItemCnt(MartItem::EGG), eggs + 1);
    EXPECT_NE(eng::Prefs::instance().getString("truck_box_info"), "") << "saved";

    eng::gui::Panel& root = eng::gui::stageOf(world).root();
    Run(world, {{"type", "ChangeUIVisible"}, {"uiVisible", false}});
    EXPECT_FALSE(root.visible());
    Run(world, {{"type", "ChangeUIVisible"}, {"uiVisible", true}});
    EXPECT_TRUE(root.visible());
}

// Whether anyone can get on with their shopping: a customer waiting for tomatoes is stuck while no
// tomato is on the stand, on the truck or in a hand; the checkout is ready only for a queued customer.
TEST_F(GuideShopTasks, CustomersWithNothingToDoAndTheCheckoutQueue) {
    eng::World world;
    Boot(world);
    EXPECT_EQ(Run(world, {{"type", "CheckCustomerReadyForCheckout"}}), eng::TaskStatus::Failure) << "nobody in line";
    MartSceneManager* scene = MartSceneManager::inst();
    ShelfControl* stand = ShelfControl::GetShelfControl(MartBuilding::PRODUCT_TOMATO);
    ASSERT_TRUE(stand && stand->salePackage);
    auto clearStand = [&] {
        while (eng::Transform* t = stand->salePackage->PopBack()) world.destroy(&t->gameObject());
    };
    MartCustomer* customer = nullptr;
    put(MartBuilding::PRODUCT_TOMATO, false, MartItem::TOMATO);  // customers come for goods on sale
    for (int i = 0; i < 60 * 90 && !customer; ++i) {
        world.frame(kFrame);
        for (int c = 0; c < scene->customers->childCount(); ++c)
            if (MartCustomer* m = MartCustomer::Of(scene->customers->child(c)->gameObject()))
                if (CustomWishItem* w = m->GetCurWish(); w && w->itemId == static_cast<int>(MartItem::TOMATO)) customer = m;
    }
    ASSERT_TRUE(customer) << "a customer came for tomatoes";
    scene->createCustomerTime = 1e12;
    clearStand();
    while (GameTool::GetTruckMartItemCnt(MartItem::TOMATO) > 0) GameTool::ClearTruckItem(MartItem::TOMATO);
    const struct {
        const char* what;
        std::function<void()> arrange;
        bool stuck;
    } cases[] = {
        {"no tomato anywhere", [] {}, true},
        {"tomatoes on the stand", [&] { put(MartBuilding::PRODUCT_TOMATO, false, MartItem::TOMATO); }, false},
        {"tomato boxes on the truck", [&] { clearStand(); GameTool::AddTruckItemCnt(MartItem::TOMATO, 1); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        EXPECT_EQ(CheckCustomerNothingToDo::NothingToDo(), c.stuck);
        EXPECT_EQ(Run(world, {{"type", "CheckCustomerNothingToDo"}}), c.stuck ? eng::TaskStatus::Success : eng::TaskStatus::Failure);
    }
    // Between looks the last answer stands: the truck's box makes progress, then it is gone.
    EXPECT_EQ(Run(world, {{"type", "CheckCustomerNothingToDo"}, {"updateIntv", 1000}}), eng::TaskStatus::Failure);
    GameTool::ClearTruckItem(MartItem::TOMATO);
    ASSERT_TRUE(CheckCustomerNothingToDo::NothingToDo());
    tree->start();
    tree->tick();
    EXPECT_EQ(tree->lastResult(), eng::TaskStatus::Failure) << "not looked at again yet";
}

// The shop's own guide tree past the first steps: a pad the balance covers is shown, the camera
// visits it once, and the hint ends when the pad is paid; a flight asked for by the new map part
// goes there and back with its two events once each.
TEST_F(GuideShopTasks, TheShopsTreeHintsAnAffordablePadAndFliesTheCameraForTheNewMap) {
    eng::World world;
    Boot(world);
    MartSceneManager* scene = MartSceneManager::inst();
    scene->createCustomerTime = 1e12;
    FollowPlayer* rig = scene->cameraFollow.get();
    MartPlayer* player = MartPlayer::inst();
    ASSERT_TRUE(rig && player);
    GuideManager* g = GuideManager::inst();
    eng::GameObject* pad = world.find("Buildings/Slot_202/Pad_202", true);
    ASSERT_TRUE(pad);
    MartModel::inst().setMoneyCnt(60);  // the egg stand costs 56
    bool visited = false;
    auto arrowOnPad = [&] {
        visited = visited || rig->GetTarget() != &player->transform();
        eng::GameObject* arrow = g->_objGuideArrow.get();
        return arrow->activeInHierarchy() && (arrow->transform().position() - pad->transform().position()).length() < 0.01f &&
               rig->GetTarget() == &player->transform() && GuideModel::inst().HasUnlockBuildGuideFinish(MartBuilding::PRODUCT_EGG);
    };
    for (int i = 0; i < 60 * 10 && !arrowOnPad(); ++i) world.frame(kFrame);
    ASSERT_TRUE(arrowOnPad()) << "the egg stand's pad is shown";
    EXPECT_TRUE(visited) << "the camera went to look at it first";
    EXPECT_EQ(eng::Prefs::instance().getString("finish_unlockbuilding_guides"), "[2,202]");
    MartModel::inst().setMoneyCnt(10);  // spent elsewhere: the hint ends
    for (int i = 0; i < 60; ++i) world.frame(kFrame);
    EXPECT_FALSE(g->_objGuideArrow->activeInHierarchy());

    int stays = 0, backs = 0;
    eng::GameObject* map = world.find("Buildings/Slot_110/Building_110", true);
    ASSERT_TRUE(map);
    ASSERT_TRUE(MartLaterSteps::GuideFlyCameraTo(map->transform(), calleeVoid([&] { ++stays; }), calleeVoid([&] { ++backs; })));
    for (int i = 0; i < 60 * 10 && backs == 0; ++i) world.frame(kFrame);
    EXPECT_EQ(stays, 1);
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(rig->GetTarget(), &player->transform());
    for (int i = 0; i < 120; ++i) world.frame(kFrame);
    EXPECT_EQ(stays + backs, 2) << "once each";
}
