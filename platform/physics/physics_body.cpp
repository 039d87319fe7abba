/*
 * Moves a body through one fixed step: queued acceleration and gravity change the velocity, and
 * the resulting displacement is stopped or pushed aside by solid colliders. PhysicsSystem calls
 * step on bodies registered in onEnable, and in turn supplies ray hits for a body that moves as a
 * point or nearby solids for one with a shape. Each contact removes the velocity running into the
 * surface.
 */
#include "platform/physics/physics_body.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"

namespace eng {

namespace {
// Pushed this much past the surface so the next step starts just clear of it.
constexpr float kContactOffset = 1e-4f;
// Surfaces facing up at least this much are floors.
constexpr float kFloorNormalY = 0.7f;
constexpr int kMaxSubsteps = 8;
// A push out of one solid can lead into another, as in a corner, so the solids are gone over again
// up to this often.
constexpr int kMaxPushes = 4;
}  // namespace

void PhysicsBody::addForce(Vec3 force, ForceMode mode) {
    switch (mode) {
        // A force of 10 on a mass of 2 queues an acceleration of 5, which at a dt of 0.02 adds 0.1
        // to velocity.
        case ForceMode::Force: pendingAcceleration_ += force / safeMass(); break;
        case ForceMode::Acceleration: pendingAcceleration_ += force; break;
        case ForceMode::Impulse: velocity += force / safeMass(); break;
        case ForceMode::VelocityChange: velocity += force; break;
    }
}

void PhysicsBody::onEnable() { world().ensureSystem<PhysicsSystem>().addBody(*this); }

void PhysicsBody::onDisable() {
    if (auto* s = world().system<PhysicsSystem>()) s->removeBody(*this);
    grounded_ = false;
}

void PhysicsBody::onFieldsLoaded() {
    // Written as a negation so that NaN is replaced too.
    if (!(mass > 0)) {
        Log::warning("PhysicsBody on \"" + gameObject().name() + "\": mass must be above 0; using 1");
        mass = 1.0f;
    }
}

void PhysicsBody::step(PhysicsSystem& physics, float dt) {
    grounded_ = false;
    if (isKinematic || !(dt > 0)) {
        // Dropped, so forces on a kinematic body do not pile up and act all at once when it is
        // released.
        pendingAcceleration_ = {};
        return;
    }
    Vec3 acc = pendingAcceleration_ + (useGravity ? physics.gravity : Vec3{});
    pendingAcceleration_ = {};
    velocity += acc * dt;
    // Dividing cannot reverse the motion, however large the drag.
    if (drag > 0) velocity *= 1.0f / (1.0f + drag * dt);

    Transform& t = transform();
    float spin = angularVelocity.length();
    if (spin > 1e-4f) {
        t.setRotation(Quat::angleAxis(spin * dt, angularVelocity) * t.rotation());
        if (angularDrag > 0) angularVelocity *= 1.0f / (1.0f + angularDrag * dt);
    }

    Collider* body = nullptr;
    for (Collider* c : gameObject().getComponents<Collider>())
        if (!c->isTrigger && PhysicsSystem::participates(*c)) {
            body = c;
            break;
        }

    Vec3 delta = velocity * dt;
    auto hitSurface = [&](Vec3 n) {
        // With n = (0, 1, 0), a velocity of (3, -4, 0) has into = -4 and becomes (3, 0, 0): the
        // slide is kept.
        float into = Vec3::dot(velocity, n);
        if (into < 0) velocity -= n * into;
        if (n.y >= kFloorNormalY) grounded_ = true;
    };

    if (!body) {
        // A point: stop where the path first meets a solid.
        float len = delta.length();
        if (len < 1e-7f) return;
        // Hits come nearest first, so the first one not on this object or below it ends the move.
        for (auto& hit : physics.raycastAll(t.position(), delta, len)) {
            if (hit.collider->transform().isChildOf(&t)) continue;
            t.setPosition(hit.point + hit.normal * kContactOffset);
            hitSurface(hit.normal);
            return;
        }
        t.setPosition(t.position() + delta);
    } else {
        geom::WorldShape shape = body->worldShape();
        // A half extent of 0.25 and a move of 1.0 give ceil(4) = 4 substeps.
        float thinnest = shape.type == geom::ShapeType::Box
                             ? std::min({shape.half.x, shape.half.y, shape.half.z})
                             : shape.radius;
        // Substeps no longer than the body's half thickness keep it from passing through floors.
        int steps = std::clamp(static_cast<int>(std::ceil(delta.length() / std::max(thinnest, 0.01f))), 1, kMaxSubsteps);
        // Covers the start, the end and a margin, so one query serves all substeps.
        geom::Aabb region = shape.bounds().merged(shape.translated(delta).bounds()).expanded(0.05f);
        std::vector<PhysicsSystem::SolidShape> solids;
        physics.collectSolids(region, &t, solids);
        Vec3 offset{};
        for (int s = 0; s < steps; ++s) {
            offset += delta / static_cast<float>(steps);
            for (int push = 0; push < kMaxPushes; ++push) {
                bool moved = false;
                for (auto& solid : solids) {
                    auto pen = geom::penetration(shape.translated(offset), solid.shape);
                    if (!pen) continue;
                    offset += pen->normal * (pen->depth + kContactOffset);
                    hitSurface(pen->normal);
                    moved = true;
                }
                if (!moved) break;
            }
        }
        t.setPosition(t.position() + offset);
    }

    if (grounded_) {
        // Sliding on a floor loses speed; a landed cube stops spinning.
        Vec3 along{velocity.x, 0, velocity.z};
        float speed = along.length();
        // Clamped at zero so friction stops the body but never drives it backwards.
        float slowed = std::max(0.0f, speed - friction * physics.gravity.length() * dt);
        if (speed > 0) velocity = Vec3{0, velocity.y, 0} + along * (slowed / speed);
        angularVelocity *= std::max(0.0f, 1.0f - 10.0f * dt);
    }
}

}  // namespace eng
