/*
 * Turns collider components into world-space shapes and keeps them registered with the world's
 * PhysicsSystem from enable to disable. Each worldShape() takes origin, axes and scale from one
 * matrix, and cachedShape() reuses the result while the pose stamp and the reported fields stay
 * the same. A shapeInputs() override must therefore report every field its worldShape() reads, or
 * a change goes unnoticed.
 */
#include "platform/physics/collider.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/physics/physics_system.h"

namespace eng {

namespace {
// The object's world frame in one matrix walk: origin, unit axes and the scale along each (the
// lengths of the matrix columns; approximate under rotated non-uniform parents, like lossyScale).
struct Frame {
    Mat4 m;
    Vec3 axis[3];
    Vec3 scale;
    explicit Frame(const Transform& t) : m(t.localToWorldMatrix()) {
        for (int i = 0; i < 3; ++i) {
            Vec3 col{m.at(0, i), m.at(1, i), m.at(2, i)};
            float len = col.length();
            // A length is never negative, so a mirrored object shows up as a flipped axis, not as
            // a negative scale.
            scale[i] = len;
            if (len > 1e-12f) {
                axis[i] = col / len;
            } else {
                // A zero scale leaves the axis undefined; use the unscaled one.
                axis[i] = Vec3{};
                axis[i][i] = 1;
            }
        }
    }
    Vec3 point(Vec3 local) const { return m.multiplyPoint(local); }
};
}  // namespace

const std::string& Collider::tag() const { return gameObject().tag(); }
bool Collider::compareTag(std::string_view t) const { return gameObject().compareTag(t); }
int Collider::layer() const { return gameObject().layer(); }

void Collider::onEnable() { world().ensureSystem<PhysicsSystem>().addCollider(*this); }

void Collider::onDisable() {
    // Only looks the system up: disabling must not create one just to leave it.
    if (auto* s = world().system<PhysicsSystem>()) s->removeCollider(*this);
}

const Collider::CachedShape& Collider::cachedShape() const {
    ShapeInputs in;
    if (!shapeInputs(in)) {
        cache_.shape = worldShape();
        cache_.bounds = cache_.shape.bounds();
        // Leaves the cache marked empty, and the version grows on each call, so no two results
        // pass for the same shape.
        cacheStamp_ = 0;
        ++shapeVersion_;
        return cache_;
    }
    std::uint64_t stamp = transform().poseStamp();
    // The stamp covers the transform and the inputs cover the collider's own fields; either one
    // alone would miss changes to the other.
    if (cacheStamp_ == 0 || stamp != cacheStamp_ || !(in == cacheInputs_)) {
        cache_.shape = worldShape();
        cache_.bounds = cache_.shape.bounds();
        cacheInputs_ = in;
        cacheStamp_ = stamp;
        ++shapeVersion_;
    }
    return cache_;
}

bool BoxCollider::shapeInputs(ShapeInputs& out) const {
    out = {.center = center, .size = size};
    return true;
}

bool SphereCollider::shapeInputs(ShapeInputs& out) const {
    out = {.center = center, .radius = radius};
    return true;
}

bool CapsuleCollider::shapeInputs(ShapeInputs& out) const {
    out = {.center = center, .radius = radius, .height = height, .axis = direction};
    return true;
}

geom::WorldShape BoxCollider::worldShape() const {
    Frame f(transform());
    Vec3 half = Vec3::scale(size, f.scale) * 0.5f;
    return geom::WorldShape::box(f.point(center), f.axis[0], f.axis[1], f.axis[2], half);
}

geom::WorldShape SphereCollider::worldShape() const {
    Frame f(transform());
    // A sphere cannot be stretched, so the largest scale is used: radius 0.5 under scale (1, 3, 2)
    // becomes 1.5.
    return geom::WorldShape::sphere(f.point(center), std::fabs(radius) * std::max({f.scale.x, f.scale.y, f.scale.z}));
}

geom::WorldShape CapsuleCollider::worldShape() const {
    return capsuleShape(transform(), center, radius, height, direction, false);
}

void CapsuleCollider::onFieldsLoaded() {
    // A loaded value can be any integer, and it is later used as an index into the axes.
    if (direction < X || direction > Z) {
        Log::warning("CapsuleCollider on \"" + gameObject().name() + "\": direction " + std::to_string(direction) +
                     " is not 0 (x), 1 (y) or 2 (z); using 1");
        direction = Y;
    }
}

geom::WorldShape capsuleShape(const Transform& t, Vec3 center, float radius, float height, int axis, bool upright) {
    if (axis < 0 || axis > 2) axis = 1;
    Frame f(t);
    float along = f.scale[axis];
    // The two other axes, wrapping around: for axis 1 these are 2 and 0.
    float across = std::max(f.scale[(axis + 1) % 3], f.scale[(axis + 2) % 3]);
    float r = std::fabs(radius) * across;
    // The caps are part of the height: height 2 and radius 0.5 leave a half line of 0.5. A height
    // below twice the radius gives 0, which is a sphere.
    float halfLine = std::max(std::fabs(height) * along * 0.5f - r, 0.0f);
    Vec3 dir = upright ? Vec3::up() : f.axis[axis];
    Vec3 c = f.point(center);
    return geom::WorldShape::capsule(c - dir * halfLine, c + dir * halfLine, r);
}

}  // namespace eng
