#pragma once
// A kinematic character: an upright capsule moved by move(), sliding along solid colliders instead
// of passing through them, climbing ledges up to stepOffset and telling whether it stands on ground.
// It is a solid collider itself, so characters walking into trigger areas get enter, stay and exit.
#include <cstdint>

#include "platform/physics/collider.h"

namespace eng {

enum CollisionFlags : std::uint8_t {
    CollidedNone = 0,
    CollidedSides = 1,
    CollidedAbove = 2,
    CollidedBelow = 4,
};

class CharacterController final : public Collider {
public:
    Vec3 center{};
    float radius = 0.5f;
    float height = 2.0f;        // end to end, caps included
    float slopeLimit = 45.0f;   // degrees; steeper surfaces count as walls
    float stepOffset = 0.3f;    // highest ledge climbed without jumping
    float skinWidth = 0.02f;    // how far below the feet ground still counts

    // Moves by `motion` (world units), sliding along what it meets; returns what it touched.
    // A disabled controller just moves.
    std::uint8_t move(Vec3 motion);
    bool isGrounded() const { return grounded_; }
    // Speed of the last move: its actual displacement over the frame's (or fixed step's) time.
    Vec3 velocity() const { return velocity_; }
    std::uint8_t collisionFlags() const { return flags_; }

    geom::WorldShape worldShape() const override;

protected:
    bool shapeInputs(ShapeInputs& out) const override;

private:
    Vec3 velocity_{};
    bool grounded_ = false;
    std::uint8_t flags_ = CollidedNone;
};

}  // namespace eng
