#pragma once
// A step-on widget: after the entry delay its objects swell to their resting scale times `scale`,
// and shrink back when the player leaves. The owner hears both through the two callbacks.
//
// Scene data fields: "_affects" (refs), "scale" ([x, y, z]).
#include <vector>

#include "foundation/delegate_def.h"
#include "mart/PlayerPresence.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/math.h"

namespace eng {
class Collider;
class Transform;
}  // namespace eng

class EnterScaleTrigger : public eng::Component {
public:
    std::vector<eng::Handle<eng::Transform>> _affects;
    eng::Vec3 scale{1, 1, 1};
    std::vector<eng::Vec3> _originScales;
    // Raised once the objects start to swell / when the player leaves after a swell.
    calleeVoid onTriggerEnterCallback;
    calleeVoid onTriggerExitCallback;
    float triggerTime = 0;
    bool sendMsg = false;  // a swell has happened since the widget started

    static constexpr float SCALE_DURATION = 0.2f;

    void onStart() override;
    void onDisable() override;
    void onDestroy() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerStay(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

private:
    PlayerPresence _player;
    void ScaleAll(bool swollen);
};
