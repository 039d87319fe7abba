/*
 * Builds objects with a single collider and turns their trigger callbacks into strings that a test
 * can compare in order. The make functions attach a Recorder only when given a trace, so several
 * objects can share one list and show their relative order. Stepping the world then finds the
 * contacts and fills that list.
 */
#pragma once
// Shared helpers of the physics tests.
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace physics_test {

using namespace eng;

// Writes "<object>:<event>:<other object>" for every trigger call it gets.
class Recorder : public Component {
public:
    // Borrowed from the test, not owned; while null, events are dropped.
    std::vector<std::string>* out = nullptr;
    void log(const char* what, Collider& other) {
        if (out) out->push_back(gameObject().name() + ":" + what + ":" + other.gameObject().name());
    }
    void onTriggerEnter(Collider& other) override { log("enter", other); }
    void onTriggerStay(Collider& other) override { log("stay", other); }
    void onTriggerExit(Collider& other) override { log("exit", other); }
};

// One 0.02 s frame runs exactly one fixed step.
inline void step(World& world, int frames = 1) {
    // Separate short frames give each fixed step its own frame, rather than one long delta.
    for (int i = 0; i < frames; ++i) world.frame(0.02f);
}

inline GameObject* makeBox(World& world, const std::string& name, Vec3 pos, Vec3 size, bool trigger,
                           std::vector<std::string>* trace = nullptr) {
    // The size is full edge lengths about the centre: y = -0.5 with height 1 puts the top at 0.
    GameObject* go = world.createObject(name);
    go->transform().setPosition(pos);
    auto* box = go->addComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    if (trace) go->addComponent<Recorder>()->out = trace;
    return go;
}

inline GameObject* makeSphere(World& world, const std::string& name, Vec3 pos, float radius, bool trigger,
                              std::vector<std::string>* trace = nullptr) {
    GameObject* go = world.createObject(name);
    go->transform().setPosition(pos);
    auto* s = go->addComponent<SphereCollider>();
    s->radius = radius;
    s->isTrigger = trigger;
    if (trace) go->addComponent<Recorder>()->out = trace;
    return go;
}

inline PhysicsSystem& physicsOf(World& world) { return world.ensureSystem<PhysicsSystem>(); }

}  // namespace physics_test
