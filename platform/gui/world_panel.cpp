/*
 * Ties a UI root panel to a scene component: the root is made on demand and registered with the
 * world's stage, is shown and hidden with the component's enabled state, and is disposed in
 * onDestroy(). The two conversions flip y and apply scale between world and panel space.
 */
#include "platform/gui/world_panel.h"

#include "platform/core/component_registry.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/gui/gui_system.h"

namespace eng::gui {

Panel* WorldPanel::root() {
    if (Panel* r = root_.get(); r && !r->disposed()) return r;
    Stage& s = stageOf(world());
    Panel* r = s.create<Panel>(gameObject().name());
    root_ = Handle<Panel>(r);
    s.addWorldPanel(this);
    return r;
}

Vec3 WorldPanel::worldToLocal(Vec3 w) const {
    Vec3 l = transform().inverseTransformPoint(w);
    // A zero scale has no inverse, so points map to the origin instead of dividing by zero.
    float k = scale != 0 ? 1.0f / scale : 0.0f;
    return {l.x * k, -l.y * k, l.z * k};
}

// With scale 0.01, local (100, 50, 0) becomes (1, -0.5, 0) in the node's space before its
// transform.
Vec3 WorldPanel::localToWorld(Vec3 l) const { return transform().transformPoint(Vec3{l.x, -l.y, l.z} * scale); }

void WorldPanel::onEnable() {
    Panel* r = root();
    if (r) r->setVisible(true);
    if (!notified_) {
        // Set before the listeners run, so one that re-enables the panel does not raise them
        // again.
        notified_ = true;
        // Copied first: a listener may add or remove listeners.
        auto fns = onEnableInPlayMode;
        for (auto& fn : fns)
            if (fn) fn();
    }
}

void WorldPanel::onDisable() {
    if (Panel* r = root_.get()) r->setVisible(false);
}

void WorldPanel::onDestroy() {
    if (auto* sys = world().system<GuiSystem>()) sys->stage().removeWorldPanel(this);
    if (Panel* r = root_.get()) r->dispose();
    root_.reset();
}

void registerGuiComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    ComponentRegistry::instance().add<WorldPanel>("WorldPanel").field("scale", &WorldPanel::scale);
}

}  // namespace eng::gui
