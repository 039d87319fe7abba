#pragma once
// Weak handles to engine objects: {index, generation} into one slot table. A handle to a destroyed
// object reads as absent everywhere; nothing outside the engine keeps a raw pointer across frames.
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "platform/core/slot_table.h"

namespace eng {

class EngineObject;

// The table every engine object is named in.
class ObjectTable {
public:
    using Id = SlotId;
    static Id add(EngineObject* obj) { return table().add(obj); }
    static void remove(Id id) { table().remove(id); }
    static EngineObject* get(Id id) { return table().get(id); }
    static std::size_t liveCount() { return table().liveCount(); }

private:
    // Inline: every handle read goes through here.
    static SlotTable<EngineObject>& table() {
        static SlotTable<EngineObject> t;
        return t;
    }
};

// Base of every object the engine owns (scene objects and components).
class EngineObject {
public:
    EngineObject() : id_(ObjectTable::add(this)) {}
    virtual ~EngineObject() { ObjectTable::remove(id_); }
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;
    ObjectTable::Id objectId() const { return id_; }

private:
    ObjectTable::Id id_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(const T* obj) {
        if (obj) id_ = static_cast<const EngineObject*>(toBase(obj))->objectId();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
    Handle(const Handle<U>& other) : Handle(static_cast<const T*>(other.get())) {}

    T* get() const {
        EngineObject* o = ObjectTable::get(id_);
        if (!o) return nullptr;
        if constexpr (std::is_base_of_v<EngineObject, T>) {
            return static_cast<T*>(o);
        } else {
            return dynamic_cast<T*>(o);
        }
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }
    void reset() { id_ = {}; }
    ObjectTable::Id id() const { return id_; }
    // Two handles are equal when they name the same object (both null counts as equal).
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    template <class U>
    static const EngineObject* toBase(const U* p) {
        if constexpr (std::is_base_of_v<EngineObject, U>) return p;
        else return dynamic_cast<const EngineObject*>(p);
    }
    ObjectTable::Id id_{};
};

}  // namespace eng

template <class T>
struct std::hash<eng::Handle<T>> {
    std::size_t operator()(const eng::Handle<T>& h) const {
        return (static_cast<std::size_t>(h.id().index) << 32) ^ h.id().generation;
    }
};
