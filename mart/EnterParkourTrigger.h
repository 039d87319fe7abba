#pragma once
// The runner door: after the entry delay, standing still on it for IDLE_TO_PARKOUR_STAY_TIME loads
// the runner. Moving pauses the count; leaving restarts it.
//
// Scene data fields: "progress" (ref to the progress widget).
#include "mart/PlayerPresence.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace eng {
class Collider;
class Transform;
}  // namespace eng

class EnterParkourTrigger : public eng::Component {
public:
    eng::Handle<eng::Transform> progress;
    float _stayTime = 0;  // seconds of standing still still needed
    float triggerTime = 0;
    float progressFill = 0;  // what the widget shows

    void onStart() override;
    void onDisable() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerStay(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

private:
    PlayerPresence _player;
    void DrawProgress();
};
