#pragma once
// Submits the stage's DrawList with OpenGL ES 3: one shader, one vertex buffer, the atlas pages
// as textures (re-uploaded when they change), one draw call per batch. Made and used inside the
// renderer's overlay hook, where a GL context is current.
#include <memory>

#include "platform/gui/draw_list.h"

namespace eng::gui {

class GuiRenderer {
public:
    // None, with an error line, when the shader cannot be built.
    static std::unique_ptr<GuiRenderer> create();
    ~GuiRenderer();
    void draw(const DrawList& list);
    int lastDrawCalls() const { return drawCalls_; }

private:
    GuiRenderer() = default;
    struct Gpu;
    std::unique_ptr<Gpu> gpu_;
    int drawCalls_ = 0;
};

}  // namespace eng::gui
