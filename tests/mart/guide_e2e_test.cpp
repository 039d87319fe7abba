// The tutorial guide in the whole game, from a fresh install: the boot opens the runner, scripted
// slides play its first map, and back in the shop a scripted player that knows nothing of the shop
// walks wherever the guide's arrow (or, without one, the pointer around the player) points, reading
// it from the game each frame and dragging the on-screen joystick. It takes the first steps in
// order, through the runner door and the second map's result window, to the tomato table, where it
// taps where the conversion window's hand shows and turns the crank with its finger. A restart in
// the middle resumes at the step reached. GUIDE_E2E_SHOTS=<folder> keeps a picture of each step.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "foundation/msg_type.h"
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
#include "platform/camera/camera.h"
#include "platform/consent/consent.h"
#include "platform/gui/gui.h"
#include "platform/input/input_script.h"
#include "platform/render/offscreen.h"
#include "platform/render/renderer.h"
#include "screens/MartConvertItemWindow.h"
#include "screens/ScreensLaterSteps.h"
#include "state/LangueModel.h"
#include "state/ParkourModel.h"
#include "ui/UIStacker.h"
#include "ui/UITool.h"
#include "ui/WinTool.h"
#include "ui/WindowManager.h"
#include "platform/bt/bt_tree_asset.h"
#include "platform/gui/gui_system.h"
#include "platform/gui/panel.h"
#include "platform/gui/stage.h"
#include "mart_test_support.h"
#include "../game_test_support.h"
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
                               GuideId::GUIDE_TAKE_MONEY_TWO,    GuideId::GUIDE_CONVERT,
                               GuideId::GUIDE_NEWBIE_FINISH};

using marttest::Json;

// Plays the shop as a newcomer would: looks where the guide shows, walks there around the shelves
// (the way the floor allows, as a person sees it), and stands still once there.
class Follower {
public:
    explicit Follower(eng::World& w) : world(w) {
        world.ensureSystem<eng::InputSystem>().setScreenSize(720, 1280);
    }
    eng::World& World() { return world; }
    // Runs before and after each frame (the hands on windows, what is measured).
    std::function<void()> beforeFrame, afterFrame;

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
        // A window over the shop takes the finger off the stick.
        const bool windowUp = WindowManager::GetWindow(WindowId::MART_CONVERT_ITEM) != nullptr;
        if (player && goal && !watching && !windowUp) {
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
        if (beforeFrame) beforeFrame();
        // The stand-ins answer the boot on their own threads, in real time.
        if (world.sceneName() == "Preload") std::this_thread::sleep_for(std::chrono::milliseconds(2));
        world.frame(kFrame);
        seconds += kFrame;
        if (afterFrame) afterFrame();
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

MartConvertItemWindow* ConvertWindow() {
    return dynamic_cast<MartConvertItemWindow*>(WindowManager::GetWindow(WindowId::MART_CONVERT_ITEM));
}

// The runner's slides, as a thumb plays a map: a swipe to start, a nudge to the left later.
constexpr const char* kSlides = R"([{"t": 0.3, "type": "pointerDown", "pos": [360, 900]},
                                   {"t": 0.4, "type": "pointerMove", "pos": [500, 900]},
                                   {"t": 0.6, "type": "pointerUp", "pos": [500, 900]},
                                   {"t": 5.0, "type": "key", "key": "Left", "action": "down"},
                                   {"t": 5.4, "type": "key", "key": "Left", "action": "up"}])";

// A player's session: the play time counted, what was paid for when, the finger on the conversion
// window (a tap where its hand shows, then circles on the operate area while the crank's hand
// shows), and a picture at each step when asked for.
class Session {
public:
    double totalSeconds = 0, shopSeconds = 0;
    double firstPaidShop = -1, firstPaidTotal = -1;
    int firstPaidId = 0;
    bool finishWindowSeen = false, manualTapped = false;
    bool leave = false;  // done at the table: the window's close button next
    int cansMade = 0;

