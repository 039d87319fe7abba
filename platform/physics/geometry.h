#pragma once
// World-space collision shapes and the tests between them: overlap, penetration (for pushing a
// character or body out of a solid) and ray casts. Touching shapes do not overlap: every test is
// strict, so a crate standing exactly on a shelf or a cube exactly on the one below is no contact.
#include <optional>

#include "platform/math/math.h"

namespace eng::geom {

struct Aabb {
    Vec3 min, max;
    // Inclusive: bounds are only a pre-filter for the exact tests.
    bool overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
               min.z <= o.max.z && o.min.z <= max.z;
    }
    Aabb expanded(float by) const { return {min - Vec3{by, by, by}, max + Vec3{by, by, by}}; }
    Aabb merged(const Aabb& o) const { return {Vec3::min(min, o.min), Vec3::max(max, o.max)}; }
};

// A box (oriented) or a capsule; a sphere is a capsule whose segment has zero length.
enum class ShapeType : unsigned char { Box, Capsule };

struct WorldShape {
    ShapeType type = ShapeType::Capsule;
    Vec3 center;                                          // box centre; capsule segment midpoint
    Vec3 axis[3] = {Vec3::right(), Vec3::up(), Vec3::forward()};  // box axes (unit) in world space
    Vec3 half;                                            // box half extents along axis[i]
    Vec3 a, b;                                            // capsule segment ends
    float radius = 0;

    static WorldShape box(Vec3 center, Quat rotation, Vec3 halfExtents);
    // Axes must be unit length and orthogonal.
    static WorldShape box(Vec3 center, Vec3 axisX, Vec3 axisY, Vec3 axisZ, Vec3 halfExtents);
    static WorldShape capsule(Vec3 a, Vec3 b, float radius);
    static WorldShape sphere(Vec3 center, float radius) { return capsule(center, center, radius); }

    Aabb bounds() const;
    WorldShape translated(Vec3 by) const;
};

// How to move `shape` out of `other`: along `normal` (unit, pointing from other toward shape) by
// `depth`.
struct Penetration {
    Vec3 normal;
    float depth = 0;
};

struct RayHit {
    float distance = 0;
    Vec3 normal;
};

bool overlap(const WorldShape& s, const WorldShape& t);
std::optional<Penetration> penetration(const WorldShape& shape, const WorldShape& other);
// Strictly inside.
bool contains(const WorldShape& s, Vec3 p);
// First entry of the ray into the shape within maxDistance; `dir` must be unit length. A ray that
// starts inside, or only grazes the surface, gets nothing.
std::optional<RayHit> raycast(const WorldShape& s, Vec3 origin, Vec3 dir, float maxDistance);

// Helpers, exposed for tests.
Vec3 closestOnSegment(Vec3 a, Vec3 b, Vec3 p);
// Closest points between segments [a0,a1] and [b0,b1].
void closestBetweenSegments(Vec3 a0, Vec3 a1, Vec3 b0, Vec3 b1, Vec3& onA, Vec3& onB);

}  // namespace eng::geom
