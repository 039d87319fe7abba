#pragma once
// Easing curves: map a tween's linear progress (0 to 1) to its eased progress.
#include <cstdint>
#include <memory>

#include "platform/math/math.h"

namespace eng {

enum class Ease : std::uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InBack,
    OutBack,
    OutCirc,
    InSine,
    OutSine,
};

constexpr float kDefaultBackOvershoot = 1.70158f;

// Eased progress for t in [0, 1]. Every ease gives exactly 0 at t <= 0 and exactly 1 at t >= 1, so a
// tween always lands on its end value; InBack and OutBack leave [0, 1] in between.
float applyEase(Ease ease, float t, float overshoot = kDefaultBackOvershoot);

// The ease of one tween: a standard curve or a keyed curve authored over time 0..1. Cheap to copy
// (the keyed curve is shared). Default: OutQuad, the library's default for value tweens.
struct Easing {
    Ease ease = Ease::OutQuad;
    std::shared_ptr<const Curve> curve;  // when set, used in place of `ease`
    float overshoot = kDefaultBackOvershoot;

    Easing() = default;
    Easing(Ease e, float backOvershoot = kDefaultBackOvershoot) : ease(e), overshoot(backOvershoot) {}
    Easing(Curve c) : curve(std::make_shared<const Curve>(std::move(c))) {}

    // Eased progress at t in [0, 1]. A keyed curve is evaluated as it stands (no clamping), so it
    // may end anywhere it was authored to.
    float evaluate(float t) const { return curve ? curve->evaluate(t) : applyEase(ease, t, overshoot); }
};

}  // namespace eng
