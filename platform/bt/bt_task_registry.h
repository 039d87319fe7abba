#pragma once
// Task types registered by name, each with its settings, so that tree files bind to members
// through one list (as component fields do):
//
//   eng::BtTaskRegistry::instance().add<WalkTo>("WalkTo").setting("speed", &WalkTo::speed);
//
// A setting of type SharedVar<T> takes a literal or a tree variable ({"var": "moveSpeed"}); any
// other type takes a literal read with nlohmann's from_json. The built-in composites and tasks
// (bt_builtin_tasks.h) are registered from the start.
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/bt/bt_task.h"
#include "platform/bt/bt_variable.h"

namespace eng {

// A tree file that cannot be used; the message names the file and the node.
class BtLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// State of reading one node's settings.
struct BtLoadContext {
    std::string file;
    std::string node;     // the node's path
    std::string type;     // its task type
    std::string setting;  // the setting being read, if any
    BtBlackboard* blackboard = nullptr;

    [[noreturn]] void fail(const std::string& message) const;
    // The named variable; fails when the tree has none.
    BtVariable& variable(const std::string& name) const;
};

inline bool btIsVariableRef(const Json& j) { return j.is_object() && j.contains("var"); }

template <class F, class Enable = void>
struct BtSettingCodec {
    static void read(const Json& j, F& out, BtLoadContext& ctx) {
        if (btIsVariableRef(j)) ctx.fail("is a plain setting and cannot be bound to a variable");
        j.get_to(out);
    }
};

template <class T>
struct BtSettingCodec<SharedVar<T>> {
    static void read(const Json& j, SharedVar<T>& out, BtLoadContext& ctx) {
        const BtVarType* type = BtVarTypes::instance().find(std::type_index(typeid(T)));
        if (!type) ctx.fail("its type is not a registered variable type");
        if (btIsVariableRef(j)) {
            if (!j["var"].is_string()) ctx.fail("{\"var\": name} needs a variable name");
            BtVariable& v = ctx.variable(j["var"].get<std::string>());
            if (v.type != type)
                ctx.fail("variable \"" + v.name + "\" is " + v.type->name + ", the setting takes " + type->name);
            out.bind(&v);
            return;
        }
        BtVariable tmp{{}, type, type->parse(j)};
        if (const T* p = tmp.get<T>()) out = SharedVar<T>(*p);
        else out = SharedVar<T>();
    }
};

template <>
struct BtSettingCodec<BtVarRef> {
    static void read(const Json& j, BtVarRef& out, BtLoadContext& ctx) {
        if (!btIsVariableRef(j) || !j["var"].is_string()) ctx.fail("names a variable: {\"var\": name}");
        out.var = &ctx.variable(j["var"].get<std::string>());
    }
};

template <>
struct BtSettingCodec<BtRawSetting> {
    static void read(const Json& j, BtRawSetting& out, BtLoadContext&) {
        out.data = j;
        out.given = true;
    }
};

enum class BtTaskKind { Action, Condition, Composite, Decorator };

struct BtSettingInfo {
    std::string name;
    std::function<void(BtTask&, const Json&, BtLoadContext&)> apply;
};

struct BtTaskTypeInfo {
    std::string name;
    BtTaskKind kind = BtTaskKind::Action;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<BtTask>()> make;
    std::vector<BtSettingInfo> settings;
    const BtSettingInfo* setting(std::string_view n) const {
        for (auto& s : settings)
            if (s.name == n) return &s;
        return nullptr;
    }
};

template <class T>
class BtTaskTypeBuilder {
public:
    explicit BtTaskTypeBuilder(BtTaskTypeInfo& info) : info_(info) {}
    template <class F, class Owner>
    BtTaskTypeBuilder& setting(const char* name, F Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>);
        info_.settings.push_back({name, [member](BtTask& t, const Json& j, BtLoadContext& ctx) {
                                      BtSettingCodec<F>::read(j, static_cast<T&>(t).*member, ctx);
                                  }});
        return *this;
    }

private:
    BtTaskTypeInfo& info_;
};

class BtTaskRegistry {
public:
    static BtTaskRegistry& instance();

    // Registers T under `name` (re-registering replaces the settings).
    template <class T>
    BtTaskTypeBuilder<T> add(std::string name) {
        static_assert(std::is_base_of_v<BtAction, T> || std::is_base_of_v<BtCondition, T> ||
                          std::is_base_of_v<BtComposite, T>,
                      "a task derives from BtAction, BtCondition, BtComposite or BtDecorator");
        auto& info = types_[name];
        info.name = name;
        info.type = typeid(T);
        info.kind = std::is_base_of_v<BtDecorator, T>   ? BtTaskKind::Decorator
                    : std::is_base_of_v<BtComposite, T> ? BtTaskKind::Composite
                    : std::is_base_of_v<BtCondition, T> ? BtTaskKind::Condition
                                                        : BtTaskKind::Action;
        info.make = [] { return std::unique_ptr<BtTask>(new T()); };
        info.settings.clear();
        return BtTaskTypeBuilder<T>(info);
    }
    const BtTaskTypeInfo* find(std::string_view name) const;

private:
    BtTaskRegistry();
    std::map<std::string, BtTaskTypeInfo, std::less<>> types_;
};

}  // namespace eng
