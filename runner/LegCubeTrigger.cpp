/*
 * Routes a leg cube's contacts by tag to the gate, wall or pickup handler, each of which changes
 * the legs through PlayerControl or the cube's own PlayerCubeControl. That stack is looked up
 * through the parent, so a cube without a parent ignores contacts. State on the gate, the cube or
 * the pickup group keeps one obstacle from being applied again by the next contact.
 */
#include "runner/LegCubeTrigger.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_body.h"
#include "runner/Gate.h"
#include "runner/ParkourManager.h"
#include "runner/PlayerControl.h"
#include "runner/PlayerCubeControl.h"
#include "runner/ResourceDefine.h"
#include "runner/ResourcePool.h"
#include "state/ParkourModel.h"

PlayerCubeControl* LegCubeTrigger::Stack() const {
    eng::Transform* parent = transform().parent();
    return parent ? parent->gameObject().getComponent<PlayerCubeControl>() : nullptr;
}

void LegCubeTrigger::onTriggerEnter(eng::Collider& other) {
    if (!transform().parent()) return;  // already out of its stack
    const std::string& tag = other.gameObject().tag();
    if (tag == RunnerTags::DOOR) TriggerDoor(other);
    else if (tag == RunnerTags::CUBE_WALL) TriggerCubeWall(other);
    else if (tag == RunnerTags::CUBE_HP) TriggerCubeHp(other);
}

// Leaves a physics copy where this cube stands and schedules its removal after delayDestroy
// seconds. Returns null without a pool or a deadCube prefab, so callers must check; without a
// manager the copy is simply made with no parent.
eng::GameObject* LegCubeTrigger::CreateDeadCube(float delayDestroy) {
    ResourcePool* pool = ResourcePool::inst();
    ParkourManager* manager = ParkourManager::inst();
    eng::GameObject* parent = manager ? manager->mapDeadCubes.get() : nullptr;
    if (!pool || pool->deadCube.empty()) return nullptr;
    eng::Random& rnd = eng::Random::shared();
    // Shifts the copy by up to 0.08 on x and z; the height stays that of the cube.
    eng::Vec3 p = transform().position() + eng::Vec3{rnd.range(0.0f, 0.08f), 0, rnd.range(0.0f, 0.08f)};
    eng::GameObject* dead = world().instantiate(pool->deadCube, parent ? &parent->transform() : nullptr);
    if (!dead) return nullptr;
    dead->setName(gameObject().name());
    dead->transform().setPosition(p);
    dead->transform().setRotation(transform().rotation());
    dead->transform().setLocalScale(eng::Vec3::one());
    world().destroy(dead, delayDestroy);
    return dead;
}

void LegCubeTrigger::CreateDeadCubeWithForce(float delayDestroy, eng::Vec3 direction, float addForce) {
    eng::GameObject* dead = CreateDeadCube(delayDestroy);
    // With no force to add, the dead cube still stays behind and just falls as its body does.
    if (!dead || addForce <= 0) return;
    if (auto* body = dead->getComponent<eng::PhysicsBody>()) body->addForce(direction * addForce);
}

void LegCubeTrigger::CreateWaterDeadCube() {
    eng::GameObject* dead = CreateDeadCube(2.5f);
    if (!dead) return;
    dead->transform().setPosition(dead->transform().position() - eng::Vec3{0, ParkourModel::inst().WATER_HIGH_DEC, 0});
    world().destroy(dead, 2.5f);
}

void LegCubeTrigger::TriggerCubeWall(eng::Collider& wall) {
    // A cube is knocked out once, however many walls it touches. Grazes and contacts without a
    // stack return before the flag is set, so a later wall can still take the cube.
    if (hitWall) return;
    const ParkourModel& m = ParkourModel::inst();
    // The wall's centre as this cube sees it, so x is the sideways distance between the two
    // centres.
    const float x = transform().inverseTransformPoint(wall.transform().position()).x;
    if (auto* box = dynamic_cast<eng::BoxCollider*>(&wall)) {
        // Half the cube plus half the wall, scaled by COLLISION_RATE. With a cube of 0.2, a wall 1
        // wide and a rate of 0.9, reach is (0.1 + 0.5) * 0.9 = 0.54, so a centre 0.55 away is a
        // graze. Walls that are not boxes skip this test.
        const float reach = (m.LEG_CUBE_HIGH * 0.5f + box->size.x * wall.transform().localScale().x * 0.5f) * m.COLLISION_RATE;
        if (std::fabs(x) > reach) return;  // a graze
    }
    PlayerCubeControl* stack = Stack();
    if (!stack) return;
    hitWall = true;
    // Copies this cube's position and rotation, so it must come before RemoveCube takes the cube
    // out of the stack.
    CreateDeadCube(6.0f);
    stack->AddFallDownDist(m.LEG_CUBE_HIGH + 0.05f);
    stack->RemoveCube(&transform(), false);
}

void LegCubeTrigger::TriggerCubeHp(eng::Collider& pickup) {
    eng::Transform* group = pickup.transform().parent();
    PlayerCubeControl* stack = Stack();
    // Each cube of a leg can touch the same pickup; the first switches the group off below, and
    // this test turns the others away.
    if (!group || !group->gameObject().activeInHierarchy() || !stack) return;
    // The group's direct children are the count, so any extra child object there would add a cube.
    stack->ChangeCubes(group->childCount(), true, true);
    group->gameObject().setActive(false);
}

void LegCubeTrigger::TriggerDoor(eng::Collider& door) {
    Gate* gate = door.gameObject().getComponent<Gate>();
    PlayerControl* player = PlayerControl::inst();
    if (!gate || gate->passed || !player) return;
    // Closes the group before the legs change, so cubes that touch it during or after ChangeCubes
    // find it passed.
    gate->OnPassGate();
    switch (gate->GetDoorType()) {
        case DoorType::LEFT:
        case DoorType::RIGHT: {
            // Whichever side was touched, both gates are applied: touching DoorR uses this gate
            // for r and looks up DoorL for l.
            Gate* l = gate->GetDoorType() == DoorType::LEFT ? gate : gate->GetGate(DoorType::LEFT);
            Gate* r = gate->GetDoorType() == DoorType::RIGHT ? gate : gate->GetGate(DoorType::RIGHT);
            // A group missing one of its pair changes only the leg whose gate is there.
            if (!l || !r)
                eng::Log::warning("@Gate group \"" + (door.transform().parent() ? door.transform().parent()->gameObject().name() : std::string("?")) +
                                  "\" lacks its " + (l ? "DoorR" : "DoorL") + " gate");
            // Leg 0 takes the left gate and leg 1 the right; a missing gate counts as a change of
            // 0.
            const int changeL = l ? player->ChangeCubes(0, l->optValue, l->num) : 0;
            const int changeR = r ? player->ChangeCubes(1, r->optValue, r->num) : 0;
            // The larger result decides: 1 and 4 scale the body, 2 and 2 do not.
            if (std::max(changeL, changeR) >= 3) player->ScalePlayerBody();
            break;
        }
        case DoorType::MIDDLE: {
            const int changeL = player->ChangeCubes(0, gate->optValue, gate->num);
            player->ChangeCubes(1, gate->optValue, gate->num);
            if (changeL >= 3) player->ScalePlayerBody();
            break;
        }
        // The group is already closed here, so a gate with an unknown name is used up without
        // changing the legs.
        case DoorType::NONE:
            eng::Log::warning(std::string("unhandled doortype:") + DoorTypeName(DoorType::NONE));
            break;
    }
}
