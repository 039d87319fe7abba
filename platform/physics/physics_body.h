#pragma once
// A cosmetic physics body: gravity, drag, forces and a spin, integrated in the fixed step, stopping
// on solid colliders (a knocked-off cube tumbles and lands on the boxes below). It uses the first
// solid collider on its own object as its shape; without one it moves as a point.
#include "platform/core/component.h"
#include "platform/math/math.h"

namespace eng {

class PhysicsSystem;

enum class ForceMode {
    Force,           // newtons over the next step: velocity += f / mass * dt
    Acceleration,    // over the next step, mass ignored: velocity += f * dt
    Impulse,         // at once: velocity += f / mass
    VelocityChange,  // at once, mass ignored: velocity += f
};

class PhysicsBody final : public Component {
public:
    bool useGravity = true;
    // Kinematic bodies are moved by game code only.
    bool isKinematic = false;
    float mass = 1.0f;
    float drag = 0.0f;         // per second, linear
    float angularDrag = 0.05f;
    float friction = 0.6f;     // slows sliding on a floor
    Vec3 velocity{};
    Vec3 angularVelocity{};    // degrees per second about each world axis

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // The body stood on a floor in its last step.
    bool isGrounded() const { return grounded_; }

    void onEnable() override;
    void onDisable() override;
    void onFieldsLoaded() override;

    // One fixed step of motion against the system's solids.
    void step(PhysicsSystem& physics, float dt);

private:
    float safeMass() const { return mass > 1e-4f ? mass : 1e-4f; }
    Vec3 pendingAcceleration_{};
    bool grounded_ = false;
};

}  // namespace eng
