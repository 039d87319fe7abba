#pragma once
// Base of every behaviour attached to a scene object.
//
// Hook guarantees:
//  - onCreate: once, when the object is first active in the hierarchy (even when the component is
//    disabled). During a scene load or template instantiation every object, field and reference of
//    the load exists before the first onCreate runs.
//  - onEnable / onDisable: each time the component becomes active and enabled, or stops being so.
//  - onStart: once, before the component's first fixed step or update.
//  - onFixedStep / onUpdate / onLateUpdate: only while active and enabled.
//  - onDestroy: once, at the end of the frame in which the object or component was destroyed, only
//    when onCreate ran.
// A hook that throws is caught and logged with the component's type; the frame goes on.
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace eng {

class GameObject;
class Transform;
class World;
class Collider;

class Component : public EngineObject {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Active in the hierarchy and enabled.
    bool isActiveAndEnabled() const;
    // Destroy was asked for; the component goes away at the end of the frame.
    bool isBeingDestroyed() const { return destroyRequested_; }

    // The registered type name, or the C++ type name.
    std::string typeName() const;

    template <class T> T* getComponent() const;

    // Runs the routine now up to its first wait; the frame loop resumes it later.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // Lifecycle hooks, called by the engine only.
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    // The three per-frame hooks: a class that does not override one is left out of that pass from
    // its second frame on (the base version marks it), so idle components cost nothing. An override
    // must not call these base versions.
    virtual void onFixedStep() { markUnused(kHookFixedStep); }
    virtual void onUpdate() { markUnused(kHookUpdate); }
    virtual void onLateUpdate() { markUnused(kHookLateUpdate); }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onAppPause(bool paused) {}
    virtual void onAppFocus(bool focused) {}
    virtual void onAppQuit() {}
    // Trigger contact, delivered by the physics system after each fixed step.
    virtual void onTriggerEnter(Collider& other) {}
    virtual void onTriggerStay(Collider& other) {}
    virtual void onTriggerExit(Collider& other) {}
    // After fields are set from data and references resolved, before onCreate.
    virtual void onFieldsLoaded() {}

private:
    friend class GameObject;
    friend class World;
    friend class SceneBuilder;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool on_ = false;  // onEnable ran and onDisable did not yet
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyRequested_ = false;
    bool destroyed_ = false;
    const char* registeredName_ = nullptr;
    static constexpr unsigned char kHookFixedStep = 1, kHookUpdate = 2, kHookLateUpdate = 4;
    unsigned char unusedHooks_ = 0;
    // Counts the marks, so the frame loop learns of them without touching a component after its hook.
    static inline unsigned long unusedHookMarks_ = 0;
    void markUnused(unsigned char bit) {
        unusedHooks_ |= bit;
        ++unusedHookMarks_;
    }
};

}  // namespace eng
