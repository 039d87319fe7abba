#pragma once
// The world's UI: a system holding the Stage. It takes pointers from the InputSystem before the
// game sees them (a pointer that lands on a touchable UI object is the UI's until it comes up,
// so it never moves the joystick), resolves scripted taps on UI objects by path, updates the
// stage after the frame's late updates, and draws through a renderer's overlay hook.
#include <memory>

#include "platform/core/world.h"
#include "platform/gui/draw_list.h"
#include "platform/gui/stage.h"

namespace eng {
class Renderer;
}

namespace eng::gui {

class GuiRenderer;

class GuiSystem final : public System {
public:
    explicit GuiSystem(World& world);
    ~GuiSystem() override;

    Stage& stage() { return *stage_; }
    void onAfterLateUpdate() override;

    // Draws the stage over the renderer's picture each frame (sets the renderer's overlay).
    void attach(Renderer& renderer);
    // The overlay body: sizes the stage to the picture, builds and submits the draw list.
    void drawOverlay(int width, int height);
    const DrawList& lastDrawList() const { return drawList_; }

private:
    class Router;
    std::unique_ptr<Stage> stage_;
    std::unique_ptr<Router> router_;
    std::unique_ptr<GuiRenderer> gpu_;
    bool gpuFailed_ = false;
    DrawList drawList_;
};

// The stage of a world (adds its GuiSystem on first use).
Stage& stageOf(World& world);

}  // namespace eng::gui