    void Attach(Follower& f) {
        world = &f.World();
        attached = nullptr;  // a new world may sit where the last one was
        openFrames = 0;
        fingerDown = false;
        pendingUp.reset();
        f.beforeFrame = [this] { Hands(); };
        f.afterFrame = [this] { Count(); };
    }
    // A building unlocked: paid for when money went into a pad since the last unlock.
    void Unlocked(int id) {
        if (paidSinceUnlock > 0 && firstPaidShop < 0) {
            firstPaidShop = shopSeconds;
            firstPaidTotal = totalSeconds;
            firstPaidId = id;
        }
        std::printf("[guide e2e] building %d unlocked at %.1f s (shop %.1f s), %d paid\n", id, totalSeconds, shopSeconds,
                    paidSinceUnlock);
        paidSinceUnlock = 0;
    }
    void Shot(eng::World& w, const std::string& name) {
        const char* to = std::getenv("GUIDE_E2E_SHOTS");
        if (!to || !*to) return;
        if (!off) off = eng::Offscreen::create(720, 1280);
        if (!off) return;
        if (!renderer) renderer = eng::Renderer::create();
        if (!renderer) return;
        if (attached != &w) {
            w.ensureSystem<eng::gui::GuiSystem>().attach(*renderer);
            attached = &w;
        }
        renderer->render(w, off->target());
        off->writePng((std::filesystem::path(to) / (name + ".png")).string());
    }

private:
    void Hands() {
        eng::InputSystem& input = world->ensureSystem<eng::InputSystem>();
        eng::gui::Stage& stage = eng::gui::stageOf(*world);
        if (pendingUp) {
            input.pushPointerUp(*pendingUp);
            pendingUp.reset();
            return;
        }
        MartConvertItemWindow* w = ConvertWindow();
        auto* frame = w ? w->frame() : nullptr;
        if (!frame) {
            openFrames = 0;
            fingerDown = false;
            return;
        }
        cansMade = std::max(cansMade, w->manualConvertCompleteCount());
        if (fingerDown && leave) {
            input.pushPointerUp(centre);
            fingerDown = false;
            return;
        }
        if (fingerDown) {
            const float a = 0.25f * static_cast<float>(++fingerFrames);
            input.pushPointerMove(centre + eng::Vec2{150 * std::cos(a), 150 * std::sin(a)});
            if (fingerFrames >= 330 || w->currConvertStep() != MartConvertItemWindow::ConvertStep::CONVERTING) {
                input.pushPointerUp(centre);
                fingerDown = false;
            }
            return;
        }
        if (++openFrames == 40) Shot(*world, "07_convert_window");
        if (openFrames < 40 || openFrames % 20 != 0) return;  // its fade-in, then a look now and then
        const int page = frame->ctrlConvertOperateStep ? frame->ctrlConvertOperateStep->selectedIndex() : -1;
        eng::gui::Widget* hand = frame->imgGuide.get();
        const bool handShown = hand && hand->visible();
        if (!leave && page == 0 && handShown) {
            if (auto at = stage.screenCenter(*hand)) {
                input.pushPointerDown(*at);
                pendingUp = *at;
                manualTapped = true;
            }
        } else if (!leave && page == 1 && w->currConvertStep() == MartConvertItemWindow::ConvertStep::CONVERTING) {
            eng::gui::Widget* area = frame->imgOperateArea.get();
            auto c = area ? stage.screenCenter(*area) : std::nullopt;
            if (!c) return;
            if (cansMade == 0) Shot(*world, "08_crank");
            centre = *c;
            input.pushPointerDown(centre + eng::Vec2{150, 0});
            fingerDown = true;
            fingerFrames = 0;
        } else if (leave || page == 2 || (page == 0 && !handShown)) {
            // Done here (or nothing to make): the close button.
            if (eng::gui::Widget* close = stage.findByPath(page == 0 ? "btnClose" : "btnClose2"))
                if (auto at = stage.screenCenter(*close)) {
                    input.pushPointerDown(*at);
                    pendingUp = *at;
                }
        }
    }
    void Count() {
        totalSeconds += kFrame;
        if (world->sceneName() == "Idle") shopSeconds += kFrame;
        const int money = MartModel::inst().moneyCnt();
        if (money < lastMoney) paidSinceUnlock += lastMoney - money;
        lastMoney = money;
        if (WindowManager::IsOpened(WindowId::FINISH)) finishWindowSeen = true;
        size_t steps = 0;
        for (GuideId id : kFirstSteps) steps += GuideModel::inst().HasGuideFinish(id) ? 1 : 0;
        if (steps != shotSteps) {
            shotSteps = steps;
            std::printf("[guide e2e] %zu first steps done at %.1f s (shop %.1f s)\n", steps, totalSeconds, shopSeconds);
            Shot(*world, "step_" + std::to_string(steps));
        }
    }

    eng::World* world = nullptr;
    int openFrames = 0, fingerFrames = 0;
    bool fingerDown = false;
    eng::Vec2 centre{};
    std::optional<eng::Vec2> pendingUp;
    int lastMoney = 0, paidSinceUnlock = 0;
    size_t shotSteps = 0;
    std::unique_ptr<eng::Offscreen> off;
    std::unique_ptr<eng::Renderer> renderer;
    eng::World* attached = nullptr;
};

