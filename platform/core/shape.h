#pragma once
// What a renderer needs to draw an object: a primitive shape, its size and colour. Pure data;
// objects without a Shape are not drawn.
#include <string>

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace eng {

enum class ShapeKind { Box, Cylinder, Sphere, Capsule, Plane };

class Shape final : public Component {
public:
    ShapeKind kind = ShapeKind::Box;
    Vec3 size{1, 1, 1};      // full extents in local units
    Vec3 offset{};           // centre relative to the object
    Color color{0.8f, 0.8f, 0.8f, 1.0f};
    bool castShadow = true;
};

}  // namespace eng
