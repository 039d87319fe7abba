#pragma once
// A half-line in world space, for picking and casts.
#include "platform/math/math.h"

namespace eng {

struct Ray {
    Vec3 origin{};
    Vec3 direction{0, 0, 1};  // unit length

    Ray() = default;
    Ray(Vec3 o, Vec3 d) : origin(o), direction(d.normalized()) {}
    Vec3 getPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace eng
