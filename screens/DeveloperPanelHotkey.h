#pragma once
// On an object of each game scene: in a developer run (--developer) F1 opens the developer panel of
// the scene the object belongs to (the shop's GM_UI_MART, the runner's GM_UI), or closes it when it
// is open. A normal run never opens one.
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "ui/WindowId.h"

namespace eng {
class World;
}

class DeveloperPanelHotkey : public eng::Component {
public:
    // The developer panel of a scene; none for a scene without one.
    static std::optional<WindowId> PanelOf(std::string_view scene);
    // F1 went down this frame in a developer run while `scene` is the current scene: opens its
    // panel, or closes it. Answers whether a panel was opened or closed.
    static bool Toggle(eng::World& world, std::string_view scene);

    void onStart() override;
    void onUpdate() override;

private:
    std::string _scene;  // the scene this object was loaded with
};
