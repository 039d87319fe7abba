#pragma once
// Moves a decoration's local position from `from` to `to` and on for ever (restart, back and forth,
// or adding on, by `loopType`). Starts by itself; the move is killed when the component goes.
#include "platform/core/component.h"
#include "platform/math/math.h"
#include "platform/tween/tween_ref.h"
#include "platform/tween/tween_types.h"

class AutoMover : public eng::Component {
public:
    eng::Vec3 from{};
    eng::Vec3 to{};
    float duration = 1.0f;  // seconds of one leg
    eng::LoopMode loopType = eng::LoopMode::Yoyo;

    eng::TweenRef _tlTweener;

    void onStart() override;
    void onDestroy() override;
};
