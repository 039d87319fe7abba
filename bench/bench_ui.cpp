// The interface's cost: one UI frame (update with layout, world-widget projection, draw list, and
// its GL submission when an offscreen context exists) of the heads-up display and 40 world-space
// widgets; and the whole shop frame with every UI piece on, rendered at 720 x 1280.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>
#include <chrono>
#include <cmath>
#include <thread>

#include "foundation/time_manager.h"
#include "mart/MartSceneCounter.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/input/input_system.h"
#include "platform/consent/consent.h"
#include "platform/prefs/prefs.h"
#include "screens/ScreensLaterSteps.h"
#include "platform/render/offscreen.h"
#include "platform/render/renderer.h"
#include "platform/resources/resources.h"
#include "app/register_game.h"
#include "state/GameCounter.h"
#include "state/MartModel.h"
#include "ui/Gears/GearsBinder.h"
#include "ui/MartScene/MartSceneBinder.h"
#include "ui/UITool.h"
#include "ui/WinTool.h"
#include "ui/WindowManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
namespace MS = UI::MartScene;

// The raw pointers refer to objects reached through world's stage, so they are usable only while
// world lives. Returning the struct by value moves the unique_ptr but leaves the World at the same
// heap address, so they survive the move.
struct UiScene {
    std::unique_ptr<eng::World> world;
    eng::gui::Stage* stage = nullptr;
    MS::UIMartSceneFrame* hud = nullptr;
    std::vector<eng::gui::Label*> texts;
};

// Google Benchmark may call a benchmark function several times while it settles on an iteration
// count, so this setup must give the same scene on a repeat call. That is why the packages and
// UITool are cleared before a new world is made.
UiScene makeUiScene() {
    eng::Log::setPrintEnabled(false);
    registerAllComponents();
    eng::Resources::setRoot(MART_ASSETS);
    eng::gui::Packages::removeAll();
    UITool::Reset();
    UiScene s;
    s.world = std::make_unique<eng::World>();
    s.world->makeActive();
    eng::Camera::setScreenSize(720, 1280);
    s.world->ensureSystem<eng::InputSystem>().setScreenSize(720, 1280);
    s.stage = &eng::gui::stageOf(*s.world);
    s.stage->setScreenSize(720, 1280);
    UI::Gears::GearsBinder::BindAll();
    MS::MartSceneBinder::BindAll();
    for (const char* p : {"Gears", "MartScene"}) UITool::LoadUIPackage(p, true);
    eng::Json scene = {{"name", "Bench"},
                       {"objects",
                        {{{"name", "Cam"}, {"tag", "MainCamera"}, {"position", {0, 18, -14}}, {"rotation", {52, 0, 0}},
                          {"components", {{{"type", "Camera"}}}}},
                         {{"name", "Panel"}, {"components", {{{"type", "WorldPanel"}, {"scale", 0.025}}}}}}}};
    s.world->loadSceneData(scene, "bench");
    s.world->frame(kFrame);
    s.hud = dynamic_cast<MS::UIMartSceneFrame*>(eng::gui::Packages::create(*s.stage, "MartScene", "MartSceneFrame"));
    s.stage->root().addChild(s.hud);
    s.texts.push_back(dynamic_cast<UI::Gears::UICurrencyCom*>(s.hud->comMoney.get())->txtCurrency.get());
    auto* panel = s.world->find("Panel")->getComponent<eng::gui::WorldPanel>();
    const char* kinds[] = {"MartFloorCntFrame", "MartItemWishFrame", "MartUnlockProcessFrame", "MartOpProgressFrame"};
    // Ten widgets of each of the four kinds, because i % 4 cycles through the names.
    for (int i = 0; i < 40; ++i) {
        eng::gui::Widget* w = eng::gui::Packages::create(*s.stage, "MartScene", kinds[i % 4]);
        w->setPivot(0.5f, 0.5f, true);
        // The widgets form a grid of 8 columns, 2.2 apart in x, and 5 rows, 3 apart in z, all at
        // height 2. For i = 13 the column is 5 and the row 1, so the world point is (3, 2, -1). It
        // is converted to the panel's local space because the widget becomes a child of the
        // panel's root.
        eng::Vec3 l = panel->worldToLocal({-8.0f + (i % 8) * 2.2f, 2.0f, -4.0f + (i / 8) * 3.0f});
        w->setPosition(l.x, l.y);
        w->setZ(l.z);
        panel->root()->addChild(w);
        // The casts sort the widgets by kind, and the progress frames match none of them. With the
        // money label added above, texts ends up with 31 labels: 1 + 3 * 10.
        if (auto* f = dynamic_cast<MS::UIMartFloorCntFrame*>(w)) s.texts.push_back(f->comCnt->txtMsg.get());
        if (auto* f = dynamic_cast<MS::UIMartItemWishFrame*>(w)) s.texts.push_back(f->comItem->txtCnt.get());
        if (auto* f = dynamic_cast<MS::UIMartUnlockProcessFrame*>(w)) {
            f->setScale(0.3f, 0.3f);
            s.texts.push_back(f->txtMoney.get());
        }
    }
    return s;
}

