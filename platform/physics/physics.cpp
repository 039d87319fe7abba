/*
 * Ties the string names of the physics components and their settings to member pointers in the
 * component registry, so that data can set a field by name. A one-time flag guards the work: the
 * first caller does it and later calls return at once. Runtime state, such as whether a body is
 * grounded, is left out.
 */
#include "platform/physics/physics.h"

#include "platform/core/component_registry.h"

namespace eng {

void registerPhysicsComponents() {
    static bool done = false;
    if (done) return;
    // Set before the registry is touched, so even a nested call cannot add the types twice.
    done = true;
    auto& r = ComponentRegistry::instance();
    r.add<BoxCollider>("BoxCollider")
        .field("isTrigger", &BoxCollider::isTrigger)
        .field("center", &BoxCollider::center)
        .field("size", &BoxCollider::size);
    r.add<SphereCollider>("SphereCollider")
        .field("isTrigger", &SphereCollider::isTrigger)
        .field("center", &SphereCollider::center)
        .field("radius", &SphereCollider::radius);
    r.add<CapsuleCollider>("CapsuleCollider")
        .field("isTrigger", &CapsuleCollider::isTrigger)
        .field("center", &CapsuleCollider::center)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
    r.add<CharacterController>("CharacterController")
        .field("center", &CharacterController::center)
        .field("radius", &CharacterController::radius)
        .field("height", &CharacterController::height)
        .field("slopeLimit", &CharacterController::slopeLimit)
        .field("stepOffset", &CharacterController::stepOffset)
        .field("skinWidth", &CharacterController::skinWidth);
    // Both velocities are registered, so a body can start out already moving or spinning.
    r.add<PhysicsBody>("PhysicsBody")
        .field("useGravity", &PhysicsBody::useGravity)
        .field("isKinematic", &PhysicsBody::isKinematic)
        .field("mass", &PhysicsBody::mass)
        .field("drag", &PhysicsBody::drag)
        .field("angularDrag", &PhysicsBody::angularDrag)
        .field("friction", &PhysicsBody::friction)
        .field("velocity", &PhysicsBody::velocity)
        .field("angularVelocity", &PhysicsBody::angularVelocity);
}

}  // namespace eng
