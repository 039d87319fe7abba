#pragma once
// Small shared types of the tween library.
#include <cstdint>
#include <functional>
#include <variant>

#include "platform/math/math.h"

namespace eng {

// How a tween continues after each loop.
enum class LoopMode : std::uint8_t {
    Restart,      // jump back to the start value and play again
    Yoyo,         // play backwards (the way there in reverse, ease included), then forwards again...
    Incremental,  // each loop starts where the last ended and adds the same change again
};

// How a rotation tween reads its Euler angles.
enum class RotateMode : std::uint8_t {
    Shortest,   // the shortest turn to the end orientation; whole turns in the angles are dropped
    Unwrapped,  // the angles are interpolated as written, so (0, 720, 0) spins twice
};

using TweenCallback = std::function<void()>;

// A value a tween can carry: the end value, an explicit start value, or a new end.
using TweenValue = std::variant<float, Vec3, Color>;

// A weak reference to a tween: a slot and a generation, like engine object handles.
struct TweenId {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    bool operator==(const TweenId&) const = default;
};

}  // namespace eng
