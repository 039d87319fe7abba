#pragma once
// Behaviour-tree variables: named, typed values of one tree (its blackboard), read and written by
// tasks and by game code. Built-in types: "int", "float", "bool", "Vec3", "GameObject", "Transform",
// "string"; the game adds its own with registerVariableType<T>("SharedBuildingId").
//
// A task setting of type SharedVar<T> is either a literal value written in the tree file or bound to
// a variable of the tree ({"var": "workState"}); the task reads and writes it the same way.
#include <any>
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/core/component_registry.h"
#include "platform/core/handle.h"
#include "platform/math/math.h"

namespace eng {

class GameObject;
class Transform;

// Game-registered types live in the std::any.
using BtValue = std::variant<int, float, bool, Vec3, Handle<GameObject>, Handle<Transform>, std::string, std::any>;

template <class T>
inline constexpr bool kBtBuiltinType =
    std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, bool> || std::is_same_v<T, Vec3> ||
    std::is_same_v<T, Handle<GameObject>> || std::is_same_v<T, Handle<Transform>> || std::is_same_v<T, std::string>;

// The stored type for a value handed in from C++ (pointers become handles, text becomes std::string).
template <class T> struct BtStorage { using type = T; };
template <> struct BtStorage<double> { using type = float; };
template <> struct BtStorage<const char*> { using type = std::string; };
template <> struct BtStorage<char*> { using type = std::string; };
template <> struct BtStorage<std::string_view> { using type = std::string; };
template <> struct BtStorage<GameObject*> { using type = Handle<GameObject>; };
template <> struct BtStorage<const GameObject*> { using type = Handle<GameObject>; };
template <> struct BtStorage<Transform*> { using type = Handle<Transform>; };
template <> struct BtStorage<const Transform*> { using type = Handle<Transform>; };
template <class T> using BtStored = typename BtStorage<std::decay_t<T>>::type;

struct BtVarType {
    std::string name;
    std::type_index type = typeid(void);
    // A value written in a tree file; throws std::exception with the reason.
    std::function<BtValue(const Json&)> parse;
    // Empty when the type has no equality (CompareVariable refuses it).
    std::function<bool(const BtValue&, const BtValue&)> equals;
    // Negative, zero or positive; empty for unordered types.
    std::function<int(const BtValue&, const BtValue&)> compare;
    // Empty for types that are never null (IsNull refuses them).
    std::function<bool(const BtValue&)> isNull;
    BtValue initial;
};

class BtVarTypes {
public:
    static BtVarTypes& instance();
    const BtVarType* find(std::string_view name) const;
    const BtVarType* find(std::type_index type) const;
    // Re-registering a name replaces its description.
    const BtVarType& add(BtVarType type);

private:
    BtVarTypes();
    std::map<std::string, std::unique_ptr<BtVarType>, std::less<>> byName_;
    std::map<std::type_index, BtVarType*> byType_;
};

// Registers a game type for tree variables. Its tree-file values are read with `parse` (default:
// nlohmann's from_json for T). A variable of the type starts empty (null) unless the tree gives a value.
template <class T>
void registerVariableType(std::string name, std::function<T(const Json&)> parse) {
    static_assert(!kBtBuiltinType<T>, "built-in variable types are registered already");
    BtVarType t;
    t.name = std::move(name);
    t.type = typeid(T);
    t.parse = [parse = std::move(parse)](const Json& j) -> BtValue { return std::any(parse(j)); };
    if constexpr (std::equality_comparable<T>) {
        t.equals = [](const BtValue& a, const BtValue& b) {
            const T* x = std::any_cast<T>(&std::get<std::any>(a));
            const T* y = std::any_cast<T>(&std::get<std::any>(b));
            return x && y ? *x == *y : !x && !y;
        };
    }
    t.isNull = [](const BtValue& v) { return !std::get<std::any>(v).has_value(); };
    t.initial = std::any();
    BtVarTypes::instance().add(std::move(t));
}

template <class T>
void registerVariableType(std::string name) {
    registerVariableType<T>(std::move(name), [](const Json& j) { return j.get<T>(); });
}

struct BtVariable {
    std::string name;
    const BtVarType* type = nullptr;
    BtValue value;

    // The value when it has type T (and, for game types, is set); none otherwise.
    template <class T>
    const T* get() const {
        if constexpr (kBtBuiltinType<T>) {
            return std::get_if<T>(&value);
        } else {
            const std::any* a = std::get_if<std::any>(&value);
            return a ? std::any_cast<T>(a) : nullptr;
        }
    }
    template <class T>
    bool holdsType() const {
        return type && type->type == std::type_index(typeid(T));
    }
    // False (and nothing changes) when T is not the variable's type.
    template <class T>
    bool set(T v) {
        if (!holdsType<T>()) return false;
        if constexpr (kBtBuiltinType<T>) value = std::move(v);
        else value = std::any(std::move(v));
        return true;
    }
    bool isNull() const { return type && type->isNull && type->isNull(value); }
};

// The variables of one tree. Their number is fixed once the tree is built, so tasks may hold
// pointers to them.
class BtBlackboard {
public:
    void clear() { vars_.clear(); }
    BtVariable& declare(std::string name, const BtVarType& type, BtValue value);
    BtVariable* find(std::string_view name);
    const BtVariable* find(std::string_view name) const;
    const std::vector<BtVariable>& variables() const { return vars_; }
    std::vector<BtVariable>& variables() { return vars_; }

private:
    std::vector<BtVariable> vars_;
};

// A task setting that is a literal or a tree variable. Reads answer T{} for an unset game type.
template <class T>
class SharedVar {
public:
    SharedVar() = default;
    SharedVar(T v) : local_(std::move(v)) {}

    const T& get() const {
        if (!var_) return local_;
        if (const T* p = var_->get<T>()) return *p;
        static const T empty{};
        return empty;
    }
    void set(T v) {
        if (var_) var_->set<T>(std::move(v));
        else local_ = std::move(v);
    }
    operator const T&() const { return get(); }
    SharedVar& operator=(T v) {
        set(std::move(v));
        return *this;
    }
    bool isBound() const { return var_ != nullptr; }
    // The variable's name, or empty for a literal.
    const std::string& variableName() const {
        static const std::string none;
        return var_ ? var_->name : none;
    }
    BtVariable* variable() const { return var_; }

    // Used by the tree loader.
    void bind(BtVariable* v) { var_ = v; }

private:
    T local_{};
    BtVariable* var_ = nullptr;
};

// A task setting naming a variable of any type: {"var": "name"}.
struct BtVarRef {
    BtVariable* var = nullptr;
    explicit operator bool() const { return var != nullptr; }
    BtVariable* operator->() const { return var; }
};

// A task setting holding a value whose type is known only once the task is loaded (SetVariable's
// "value"): the raw data, checked by the task's onLoaded.
struct BtRawSetting {
    Json data;
    bool given = false;
};

}  // namespace eng