class GuideEndToEnd : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        registerAllComponents();
        eng::Resources::setRoot(MART_ASSETS);
        dir = std::filesystem::temp_directory_path() / ("guide_e2e_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        gametest::FreshGameInMemory(11);
        Open();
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
        WindowManager::Reset();
        WinTool::Reset();
        UITool::Reset();
        UIStacker::Reset();
        eng::gui::Packages::removeAll();
        LangueModel::inst().Reset();
    }
    // Boots the way the executable does: the loading window, then the scene the save's game mode
    // names (the runner on a fresh install).
    static void BootFromScratch(eng::World& world) {
        world.makeActive();
        addEngineSystems(world);
        eng::gui::stageOf(world).setScreenSize(720, 1280);
        eng::Camera::setScreenSize(720, 1280);
        world.ensureSystem<eng::InputSystem>().setScreenSize(720, 1280);
        ASSERT_TRUE(world.loadSceneNow("Preload"));
        eng::consent::Settings consent;
        consent.autoAnswer = true;
        eng::consent::Consent::configure(consent);
        ScreensLaterSteps::StartServices();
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
    // Plays the runner map just built with the slides and presses continue on the result window
    // once it shows; true when back in the shop.
    static bool PlayRunnerMap(Follower& f, eng::World& world, Session* s) {
        eng::InputSystem& input = world.ensureSystem<eng::InputSystem>();
        input.play(eng::InputScript::parse(kSlides, "slides"));
        double shownAt = -1, tappedAt = -1;
        const double until = f.seconds + 90;
        while (f.seconds < until) {
            if (world.sceneName() == "Idle" && GuideManager::inst()) return true;
            if (WindowManager::IsOpened(WindowId::FINISH)) {
                if (shownAt < 0) shownAt = f.seconds;
                if (f.seconds - shownAt > 1.5 && (tappedAt < 0 || f.seconds - tappedAt > 3)) {
                    s->Shot(world, "05b_result_window");
                    input.play(eng::InputScript::parse(R"([{"t": 0, "type": "tap", "target": "FINISH/btnEnterIdle"}])", "continue"));
                    tappedAt = f.seconds;
                }
            }
            f.Frame();
        }
        return false;
    }
};

