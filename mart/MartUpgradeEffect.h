#pragma once
// What the shop shows after an upgrade is bought: the guide's camera flies to the upgraded person or
// building, an effect plays there with a popup of the old and new value (MartUpgradeAttrChangePanel),
// and once the camera is back CLOSE_UPGRADE_WINDOW is raised.
//
// The screen UI is hidden only while the guide's camera branch actually flies, and it comes back when
// the camera is back, when the guide tree is gone (scene end), or after FLIGHT_LIMIT seconds at the
// latest: a flight that never reports back must not take the interface away for good. Without a
// camera branch the effect and popup play at once on the spot and the event is raised on the next
// frame, so the window that asked is never closed from inside its own click.
#include "platform/core/handle.h"
#include "state/MartEnums.h"

namespace eng {
class Transform;
class World;
}  // namespace eng

class MartUpgradeEffect {
public:
    static constexpr float FLIGHT_LIMIT = 10.0f;
    // What the popup object is called (tests and the headless summary look for it).
    static constexpr const char* POPUP_NAME = "UpgradeAttrChangePanel";

    enum class Result { NoTarget, Flying, OnTheSpot };

    // The person (player, employee or porter by its upgrade types) or the unlock slot of the type's
    // building; none when the scene has neither.
    static eng::Transform* TargetOf(MartUpgradeType type);
    static Result Show(MartUpgradeType type);
    // The camera-stay step at `target`: the building effect or the person's own effect (which also
    // ends the person's stop), then the popup as a child of the target.
    static void AtTarget(MartUpgradeType type, eng::Transform& target);
};
