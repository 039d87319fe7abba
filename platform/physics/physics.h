#pragma once
// Physics in one include: colliders, the character controller, cosmetic bodies and the system that
// runs trigger contacts, ray casts and overlap queries.
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/geometry.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_system.h"

namespace eng {

// Registers BoxCollider, SphereCollider, CapsuleCollider, CharacterController and PhysicsBody with
// their fields so scenes and templates can use them. Safe to call more than once; every World
// calls it when it registers the built-in components.
void registerPhysicsComponents();

}  // namespace eng
