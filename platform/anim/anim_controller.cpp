/*
 * Turns JSON descriptions of animation state machines into checked, read-only controllers and
 * caches them. Names are reduced to hashes, and states, parameters and transitions refer to each
 * other by index. Parsing therefore runs in a fixed order: parameters, then states, then the
 * default state and transitions, as the later sections look up indices in the earlier ones. The
 * helpers reject bad input by throwing a file-local error, which parsing turns into a null result
 * with a message.
 */
#include "platform/anim/anim_controller.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "platform/resources/resources.h"

namespace eng {

// This is 32-bit FNV-1a. The arithmetic is unsigned so that overflow wraps, and bytes are read as
// unsigned so that non-ASCII characters are not sign-extended. The final cast can give a negative
// number, so a hash below zero is not an error mark.
int animNameHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

namespace {

using Json = AnimController::Json;

// Kept apart from other runtime errors so that `parse` catches just its own failures and those of
// the JSON library; anything else passes through to the caller.
struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being marked as not returning lets `paramType` end in a call to it without a return value.
// `where` carries the path to the fault, such as the controller label and the state name.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw ParseError(where.empty() ? what : where + ": " + what);
}

// The finite test is made after narrowing to float, so a number such as 1e300, valid as a double
// but too large for a float, is refused too.
float number(const Json& j, const std::string& where, const char* key) {
    if (!j.is_number()) fail(where, std::string("\"") + key + "\" must be a number");
    float v = j.get<float>();
    if (!std::isfinite(v)) fail(where, std::string("\"") + key + "\" must be finite");
    return v;
}

// Refusing unknown keys turns a typing mistake such as "lenght" into an error instead of a
// silently used default. "comment" is accepted in each object checked here, because JSON has no
// comments of its own.
void checkKeys(const Json& obj, std::initializer_list<const char*> allowed, const std::string& where) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool ok = it.key() == "comment";
        for (const char* a : allowed) ok = ok || it.key() == a;
        if (!ok) fail(where, "unknown key \"" + it.key() + "\"");
    }
}

AnimParamType paramType(const std::string& s, const std::string& where) {
    if (s == "int") return AnimParamType::Int;
    if (s == "float") return AnimParamType::Float;
    if (s == "bool") return AnimParamType::Bool;
    if (s == "trigger") return AnimParamType::Trigger;
    fail(where, "unknown parameter type \"" + s + "\" (int, float, bool or trigger)");
}

}  // namespace

// Compares hashes alone, not names, which is why `parse` refuses two parameters with equal hashes.
// Returns -1 when there is no match, and callers test for a negative index.
int AnimController::parameterIndex(int hash) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].hash == hash) return static_cast<int>(i);
    return -1;
}

int AnimController::parameterIndex(std::string_view name) const { return parameterIndex(animNameHash(name)); }

// Works as the parameter lookup does, with -1 for no match; `parse` keeps the state hashes
// distinct as well.
int AnimController::stateIndex(int hash) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].hash == hash) return static_cast<int>(i);
    return -1;
}

int AnimController::stateIndex(std::string_view name) const { return stateIndex(animNameHash(name)); }

