#pragma once
// A world-space UI panel: a scene component whose root panel holds widgets placed in 3D. Each
// child of the root has a position (x, y, z) in the panel's space (UI units, y down); its anchor
// in the world is the panel node's transform of (x, -y, z) * `scale`. Every frame the stage
// projects the anchors through the world's main camera: the widgets face the camera, shrink with
// distance and are drawn far to near (within one sorting order), under every window.
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/gui/panel.h"

namespace eng::gui {

class WorldPanel final : public Component {
public:
    // --- scene data
    float scale = 0.01f;  // world units per UI unit

    // The root (made on first read, on the world's stage).
    Panel* root();
    bool hasRoot() const { return root_.alive(); }
    // Raised once, at the end of the panel's first enable in play (its root then exists).
    std::vector<std::function<void()>> onEnableInPlayMode;
    // World position -> the root's local (x', -y', z') / scale.
    Vec3 worldToLocal(Vec3 world) const;
    Vec3 localToWorld(Vec3 local) const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    Handle<Panel> root_;
    bool notified_ = false;
};

void registerGuiComponents();

}  // namespace eng::gui
