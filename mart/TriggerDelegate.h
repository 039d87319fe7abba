#pragma once
// Hands the trigger contacts of a child object to the component that owns the building (the
// checkout and the conversion tables have several trigger areas each). Owners add and remove their
// handlers; no filtering is done here, the handlers test the collider's tag themselves.
#include "foundation/delegate_def.h"
#include "platform/core/component.h"

namespace eng {
class Collider;
}

class TriggerDelegate : public eng::Component {
public:
    using ColliderCallee = calleeT2Void<eng::Collider&>;

    // The engine's trigger hooks carry these names, so the multicast fields are named after the
    // contact they relay.
    ColliderCallee onEnter;  // a collider entered the volume
    ColliderCallee onStay;   // a collider is inside the volume (every physics step)
    ColliderCallee onExit;   // a collider left the volume

    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerStay(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;
};
