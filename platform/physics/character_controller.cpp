/*
 * Moves an upright capsule in small steps and pushes it out of the solids it enters, which turns
 * blocked motion into sliding. move() gathers the nearby solids once, slides through the motion
 * and, when a grounded character met a wall, tries again from a raised position. All offsets are
 * relative to the start, and the transform is written once at the end. The grounded state left by
 * one move decides whether the next may climb.
 */
#include "platform/physics/character_controller.h"

#include <cmath>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_system.h"

namespace eng {

namespace {
constexpr float kContactOffset = 1e-4f;
constexpr int kMaxPushes = 3;
constexpr int kMaxSubsteps = 16;
}  // namespace

bool CharacterController::shapeInputs(ShapeInputs& out) const {
    out = {.center = center, .radius = radius, .height = height};
    return true;
}

geom::WorldShape CharacterController::worldShape() const {
    // The capsule stays vertical however the object is rotated; the object's scale still applies.
    return capsuleShape(transform(), center, radius, height, 1, true);
}

std::uint8_t CharacterController::move(Vec3 motion) {
    Transform& t = transform();
    const Vec3 start = t.position();
    const float dt = world().time().deltaTime;
    const bool wasGrounded = grounded_;
    if (!isActiveAndEnabled()) {
        t.setPosition(start + motion);
        velocity_ = dt > 0 ? motion / dt : Vec3{};
        // The first move after enabling again therefore cannot climb a ledge.
        grounded_ = false;
        flags_ = CollidedNone;
        return flags_;
    }

    PhysicsSystem& physics = world().ensureSystem<PhysicsSystem>();
    const geom::WorldShape shape = worldShape();
    // The y of a unit surface normal is the cosine of its slope: a limit of 45 degrees gives about
    // 0.707, and flatter ground gives more.
    const float floorY = std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * kDeg2Rad);
    // A resolved contact leaves a gap of about kContactOffset, so the ground probe has to reach
    // further than that.
    const float skin = std::max(skinWidth, 2 * kContactOffset);
    const float climb = std::max(stepOffset, 0.0f);

    // Everything the move could touch, gathered once.
    geom::Aabb region = shape.bounds().merged(shape.translated(motion).bounds()).expanded(climb + skin + 0.05f);
    std::vector<PhysicsSystem::SolidShape> solids;
    physics.collectSolids(region, &t, solids);

    auto classify = [&](Vec3 n) -> std::uint8_t {
        if (n.y >= floorY) return CollidedBelow;
        if (n.y <= -floorY) return CollidedAbove;
        return CollidedSides;
    };
    // Pushing out along each contact normal removes the part of the motion that goes into the
    // surface and keeps the rest: the character slides.
    auto resolve = [&](Vec3& offset, std::uint8_t& flags) {
        // Leaving one solid can push the capsule into another, as in a corner, so the rounds
        // repeat until nothing overlaps or the limit is reached.
        for (int push = 0; push < kMaxPushes; ++push) {
            bool moved = false;
            for (auto& s : solids) {
                auto pen = geom::penetration(shape.translated(offset), s.shape);
                if (!pen) continue;
                offset += pen->normal * (pen->depth + kContactOffset);
                flags |= classify(pen->normal);
                moved = true;
            }
            if (!moved) break;
        }
    };
    const float stride = std::max(shape.radius * 0.5f, 0.01f);
    auto slide = [&](Vec3 from, Vec3 m, std::uint8_t& flags) {
        // Steps of half a radius keep thin solids from being jumped over: radius 0.5 and a motion
        // of 1 give 4 steps. Past 16 strides the steps grow longer instead.
        int steps = std::clamp(static_cast<int>(std::ceil(m.length() / stride)), 1, kMaxSubsteps);
        Vec3 offset = from;
        for (int i = 0; i < steps; ++i) {
            offset += m / static_cast<float>(steps);
            resolve(offset, flags);
        }
        return offset;
    };
    auto onGround = [&](Vec3 offset) {
        geom::WorldShape probe = shape.translated(offset + Vec3{0, -skin, 0});
        for (auto& s : solids)
            if (auto pen = geom::penetration(probe, s.shape); pen && pen->normal.y >= floorY) return true;
        return false;
    };

    std::uint8_t flags = CollidedNone;
    Vec3 end = slide({}, motion, flags);

    // Blocked while walking on ground: try the ledge (up, across, down) and keep it when it
    // lands further along.
    Vec3 across{motion.x, 0, motion.z};
    if ((flags & CollidedSides) && climb > 0 && wasGrounded && across.sqrLength() > 1e-10f) {
        std::uint8_t upFlags = CollidedNone;
        Vec3 raised = slide({}, {0, climb, 0}, upFlags);
        if (!(upFlags & CollidedAbove)) {
            std::uint8_t acrossFlags = CollidedNone, downFlags = CollidedNone;
            Vec3 moved = slide(raised, across, acrossFlags);
            // Takes back the height really gained, plus any fall that was asked for.
            Vec3 landed = slide(moved, {0, -raised.y + std::min(motion.y, 0.0f), 0}, downFlags);
            Vec3 dir = across.normalized();
            bool further = Vec3::dot(landed, dir) > Vec3::dot(end, dir) + 1e-4f;
            // Pushes on the way across can lift the capsule, so the final height is held to one
            // step as well.
            if (further && ((downFlags & CollidedBelow) || onGround(landed)) && landed.y <= climb + skin) {
                end = landed;
                flags = static_cast<std::uint8_t>((acrossFlags & CollidedSides) | CollidedBelow);
            }
        }
    }

    // The probe is left out while rising, so that the first small rise of a jump does not count as
    // standing.
    grounded_ = (flags & CollidedBelow) || (motion.y <= 0 && onGround(end));
    flags_ = flags;
    t.setPosition(start + end);
    velocity_ = dt > 0 ? end / dt : Vec3{};
    return flags_;
}

}  // namespace eng
