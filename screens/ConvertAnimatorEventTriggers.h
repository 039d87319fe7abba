#pragma once
// Small relays on the tables' animated objects: the animations' events become haptic pulses, or the
// pan's completion callback.
#include "foundation/delegate_def.h"
#include "platform/anim/animation_event_receiver.h"
#include "platform/core/component.h"

class EggBreakAnimatorEventTrigger : public eng::Component, public eng::AnimationEventReceiver {
public:
    void onCreate() override;
    void OnEggBreak();
};

class FriedEggAnimatorEventTrigger : public eng::Component, public eng::AnimationEventReceiver {
public:
    // Set by the egg table's control; runs when the pan's finishing animation ends.
    calleeVoid onConvertComplete;

    void onCreate() override;
    void OnEggFlyStart();
    void OnEggFlyEnd();
    void OnConvertComplete();
};

class TomatoLumpsAnimatorEventTrigger : public eng::Component, public eng::AnimationEventReceiver {
public:
    void onCreate() override;
    void OnCutStart();
};