// What a busy frame changes: every counter's text.
void churn(UiScene& s, long frame) {
    // Adding the index gives neighbouring labels different numbers, and the modulus keeps them
    // between 0 and 996. Frame 1000 sets label 5 to "x8", since 1005 % 997 = 8. A label's value
    // differs from one frame to the next, so setText receives new text on each pass.
    for (size_t i = 0; i < s.texts.size(); ++i) s.texts[i]->setText("x" + std::to_string((frame + static_cast<long>(i)) % 997));
}

void BM_UiFrameHudAnd40WorldWidgets(benchmark::State& state) {
    UiScene s = makeUiScene();
    auto* gui = s.world->system<eng::gui::GuiSystem>();
    auto off = eng::Offscreen::create(720, 1280);
    long frame = 0;
    for (auto _ : state) {
        churn(s, frame++);
        // The GUI system is driven directly instead of through World::frame, so the other systems'
        // work stays out of the measurement. The text changes above are inside the timed loop and
        // do count.
        gui->onAfterLateUpdate();  // update, layout, projection
        if (off) gui->drawOverlay(720, 1280);  // draw list and GL submission
        else s.stage->buildDrawList(const_cast<eng::gui::DrawList&>(gui->lastDrawList()));
    }
    // Tells which branch was timed: results with gl = 0 lack the submission cost and can't be
    // compared with those at gl = 1.
    state.counters["gl"] = off ? 1 : 0;
    state.counters["widgets"] = static_cast<double>(s.stage->widgetCount());
}
BENCHMARK(BM_UiFrameHudAnd40WorldWidgets)->Unit(benchmark::kMicrosecond);

std::unique_ptr<eng::World> bootShopWithEverything() {
    eng::Log::setPrintEnabled(false);
    registerAllComponents();
    eng::Resources::setRoot(MART_ASSETS);
    eng::Prefs::instance().openMemory();
    // These classes keep their state outside the World, so a new World alone would not clear what
    // an earlier run left. The resets come before the model is loaded and before the first scene
    // starts.
    MartSceneCounter::Stop();
    GameCounter::Reset();
    TimeManager::Reset();
    WindowManager::Reset();
    WinTool::Reset();
    UITool::Reset();
    eng::gui::Packages::removeAll();
    MartModel& model = MartModel::inst();
    model.LoadUpgradeData();
    model.LoadData();
    for (int id : {101, 106, 107, 108, 109, 110, 111, 112, 113, 114, 120}) model.GetMartBuildingInst(id).unlocked = 1;
    for (int id = 201; id <= 218; ++id) model.GetMartBuildingInst(id).unlocked = 1;
    for (int id = 301; id <= 309; ++id) model.GetMartBuildingInst(id).unlocked = 1;
    model.SaveBuildings();
    eng::Prefs::instance().setInt("cur_game_mode", 2);
    auto world = std::make_unique<eng::World>();
    world->makeActive();
    addEngineSystems(*world);
    eng::Camera::setScreenSize(720, 1280);
    world->ensureSystem<eng::InputSystem>().setScreenSize(720, 1280);
    eng::gui::stageOf(*world).setScreenSize(720, 1280);
    eng::consent::Settings consent;  // answered without a window, as in a headless run
    consent.autoAnswer = true;
    eng::consent::Consent::configure(consent);
    world->loadSceneNow("Preload");
    ScreensLaterSteps::StartServices();
    // Startup is stepped until the shop window opens, for at most 3000 frames. The sleep lets real
    // time pass between steps, so the wait lasts at least 3 seconds when the window does not
    // appear. Running out is not an error here; the "hud" counter reports it as 0.
    for (int i = 0; i < 3000 && !WindowManager::IsOpened(WindowId::MART_SCENE); ++i) {
        world->frame(kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Two more simulated seconds (120 / 60) pass before anything is timed.
    for (int i = 0; i < 120; ++i) world->frame(kFrame);
    return world;
}

void BM_IdleRenderedFrameWithUi720x1280(benchmark::State& state) {
    auto world = bootShopWithEverything();
    auto off = eng::Offscreen::create(720, 1280);
    if (!off) {
        state.SkipWithError("no offscreen GL ES");
        return;
    }
    auto renderer = eng::Renderer::create();
    world->system<eng::gui::GuiSystem>()->attach(*renderer);
    long frame = 0;
    for (auto _ : state) {
        // The stick direction turns by 0.01 radians a frame at full length, a whole circle in
        // about 628 frames, so the input keeps changing during the run.
        float a = static_cast<float>(frame++) * 0.01f;
        world->ensureSystem<eng::InputSystem>().setStickOverride({std::cos(a), std::sin(a)});
        world->frame(kFrame);
        renderer->render(*world, off->target());
        // GL calls may return before the drawing is done. Waiting here charges each frame's
        // rendering to its own iteration.
        glFinish();
    }
    state.counters["hud"] = WindowManager::IsOpened(WindowId::MART_SCENE) ? 1 : 0;
    state.counters["uiWidgets"] = static_cast<double>(eng::gui::stageOf(*world).widgetCount());
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Wall-clock time is used because CPU time would leave out the part of glFinish spent waiting.
BENCHMARK(BM_IdleRenderedFrameWithUi720x1280)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
