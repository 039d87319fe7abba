#pragma once
// Collision volumes as components. A collider joins the world's PhysicsSystem while it is active
// and enabled (the system is made on first use); a trigger collider reports contacts, a solid one
// stops rays, character controllers and falling bodies.
//
// Shapes are given in the object's local space and follow its transform: position, rotation and
// lossy scale.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/physics/geometry.h"

namespace eng {

class Collider : public Component {
public:
    bool isTrigger = false;

    // The shape in world space now.
    virtual geom::WorldShape worldShape() const = 0;
    geom::Aabb bounds() const { return worldShape().bounds(); }

    // worldShape() and its bounds, worked out again only when the transform's pose stamp or the
    // shape's own fields have changed since the last call.
    struct CachedShape {
        geom::WorldShape shape;
        geom::Aabb bounds;
    };
    const CachedShape& cachedShape() const;

    const std::string& tag() const;
    bool compareTag(std::string_view t) const;
    int layer() const;

    // Stable order key among the colliders of one world (0 before the first enable).
    std::uint32_t physicsId() const { return physicsId_; }

    // Subclasses that override these must call them.
    void onEnable() override;
    void onDisable() override;

protected:
    // The fields worldShape() is made from, so a cached shape notices when they change.
    struct ShapeInputs {
        Vec3 center{};
        Vec3 size{};
        float radius = 0;
        float height = 0;
        int axis = 0;
        bool operator==(const ShapeInputs&) const = default;
    };
    // False (the default) keeps the shape from being cached at all.
    virtual bool shapeInputs(ShapeInputs& out) const { return false; }

private:
    friend class PhysicsSystem;
    std::uint32_t physicsId_ = 0;
    mutable CachedShape cache_{};
    mutable ShapeInputs cacheInputs_{};
    mutable std::uint64_t cacheStamp_ = 0;  // 0: nothing cached
    // Grows each time the shape is worked out again: an equal number means the very same shape.
    mutable std::uint32_t shapeVersion_ = 0;
};

class BoxCollider final : public Collider {
public:
    Vec3 center{};
    Vec3 size{1, 1, 1};
    geom::WorldShape worldShape() const override;

protected:
    bool shapeInputs(ShapeInputs& out) const override;
};

class SphereCollider final : public Collider {
public:
    Vec3 center{};
    float radius = 0.5f;
    geom::WorldShape worldShape() const override;

protected:
    bool shapeInputs(ShapeInputs& out) const override;
};

class CapsuleCollider final : public Collider {
public:
    enum Axis : int { X = 0, Y = 1, Z = 2 };
    Vec3 center{};
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    int direction = Y;    // local axis of the capsule's length
    geom::WorldShape worldShape() const override;
    void onFieldsLoaded() override;

protected:
    bool shapeInputs(ShapeInputs& out) const override;
};

// A capsule of the given local centre, radius, end-to-end height and unit local axis, placed by
// the transform (used by capsule colliders and character controllers).
geom::WorldShape capsuleShape(const Transform& t, Vec3 center, float radius, float height, int axis,
                              bool upright);

}  // namespace eng
