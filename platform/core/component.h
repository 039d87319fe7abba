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
#include <typeinfo>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace eng {

class GameObject;
class Transform;
class World;
class Collider;

// The per-frame hooks a component type overrides; the frame calls each hook only on those, and
// physics sends trigger contacts only to types that override one of the trigger hooks.
enum HookBits : std::uint8_t {
    kHookFixedStep = 1,
    kHookUpdate = 2,
    kHookLateUpdate = 4,
    kHookTriggers = 8,
    kAllHooks = kHookFixedStep | kHookUpdate | kHookLateUpdate | kHookTriggers,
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
    // HookBits of the hooks its type overrides (every one when the type is not known).
    std::uint8_t hookBits() const { return hooks_; }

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
    template <class T> friend T* componentCast(Component* c);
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
    // The exact type's id (componentTypeId), or 0 when not known.
    std::uint32_t typeId_ = 0;
    // Attach order within the world, and where the world's lists hold this component (all
    // components, then one per per-frame hook; see World::registerComponent).
    std::uint64_t seq_ = 0;
    std::uint32_t listPos_[4] = {};
};

// Small dense ids of component types (from 1), one per C++ type for the whole process.
std::uint32_t componentTypeId(const std::type_info& type);
template <class T>
std::uint32_t componentTypeIdOf() {
    static const std::uint32_t id = componentTypeId(typeid(T));
    return id;
}

// dynamic_cast<T*>(c), for lookups by type that run many times a frame: an exact match is a plain
// cast, and whether each exact type is a T is learnt once (per thread) and remembered.
template <class T>
T* componentCast(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        const std::uint32_t id = c->typeId_;
        if (id == 0) return dynamic_cast<T*>(c);
        constexpr bool kDowncast = requires { static_cast<T*>(c); };
        if constexpr (kDowncast) {
            if (id == componentTypeIdOf<T>()) return static_cast<T*>(c);
        }
        enum : std::uint8_t { kUnknown, kNo, kYes };
        static thread_local std::vector<std::uint8_t> isA;
        if (id < isA.size() && isA[id] != kUnknown) {
            if (isA[id] == kNo) return nullptr;
            if constexpr (kDowncast) return static_cast<T*>(c);
            else return dynamic_cast<T*>(c);
        }
        T* t = dynamic_cast<T*>(c);
        // Learnt only from a whole object: inside a destructor the dynamic type is a base.
        if (componentTypeId(typeid(*c)) != id) return t;
        if (id >= isA.size()) isA.resize(id + 1, kUnknown);
        isA[id] = t ? kYes : kNo;
        return t;
    }
}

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
    using Contact = void (Component::*)(Collider&);
    if constexpr (!requires { &T::onTriggerEnter; } || !requires { &T::onTriggerStay; } ||
                  !requires { &T::onTriggerExit; })
        bits |= kHookTriggers;
    else if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), Contact> ||
                       !std::is_same_v<decltype(&T::onTriggerStay), Contact> ||
                       !std::is_same_v<decltype(&T::onTriggerExit), Contact>)
        bits |= kHookTriggers;
    return bits;
}

}  // namespace eng
