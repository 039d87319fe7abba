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
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace eng {

class GameObject;
class Transform;
class World;
class Collider;

// The per-frame hooks a component type overrides; the frame calls each hook only on those.
enum HookBits : std::uint8_t {
    kHookFixedStep = 1,
    kHookUpdate = 2,
    kHookLateUpdate = 4,
    kAllHooks = kHookFixedStep | kHookUpdate | kHookLateUpdate,
};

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
    virtual void onFixedStep() {}
    virtual void onUpdate() {}
    virtual void onLateUpdate() {}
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
    // Until the concrete type is known (a component handed over as a base pointer), every hook.
    std::uint8_t hooks_ = kAllHooks;
};

// The per-frame hooks T overrides. A hook T declares where it can't be named from here (a private
// override) counts as overridden.
template <class T>
constexpr std::uint8_t hooksOf() {
    static_assert(std::is_base_of_v<Component, T>);
    using Inherited = void (Component::*)();
    std::uint8_t bits = 0;
    if constexpr (!requires { &T::onFixedStep; }) bits |= kHookFixedStep;
    else if constexpr (!std::is_same_v<decltype(&T::onFixedStep), Inherited>) bits |= kHookFixedStep;
    if constexpr (!requires { &T::onUpdate; }) bits |= kHookUpdate;
    else if constexpr (!std::is_same_v<decltype(&T::onUpdate), Inherited>) bits |= kHookUpdate;
    if constexpr (!requires { &T::onLateUpdate; }) bits |= kHookLateUpdate;
    else if constexpr (!std::is_same_v<decltype(&T::onLateUpdate), Inherited>) bits |= kHookLateUpdate;
    return bits;
}

}  // namespace eng
