/*
 * Places the object at its start point, then runs one endless linear tween until destruction.
 */
#include "mart/AutoMover.h"

#include "platform/core/transform.h"
#include "platform/tween/tweens.h"

void AutoMover::onStart() {
    transform().setLocalPosition(from);
    _tlTweener = eng::tweenMoveLocal(transform(), to, duration).setEase(eng::Ease::Linear).setLoops(-1, loopType);
}

void AutoMover::onDestroy() { _tlTweener.kill(); }
