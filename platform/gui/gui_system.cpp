/*
 * Connects a Stage to the world's input, clock and renderer. Input events reach the stage through
 * the Router, the stage is updated after the late updates, and the overlay callback builds and
 * submits its draw list. The stage is sized twice per frame: from the input system before the
 * update, and from the actual picture before drawing.
 */
#include "platform/gui/gui_system.h"

#include "platform/gui/gui_renderer.h"
#include "platform/input/input_system.h"
#include "platform/input/virtual_joystick.h"
#include "platform/log/log.h"
#include "platform/render/renderer.h"

namespace eng::gui {

// The InputSystem's view of the UI.
class GuiSystem::Router final : public PointerRouter, public TextRouter {
public:
    explicit Router(Stage& s) : stage_(s) {}
    bool routePointerDown(Vec2 p, int id) override { return stage_.pointerDown(p, id); }
    void routePointerMove(Vec2 p, int id, bool taken) override { stage_.pointerMove(p, id); }
    // A release the stage did not take is passed on as a plain move, so the stage still learns the
    // position.
    void routePointerUp(Vec2 p, int id, bool taken) override {
        if (taken) stage_.pointerUp(p, id);
        else stage_.pointerMove(p, id);
    }
    // Ends the pointer with a release far off to the upper left instead of at its last position.
    void routePointerCancel(int id) override { stage_.pointerUp({-1e6f, -1e6f}, id); }
    void routeFrameEnd() override { stage_.flushMoves(); }
    bool textFocused() const override { return stage_.focus() != nullptr; }
    void routeText(std::string_view utf8) override { stage_.inputText(utf8); }
    void routeBackspace() override { stage_.inputBackspace(); }
    void routeSubmit() override { stage_.inputSubmit(); }

private:
    Stage& stage_;
};

GuiSystem::GuiSystem(World& world) : System(world), stage_(std::make_unique<Stage>(&world)) {
    auto& input = world.ensureSystem<InputSystem>();
    router_ = std::make_unique<Router>(*stage_);
    input.setPointerRouter(router_.get());
    input.setTextRouter(router_.get());
    Stage* stage = stage_.get();
    // Tap paths are looked up at the time of each tap, so widgets created later are found; an
    // unknown path yields no position.
    input.setTapResolver([stage](std::string_view path) -> std::optional<Vec2> {
        Widget* w = stage->findByPath(path);
        if (!w) return std::nullopt;
        return stage->screenCenter(*w);
    });
    Vec2 screen = input.screenSize();
    stage_->setScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    World* wp = &world;
    // Looks the input system up on each call and returns an empty list without one. Only sticks
    // both active and being dragged are shown.
    stage_->joysticks = [wp] {
        std::vector<Stage::JoystickView> out;
        auto* in = wp->system<InputSystem>();
        if (!in) return out;
        for (VirtualJoystick* j : in->joysticks())
            if (j->isActive() && j->isDragging()) out.push_back({j->origin(), j->knobPosition(), j->radius});
        return out;
    };
}

GuiSystem::~GuiSystem() = default;

void GuiSystem::onAfterLateUpdate() {
    if (auto* in = world_.system<InputSystem>()) {
        Vec2 s = in->screenSize();
        stage_->setScreenSize(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    // Passes both scaled and unscaled time, so the stage can tell game time from real time.
    stage_->update(world_.time().deltaTime, world_.time().unscaledDeltaTime);
}

void GuiSystem::attach(Renderer& renderer) {
    renderer.setOverlay([this](int w, int h) { drawOverlay(w, h); });
}

void GuiSystem::drawOverlay(int width, int height) {
    stage_->setScreenSize(width, height);
    stage_->buildDrawList(drawList_);
    // Created on the first overlay call, when a GL context is current. A failure is remembered so
    // the shader build and its error line do not repeat every frame; the draw list is still built.
    if (!gpu_ && !gpuFailed_) {
        gpu_ = GuiRenderer::create();
        gpuFailed_ = !gpu_;
    }
    if (gpu_) gpu_->draw(drawList_);
}

Stage& stageOf(World& world) { return world.ensureSystem<GuiSystem>().stage(); }

}  // namespace eng::gui
