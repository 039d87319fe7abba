#pragma once
// What blocks walking on a path grid. The grid reads obstacles as world-space boxes from sources
// (callbacks), so it does not depend on where they come from: explicit PathObstacle components,
// solid colliders and Shapes on the obstacle layers, or any other set a caller plugs in.
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace eng {

class World;
class Transform;

// An axis-aligned box in world space.
struct Aabb {
    Vec3 min{};
    Vec3 max{};
    // The world box around a local box (centre, full size) carried by a transform.
    static Aabb around(const Transform& t, Vec3 localCenter, Vec3 localSize);
};

// Adds obstacle boxes to the list.
using ObstacleSource = std::function<void(std::vector<Aabb>& out)>;

// An explicit walking obstacle: a box (local centre and full size) on its object. Counts on every
// grid whatever the object's layer.
class PathObstacle final : public Component {
public:
    Vec3 center{};
    Vec3 size{1, 1, 1};
    Aabb worldBounds() const;
};

// The boxes of every active PathObstacle, and, on objects whose layer bit is set in `layerMask`
// (bit n stands for layer n), of every active Shape and solid collider. Triggers and character
// controllers never block. A rotated shape blocks its whole world-aligned bounding box.
void collectSceneObstacles(const World& world, int layerMask, std::vector<Aabb>& out);

}  // namespace eng
