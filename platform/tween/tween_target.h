#pragma once
// What a tween is addressed by: an engine object (scene object or component) or any pointer used
// as an id. A transform stands for its scene object, so the tweens of a transform and of its object
// are the same set.
#include <concepts>
#include <cstddef>
#include <cstdint>

#include "platform/core/handle.h"

namespace eng {

class TweenTarget {
public:
    TweenTarget() = default;
    TweenTarget(std::nullptr_t) {}
    TweenTarget(const EngineObject* object);
    TweenTarget(const EngineObject& object) : TweenTarget(&object) {}
    template <std::derived_from<EngineObject> T>
    TweenTarget(const Handle<T>& handle) : TweenTarget(static_cast<const EngineObject*>(handle.get())) {}
    // Any address as an id. Such a target is never checked for life.
    TweenTarget(const void* id);

    bool empty() const { return kind_ == Kind::None; }
    bool isObject() const { return kind_ != Kind::None && kind_ != Kind::Pointer; }
    // Object targets: the object exists and is not being destroyed. Ids and empty targets: true.
    bool alive() const;

    bool operator==(const TweenTarget&) const = default;

private:
    enum class Kind : std::uint8_t { None, GameObject, Component, Object, Pointer };
    Kind kind_ = Kind::None;
    ObjectTable::Id object_{};
    const void* pointer_ = nullptr;
};

}  // namespace eng