// Fills a new controller that is handed out only once the whole document has passed, so a caller
// cannot get a half-read one. The first problem ends the parse. On success `error` is left as it
// was, so judge the outcome by the returned pointer.
std::shared_ptr<const AnimController> AnimController::parse(const Json& data, const std::string& label,
                                                            std::string* error) {
    auto c = std::make_shared<AnimController>();
    c->label_ = label;
    try {
        if (!data.is_object()) fail(label, "a controller must be a JSON object");
        checkKeys(data, {"parameters", "defaultState", "states", "transitions"}, label);

        if (data.contains("parameters")) {
            const Json& ps = data["parameters"];
            if (!ps.is_object()) fail(label, "\"parameters\" must be an object of name: type");
            for (auto it = ps.begin(); it != ps.end(); ++it) {
                std::string where = label + ": parameter \"" + it.key() + "\"";
                AnimParameter p;
                p.name = it.key();
                p.hash = animNameHash(p.name);
                const Json& spec = it.value();
                // Short form: "speed": "float" gives just the type, and the default value stays as
                // AnimParameter initialises it.
                if (spec.is_string()) {
                    p.type = paramType(spec.get<std::string>(), where);
                } else if (spec.is_object()) {
                    checkKeys(spec, {"type", "value"}, where);
                    if (!spec.contains("type") || !spec["type"].is_string()) fail(where, "needs a \"type\"");
                    p.type = paramType(spec["type"].get<std::string>(), where);
                    if (spec.contains("value")) {
                        const Json& v = spec["value"];
                        // Defaults of all types share one float field, so true is stored as 1 and
                        // false as 0.
                        if (p.type == AnimParamType::Bool || p.type == AnimParamType::Trigger) {
                            if (!v.is_boolean()) fail(where, "\"value\" must be true or false");
                            p.defaultValue = v.get<bool>() ? 1.0f : 0.0f;
                        } else if (p.type == AnimParamType::Int) {
                            if (!v.is_number_integer()) fail(where, "\"value\" must be an integer");
                            // An int default goes into the same float field, which holds whole
                            // numbers exactly up to 16777216.
                            p.defaultValue = static_cast<float>(v.get<int>());
                        } else {
                            p.defaultValue = number(v, where, "value");
                        }
                    }
                } else {
                    fail(where, "must be a type name or {\"type\", \"value\"}");
                }
                // Checked before the push, so the parameter cannot match itself.
                if (c->parameterIndex(p.hash) >= 0) fail(where, "hashes like another parameter; rename one");
                c->parameters_.push_back(std::move(p));
            }
        }

        // Presence is tested before access because reading a missing key of a const JSON object is
        // not allowed. At least one state is required.
        if (!data.contains("states") || !data["states"].is_array() || data["states"].empty())
            fail(label, "needs a non-empty \"states\" array");
        for (const Json& s : data["states"]) {
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
                fail(label, "every state needs a \"name\"");
            AnimState st;
            st.name = s["name"].get<std::string>();
            st.hash = animNameHash(st.name);
            std::string where = label + ": state \"" + st.name + "\"";
            checkKeys(s, {"name", "length", "loop", "speed", "speedParameter", "events"}, where);
            // As with parameters, the lookup comes before the push, so a hit means an earlier
            // state already has this hash.
            if (c->stateIndex(st.hash) >= 0) fail(where, "is listed twice (or hashes like another state)");
            if (s.contains("length")) st.length = number(s["length"], where, "length");
            if (s.contains("loop")) {
                if (!s["loop"].is_boolean()) fail(where, "\"loop\" must be true or false");
                st.loop = s["loop"].get<bool>();
            }
            // Tested after both keys are read, since the limit depends on `loop`: a length of 0 is
            // accepted for a clip that plays once but not for one that loops.
            if (st.length < 0 || (st.loop && st.length <= 0))
                fail(where, st.loop ? "a looping clip needs a length above 0" : "\"length\" must not be negative");
            if (s.contains("speed")) {
                st.speed = number(s["speed"], where, "speed");
                if (st.speed < 0) fail(where, "\"speed\" must not be negative");
            }
            if (s.contains("speedParameter")) {
                if (!s["speedParameter"].is_string()) fail(where, "\"speedParameter\" names a float parameter");
                std::string pn = s["speedParameter"].get<std::string>();
                // Stored as an index into the parameter list, so the order of that list must not
                // change once states have been read.
                st.speedParameter = c->parameterIndex(pn);
                if (st.speedParameter < 0) fail(where, "unknown parameter \"" + pn + "\"");
                if (c->parameters_[st.speedParameter].type != AnimParamType::Float)
                    fail(where, "speed parameter \"" + pn + "\" must be a float");
            }
            if (s.contains("events")) {
                if (!s["events"].is_array()) fail(where, "\"events\" must be an array");
                for (const Json& e : s["events"]) {
                    if (!e.is_object() || !e.contains("method") || !e["method"].is_string() ||
                        e["method"].get<std::string>().empty())
                        fail(where, "every event needs a \"method\" name");
                    checkKeys(e, {"time", "method"}, where);
                    // An event without a "time" falls at the end of the clip: with a length of 1.2
                    // it gets 1.2. This relies on the length having been read above.
                    AnimEvent ev{st.length, e["method"].get<std::string>()};
                    if (e.contains("time")) ev.time = number(e["time"], where, "time");
                    // Both ends are allowed, so events at exactly 0 and exactly at the clip's
                    // length pass.
                    if (ev.time < 0 || ev.time > st.length)
                        fail(where, "event \"" + ev.method + "\" lies outside the clip (0.." +
                                        std::to_string(st.length) + " s)");
                    st.events.push_back(std::move(ev));
                }
                // The stable sort keeps file order for events at the same time: a at 0.5, b at 0.2
                // and c at 0.5 become b, a, c.
                std::stable_sort(st.events.begin(), st.events.end(),
                                 [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
            }
            c->states_.push_back(std::move(st));
        }

        if (data.contains("defaultState")) {
            if (!data["defaultState"].is_string()) fail(label, "\"defaultState\" names a state");
            std::string n = data["defaultState"].get<std::string>();
            // Resolved only after all states are read, so the default may be any state in the
            // list, not just the first.
            c->defaultState_ = c->stateIndex(n);
            if (c->defaultState_ < 0) fail(label, "default state \"" + n + "\" is missing");
        }

        if (data.contains("transitions")) {
            if (!data["transitions"].is_array()) fail(label, "\"transitions\" must be an array");
            int index = 0;
            for (const Json& t : data["transitions"]) {
                // Transitions have no name, so messages give their position, counted from 0. Once
                // both ends are known, the state names are added to it.
                std::string where = label + ": transition #" + std::to_string(index++);
                if (!t.is_object()) fail(where, "must be an object");
                checkKeys(t, {"from", "to", "conditions", "exitTime", "canTransitionToSelf"}, where);
                AnimTransition tr;
                std::string from = t.contains("from") && t["from"].is_string() ? t["from"].get<std::string>() : "";
                if (from.empty()) fail(where, "needs \"from\" (a state or \"any\")");
                // Either spelling leaves `from` at its initial value instead of a state index. A
                // state that is itself called "any" or "*" can therefore be a target but cannot be
                // named as a source.
                if (from != "any" && from != "*") {
                    tr.from = c->stateIndex(from);
                    if (tr.from < 0) fail(where, "missing state \"" + from + "\"");
                }
                std::string to = t.contains("to") && t["to"].is_string() ? t["to"].get<std::string>() : "";
                tr.to = c->stateIndex(to);
                if (tr.to < 0) fail(where, "missing state \"" + to + "\"");
                where += " (" + from + " -> " + to + ")";
                if (t.contains("canTransitionToSelf")) {
                    if (!t["canTransitionToSelf"].is_boolean()) fail(where, "\"canTransitionToSelf\" must be a bool");
                    tr.canTransitionToSelf = t["canTransitionToSelf"].get<bool>();
                }
                if (t.contains("exitTime")) {
                    tr.exitTime = number(t["exitTime"], where, "exitTime");
                    if (*tr.exitTime < 0) fail(where, "\"exitTime\" must not be negative");
                    // The upper limit applies when the source state is known and does not loop. An
                    // exit time of 1.5 is thus refused for a clip that plays once but accepted for
                    // a looping one.
                    if (tr.from >= 0 && !c->states_[tr.from].loop && *tr.exitTime > 1)
                        fail(where, "\"exitTime\" above 1 is never reached by a clip that does not loop");
                }
                if (t.contains("conditions")) {
                    const Json& cs = t["conditions"];
                    if (!cs.is_array()) fail(where, "\"conditions\" must be an array");
                    for (const Json& cj : cs) {
                        if (!cj.is_object() || !cj.contains("param") || !cj["param"].is_string())
                            fail(where, "every condition needs a \"param\"");
                        std::string pn = cj["param"].get<std::string>();
                        AnimCondition cond;
                        cond.parameter = c->parameterIndex(pn);
                        if (cond.parameter < 0) fail(where, "condition on unknown parameter \"" + pn + "\"");
                        const AnimParameter& p = c->parameters_[cond.parameter];
                        std::string cw = where + ": condition on \"" + pn + "\"";
                        // "is" is entered as IsTrue, and the loop below changes it to IsFalse when
                        // its value is false.
                        static const std::map<std::string, AnimConditionOp> ops = {
                            {"equals", AnimConditionOp::Equals},
                            {"notEquals", AnimConditionOp::NotEquals},
                            {"greater", AnimConditionOp::Greater},
                            {"less", AnimConditionOp::Less},
                            {"is", AnimConditionOp::IsTrue}};
                        // Counts the operators so that the type check below can tell a bare
                        // parameter from a comparison, and so that two operators in one condition
                        // are refused rather than the last one winning.
                        int opCount = 0;
                        for (auto it = cj.begin(); it != cj.end(); ++it) {
                            if (it.key() == "param" || it.key() == "comment") continue;
                            auto op = ops.find(it.key());
                            if (op == ops.end()) fail(cw, "unknown operator \"" + it.key() + "\"");
                            ++opCount;
                            cond.op = op->second;
                            if (cond.op == AnimConditionOp::IsTrue) {
                                if (!it.value().is_boolean()) fail(cw, "\"is\" takes true or false");
                                if (!it.value().get<bool>()) cond.op = AnimConditionOp::IsFalse;
                            } else if (p.type == AnimParamType::Int) {
                                if (!it.value().is_number_integer()) fail(cw, "compares with an integer");
                                cond.value = static_cast<float>(it.value().get<int>());
                            } else {
                                cond.value = number(it.value(), cw, it.key().c_str());
                            }
                        }
                        if (opCount > 1) fail(cw, "takes one operator");
                        bool ok = false;
                        // Decides which operators each type accepts. For a float parameter,
                        // "greater": 0.5 passes while "equals": 1 is refused; an int accepts both
                        // with whole numbers, but not "is".
                        switch (p.type) {
                            case AnimParamType::Int:
                                ok = opCount == 1 && cond.op != AnimConditionOp::IsTrue && cond.op != AnimConditionOp::IsFalse;
                                break;
                            case AnimParamType::Float:
                                ok = opCount == 1 && (cond.op == AnimConditionOp::Greater || cond.op == AnimConditionOp::Less);
                                break;
                            case AnimParamType::Bool:
                                // A bool named without an operator means "is true".
                                if (opCount == 0) cond.op = AnimConditionOp::IsTrue;
                                ok = cond.op == AnimConditionOp::IsTrue || cond.op == AnimConditionOp::IsFalse;
                                break;
                            case AnimParamType::Trigger:
                                // A trigger takes no operator; the Trigger test is set here
                                // instead of being read from the file.
                                ok = opCount == 0;
                                cond.op = AnimConditionOp::Trigger;
                                break;
                        }
                        if (!ok) {
                            // Indexed by the parameter type's enum value, so the texts must stay
                            // in the order of AnimParamType.
                            const char* expected[] = {"equals, notEquals, greater or less with an integer",
                                                      "greater or less with a number", "\"is\": true or false",
                                                      "no operator (a trigger is tested alone)"};
                            fail(cw, std::string("wrong test; expected ") + expected[static_cast<int>(p.type)]);
                        }
                        tr.conditions.push_back(cond);
                    }
                }
                // This tests whether an exit time was given, not its value, so "exitTime": 0 with
                // no conditions is accepted. With neither, nothing would say when to take the
                // transition.
                if (tr.conditions.empty() && !tr.exitTime) fail(where, "needs conditions or an exitTime");
                c->transitions_.push_back(std::move(tr));
            }
        }
    } catch (const ParseError& e) {
        if (error) *error = e.what();
        return nullptr;
    } catch (const nlohmann::json::exception& e) {
        // Catches what the explicit checks let through to the JSON library. Its messages do not
        // name the controller, so the label is put in front.
        if (error) *error = label + ": " + e.what();
        return nullptr;
    }
    return c;
}

namespace {
// One load result: a controller with an empty error, or a null controller with the reason.
struct CacheEntry {
    std::shared_ptr<const AnimController> controller;
    std::string error;
};
// A function-local static is created on first use, so loading does not depend on the order in
// which other statics are initialised.
std::map<std::string, CacheEntry, std::less<>>& cache() {
    static std::map<std::string, CacheEntry, std::less<>> c;
    return c;
}
}  // namespace

// Failures are cached like successes, so a missing or broken file gives the same message again
// without being read; a corrected file is picked up only after `clearCache`. Repeated loads share
// one controller. Unlike `parse`, this also sets `error` on success, to an empty string.
std::shared_ptr<const AnimController> AnimController::load(const std::string& path, std::string* error) {
    // Keyed by root and path: tests and tools point the resources at other folders.
    std::string key = Resources::root() + "|" + path;
    auto it = cache().find(key);
    if (it == cache().end()) {
        CacheEntry e;
        if (!Resources::exists(path)) {
            e.error = "missing animator controller \"" + path + "\"";
        } else if (auto data = Resources::loadJson(path)) {
            e.controller = parse(*data, path, &e.error);
        } else {
            e.error = "malformed animator controller \"" + path + "\"";
        }
        // Stored whatever the outcome, so the lines below serve a new entry and a cached one
        // alike.
        it = cache().emplace(key, std::move(e)).first;
    }
    if (error) *error = it->second.error;
    return it->second.controller;
}

// Drops the cache's own references only: a controller still held elsewhere lives on, and the next
// load of its path builds a separate object.
void AnimController::clearCache() { cache().clear(); }

}  // namespace eng