TEST_F(GuideEndToEnd, ANewPlayerFromAFreshInstallPlaysTheFirstSessionThroughTheGuide) {
    Session s;
    calleeInt2Void onUnlock([&s](int id) { s.Unlocked(id); });
    MsgType::UNLOCK_BUILDING += onUnlock;
    {
        eng::World world;
        BootFromScratch(world);
        Follower f(world);
        s.Attach(f);
        // A fresh install opens the runner's first map; the slides play it to its end, and it comes
        // back to the shop by itself.
        ASSERT_TRUE(Play(f, [&] { return world.sceneName() == "StanckGame"; }, 20)) << world.sceneName();
        s.Shot(world, "01_runner_map1");
        ASSERT_TRUE(PlayRunnerMap(f, world, &s)) << "map 1 ends in the shop";
        EXPECT_FALSE(s.finishWindowSeen) << "the first map comes back without the result window";
        EXPECT_EQ(ParkourModel::inst().showMapId(), 2);
        for (int i = 0; i < 30; ++i) f.Frame();
        MartModel& mart = MartModel::inst();
        for (MartBuilding b : {MartBuilding::CHECKOUT_COUNTER, MartBuilding::PRODUCT_TOMATO, MartBuilding::SHELF_TOMATO})
            EXPECT_TRUE(mart.HasBuildingUnlock(b)) << EnumName(b);
        s.Shot(world, "02_shop_first");
        const bool tk = Play(f, [&] { return GuideModel::inst().HasGuideFinish(GuideId::GUIDE_TAKE_TOMATO); }, 420);
        s.Shot(world, "dbg_fail");
        ASSERT_TRUE(tk)
            << FinishedFirstSteps().size() << " steps done after " << f.seconds << " s, scene " << world.sceneName()
            << " scale " << world.time().timeScale << " player " << (MartPlayer::inst() != nullptr)
            << " shown " << f.Shown().has_value() << " windows " << WindowManager::IsOpened(WindowId::MART_SCENE);
        EXPECT_TRUE(InOrder());
        // The arrows are drawn by the interface over the world.
        GuideManager* g = GuideManager::inst();
        eng::GameObject* icon = world.find("GuideManager/GuideArrow/Icon", true);
        ASSERT_TRUE(icon);
        EXPECT_NE(MartWorldUI::WidgetOf(*icon), nullptr);
        EXPECT_TRUE(g->_objGuideArrow->activeSelf()) << "points at the tomato stand now";
        s.Shot(world, "03_tomatoes_taken");
        f.LetGo();
    }

    // A restart in the middle: the shop opens and the guide picks up at the step reached.
    Open();
    {
        eng::World world;
        BootFromScratch(world);
        Follower f(world);
        s.Attach(f);
        ASSERT_TRUE(Play(f, [&] { return world.sceneName() == "Idle" && GuideManager::inst() && f.Shown(); }, 20));
        GuideModel& guide = GuideModel::inst();
        EXPECT_TRUE(guide.HasGuideFinish(GuideId::GUIDE_TAKE_TOMATO));
        EXPECT_FALSE(guide.HasGuideFinish(GuideId::GUIDE_PUSH_TOMATO));
        for (int i = 0; i < 30; ++i) f.Frame();
        eng::GameObject* standArea = world.find("Buildings/Slot_201/Building_201/ProductArea", true);
        ASSERT_TRUE(standArea);
        const std::optional<eng::Vec3> shown = f.Shown();
        ASSERT_TRUE(shown);
        EXPECT_LT((*shown - standArea->transform().position()).length(), 0.01f) << "the stand, where the tomatoes go";
        s.Shot(world, "04_after_restart");

        ASSERT_TRUE(Play(f, [&] { return world.sceneName() == "StanckGame"; }, 420)) << FinishedFirstSteps().size() << " steps done";
        EXPECT_TRUE(guide.HasGuideFinish(GuideId::GUIDE_GO_PARKOUR));
        EXPECT_TRUE(InOrder());
        s.Shot(world, "05_runner_map2");
        // Map 2 ends in the result window; its continue leads back to the shop.
        ASSERT_TRUE(PlayRunnerMap(f, world, &s)) << "map 2 ends in the shop";
        EXPECT_TRUE(s.finishWindowSeen);
        EXPECT_EQ(ParkourModel::inst().showMapId(), 3);

        // The money again, the tomato table bought, tomatoes brought to it, and at the table's
        // operator spot the conversion window: made by hand, with the finger turning the crank.
        ASSERT_TRUE(Play(f, [&] { return GuideModel::inst().HasGuideFinish(GuideId::GUIDE_TAKE_MONEY_TWO); }, 300));
        EXPECT_TRUE(InOrder());
        s.Shot(world, "06_money_two");
        ASSERT_TRUE(Play(f, [&] { return GuideModel::inst().HasGuideFinish(GuideId::GUIDE_NEWBIE_FINISH); }, 300))
            << "converted " << s.cansMade << ", window " << (ConvertWindow() != nullptr) << ", table "
            << MartModel::inst().HasBuildingUnlock(MartBuilding::PRODUCT_CANNED_TOMATO);
        EXPECT_TRUE(GuideModel::inst().HasGuideFinish(GuideId::GUIDE_CONVERT));
        EXPECT_TRUE(InOrder());
        EXPECT_TRUE(s.manualTapped) << "the hand's tap started the conversion";
        EXPECT_GT(s.cansMade, 0) << "the crank made cans";
        s.leave = true;
        for (int i = 0; i < 180 && ConvertWindow(); ++i) f.Frame();
        EXPECT_EQ(ConvertWindow(), nullptr) << "its close button closes the window";
        s.Shot(world, "09_first_steps_done");
        f.LetGo();
    }
    MsgType::UNLOCK_BUILDING -= onUnlock;
    ASSERT_GE(s.firstPaidShop, 0) << "a paid unlock";
    std::printf("[guide e2e] first paid unlock (building %d) after %.1f s in the shop, %.1f s of play in all; "
                "the session ends after %.1f s in the shop, %.1f s in all\n",
                s.firstPaidId, s.firstPaidShop, s.firstPaidTotal, s.shopSeconds, s.totalSeconds);
    EXPECT_LT(s.firstPaidShop, 180.0) << "the first bought building within three minutes of shop play";
}

}  // namespace

namespace {

// The tasks that read the shop's tables, queue, customers and truck, in tiny trees run in the real
// shop (first steps done, so the guide's own tree only hints).
class GuideShopTasks : public GuideEndToEnd {
protected:
    void SetUp() override {
        GuideEndToEnd::SetUp();
        // A fresh shop, as the first won run leaves it: the shop's mode, runner map 2.
        eng::Prefs::instance().setInt("cur_game_mode", 2);
        eng::Prefs::instance().setInt("kp_ShowMapId", 2);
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
// tomato is on the stand, in a hand or on the truck with a porter to unload it; the checkout is ready only for a queued customer.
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
        // A new shop has no porter: the truck's boxes stay there (the first run's reward).
        {"tomato boxes on the truck, nobody to unload them", [&] { clearStand(); GameTool::AddTruckItemCnt(MartItem::TOMATO, 1); }, true},
        {"tomato boxes on the truck and a porter", [&] { ASSERT_TRUE(scene->GeneratePorter(0)); }, false},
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
