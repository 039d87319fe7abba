/*
 * Defines the types a tree variable can have and stores a tree's variables. The BtVarTypes
 * constructor registers the built-in types, each a bundle of functions to parse and compare
 * values, found by name for tree files or by C++ type for SharedVar settings. Bindings compare
 * types by address, so an entry must keep its address once added. BtBlackboard keeps the variables
 * in a list searched by name.
 */
#include "platform/bt/bt_variable.h"

#include <stdexcept>

#include "platform/core/transform.h"

namespace eng {

namespace {

// Ordering is set up just for int, float and string, and the null test just for the two handle
// types; for other types those functions are left unassigned here.
template <class T>
BtVarType builtin(std::string name, std::function<BtValue(const Json&)> parse) {
    BtVarType t;
    t.name = std::move(name);
    t.type = typeid(T);
    t.parse = std::move(parse);
    t.initial = T{};
    t.equals = [](const BtValue& a, const BtValue& b) { return std::get<T>(a) == std::get<T>(b); };
    if constexpr (std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, std::string>) {
        // Built from `<` alone: 2 against 5 gives -1, 5 against 2 gives 1, equal values give 0.
        t.compare = [](const BtValue& a, const BtValue& b) {
            const T& x = std::get<T>(a);
            const T& y = std::get<T>(b);
            return x < y ? -1 : (y < x ? 1 : 0);
        };
    }
    if constexpr (std::is_same_v<T, Handle<GameObject>> || std::is_same_v<T, Handle<Transform>>)
        t.isNull = [](const BtValue& v) { return !std::get<T>(v); };
    return t;
}

template <class H>
BtValue parseHandle(const Json& j) {
    // A tree file has no scene to point into: object variables start empty and are set by code.
    if (!j.is_null()) throw std::invalid_argument("an object variable starts empty in a tree file (use null)");
    return H{};
}

}  // namespace

BtVarTypes& BtVarTypes::instance() {
    static BtVarTypes t;
    return t;
}

BtVarTypes::BtVarTypes() {
    add(builtin<int>("int", [](const Json& j) -> BtValue {
        // Tested first because get<int>() would turn 2.5 into 2 without an error.
        if (!j.is_number_integer()) throw std::invalid_argument("expected an integer");
        return j.get<int>();
    }));
    add(builtin<float>("float", [](const Json& j) -> BtValue {
        // Whole numbers pass as well: 3 is read as 3.0.
        if (!j.is_number()) throw std::invalid_argument("expected a number");
        return j.get<float>();
    }));
    add(builtin<bool>("bool", [](const Json& j) -> BtValue {
        if (!j.is_boolean()) throw std::invalid_argument("expected true or false");
        return j.get<bool>();
    }));
    add(builtin<Vec3>("Vec3", [](const Json& j) -> BtValue { return j.get<Vec3>(); }));
    add(builtin<Handle<GameObject>>("GameObject", parseHandle<Handle<GameObject>>));
    add(builtin<Handle<Transform>>("Transform", parseHandle<Handle<Transform>>));
    add(builtin<std::string>("string", [](const Json& j) -> BtValue {
        if (!j.is_string()) throw std::invalid_argument("expected a text");
        return j.get<std::string>();
    }));
}

const BtVarType* BtVarTypes::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const BtVarType* BtVarTypes::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const BtVarType& BtVarTypes::add(BtVarType type) {
    // A new name creates an empty slot here; a filled one means the type is being replaced.
    auto& slot = byName_[type.name];
    if (slot) {
        // Keep the address: loaded trees point at it.
        if (slot->type != type.type) byType_.erase(slot->type);
        *slot = std::move(type);
    } else {
        slot = std::make_unique<BtVarType>(std::move(type));
    }
    byType_[slot->type] = slot.get();
    return *slot;
}

// Names are not checked for duplicates; find() returns the first match. The variable keeps a
// pointer to `type`, which must outlive it.
BtVariable& BtBlackboard::declare(std::string name, const BtVarType& type, BtValue value) {
    vars_.push_back({std::move(name), &type, std::move(value)});
    return vars_.back();
}

BtVariable* BtBlackboard::find(std::string_view name) {
    for (auto& v : vars_)
        if (v.name == name) return &v;
    return nullptr;
}

const BtVariable* BtBlackboard::find(std::string_view name) const {
    for (auto& v : vars_)
        if (v.name == name) return &v;
    return nullptr;
}

}  // namespace eng
