#pragma once
// Component types registered by name, each with its fields, so that scene and template data bind to
// members through one list. Field values come from JSON; a field can reference another object or
// component of the same load: {"ref": "Path/To/Object"}.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/math.h"

namespace eng {

using Json = nlohmann::ordered_json;

// A data error in a scene or template; carries a message naming the file and the object.
class SceneDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A template (prefab) named by its resource path; validated when the field is loaded.
struct Prefab {
    std::string path;
    bool empty() const { return path.empty(); }
    bool operator==(const Prefab&) const = default;
};

// State of one load, used to resolve references after every object exists.
struct LoadContext {
    std::string file;
    // Where the load is: `object` when set (its path is built only when a message needs it), else
    // `objectPath`; `pendingChild` names an instance under it that is not made yet.
    std::string objectPath;
    const GameObject* object = nullptr;
    std::string pendingChild;
    // The object that relative paths start from (a template's root); none means the scene's roots.
    GameObject* base = nullptr;
    World* world = nullptr;
    std::vector<std::function<void()>> deferred;

    std::string where() const;
    [[noreturn]] void fail(const std::string& message) const;
    // Resolves a reference path from `base` (or the scene roots); throws when missing.
    GameObject* resolve(const std::string& path, GameObject* base) const;
};

// Reading one field from JSON. Specialised for engine types; everything else goes through
// nlohmann's from_json.
template <class F, class Enable = void>
struct FieldCodec {
    static void read(const Json& j, F& out, LoadContext&) { j.get_to(out); }
};

// A number of type F from JSON. A value F cannot hold throws (a data error, never a conversion out
// of range); integers also take whole numbers written as reals (3.0).
template <class F>
F readNumber(const Json& j) {
    if (!j.is_number()) throw std::invalid_argument(std::string("expected a number, got ") + j.type_name());
    if constexpr (std::is_floating_point_v<F>) {
        const double d = j.get<double>();
        if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<F>::max())))
            throw std::out_of_range(j.dump() + " is beyond the field's range");
        return static_cast<F>(d);
    } else if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (!std::in_range<F>(u)) throw std::out_of_range(j.dump() + " is beyond the field's range");
        return static_cast<F>(u);
    } else if (j.is_number_integer()) {
        const auto i = j.get<std::int64_t>();
        if (!std::in_range<F>(i)) throw std::out_of_range(j.dump() + " is beyond the field's range");
        return static_cast<F>(i);
    } else {
        const double d = j.get<double>();
        if (!(d >= -9.2e18 && d <= 9.2e18) || static_cast<double>(static_cast<std::int64_t>(d)) != d ||
            !std::in_range<F>(static_cast<std::int64_t>(d)))
            throw std::out_of_range(j.dump() + " is not a whole number in the field's range");
        return static_cast<F>(static_cast<std::int64_t>(d));
    }
}

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_arithmetic_v<F> && !std::is_same_v<F, bool>>> {
    static void read(const Json& j, F& out, LoadContext&) { out = readNumber<F>(j); }
};

void from_json(const Json& j, Vec2& v);
void from_json(const Json& j, Vec3& v);
void from_json(const Json& j, Quat& q);  // [x,y,z] Euler degrees or [x,y,z,w]
void from_json(const Json& j, Color& c);  // [r,g,b(,a)] 0..1 or "#rrggbb(aa)"
void from_json(const Json& j, Curve& c);  // [[t,v],[t,v,in,out],...]
void to_json(Json& j, const Vec3& v);

template <class T>
struct FieldCodec<Handle<T>> {
    static void read(const Json& j, Handle<T>& out, LoadContext& ctx) {
        out.reset();
        if (j.is_null()) return;
        std::string path = j.is_object() && j.contains("ref") ? j["ref"].get<std::string>() : std::string();
        if (path.empty()) ctx.fail("a reference needs {\"ref\": path}");
        GameObject* base = ctx.base;
        LoadContext* c = &ctx;
        const GameObject* at = ctx.object;
        std::string atPath = ctx.object ? std::string() : ctx.objectPath;
        ctx.deferred.push_back([&out, path, base, c, at, atPath] {
            (void)at;  // only the component branch names the object in its message
            GameObject* go = c->resolve(path, base);
            if constexpr (std::is_same_v<T, GameObject>) {
                out = Handle<T>(go);
            } else if constexpr (std::is_same_v<T, Transform>) {
                out = Handle<T>(&go->transform());
            } else {
                T* comp = go->getComponent<T>();
                if (!comp) {
                    LoadContext tmp;
                    tmp.file = c->file;
                    tmp.object = at;
                    tmp.objectPath = atPath;
                    tmp.fail("reference \"" + path + "\" has no component of the field's type");
                }
                out = Handle<T>(comp);
            }
        });
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void read(const Json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array()) ctx.fail("expected an array");
        out.clear();
        out.reserve(j.size());
        // Reserve first: deferred references keep addresses of the elements.
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) FieldCodec<T>::read(j[i], out[i], ctx);
    }
};

template <>
struct FieldCodec<Prefab> {
    static void read(const Json& j, Prefab& out, LoadContext& ctx);
};

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const Json&, LoadContext&)> apply;
};

struct ComponentTypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> make;
    std::uint8_t hooks = kAllHooks;  // the per-frame hooks the type overrides
    std::uint32_t typeId = 0;        // componentTypeIdOf<T>
    std::vector<FieldInfo> fields;
    const FieldInfo* field(std::string_view n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

template <class T>
class ComponentTypeBuilder {
public:
    explicit ComponentTypeBuilder(ComponentTypeInfo& info) : info_(info) {}
    template <class F, class Owner>
    ComponentTypeBuilder& field(const char* name, F Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>);
        info_.fields.push_back({name, [member](Component& c, const Json& j, LoadContext& ctx) {
                                    FieldCodec<F>::read(j, static_cast<T&>(c).*member, ctx);
                                }});
        return *this;
    }
    // The same with a check of the value read: a non-empty message from `check` fails the load
    // (for numbers that size memory or index bit masks).
    template <class F, class Owner, class Check>
    ComponentTypeBuilder& field(const char* name, F Owner::*member, Check check) {
        static_assert(std::is_base_of_v<Owner, T>);
        std::string label = info_.name + "." + name;
        info_.fields.push_back({name, [member, check, label](Component& c, const Json& j, LoadContext& ctx) {
                                    F& value = static_cast<T&>(c).*member;
                                    FieldCodec<F>::read(j, value, ctx);
                                    if (std::string why = check(value); !why.empty()) ctx.fail(label + ": " + why);
                                }});
        return *this;
    }

private:
    ComponentTypeInfo& info_;
};

class ComponentRegistry {
public:
    static ComponentRegistry& instance();

    // Registers T under `name` (re-registering replaces the fields).
    template <class T>
    ComponentTypeBuilder<T> add(std::string name) {
        auto& info = types_[name];
        info.name = name;
        info.type = typeid(T);
        info.make = [] { return std::unique_ptr<Component>(new T()); };
        info.hooks = hooksOf<T>();
        info.typeId = componentTypeIdOf<T>();
        info.fields.clear();
        byType_[typeid(T)] = &info;
        return ComponentTypeBuilder<T>(info);
    }
    const ComponentTypeInfo* find(std::string_view name) const;
    const ComponentTypeInfo* find(std::type_index type) const;

private:
    std::map<std::string, ComponentTypeInfo, std::less<>> types_;
    std::map<std::type_index, ComponentTypeInfo*> byType_;
};

}  // namespace eng
