#pragma once
// An animator controller: parameters, states with their clips, and the transitions between states.
// Immutable once parsed and shared by every animator that uses it (file controllers are cached).
//
// Data:
//   {"parameters": {"state": {"type": "int", "value": 0}, "speedMulti": {"type": "float", "value": 1},
//                   "isOpen": "bool", "open": "trigger"},
//    "defaultState": "Idle",                     -- the first state when absent
//    "states": [{"name": "Idle", "length": 1.0, "loop": true},
//               {"name": "Walk", "length": 0.8, "loop": true, "speed": 1.2, "speedParameter": "speedMulti"},
//               {"name": "Open", "length": 0.5, "events": [{"method": "OnOpeningFinish"},
//                                                           {"time": 0.1, "method": "OnLidUp"}]}],
//    "transitions": [{"from": "any", "to": "Walk", "conditions": [{"param": "state", "equals": 1}]},
//                    {"from": "Closed", "to": "Open", "conditions": [{"param": "open"}]},
//                    {"from": "Open", "to": "Idle", "exitTime": 1.0}]}
// Conditions: int {"equals" | "notEquals" | "greater" | "less": n}; float {"greater" | "less": x};
// bool {"is": true|false} (true when absent); trigger: the parameter alone.
// An event's "time" is in clip seconds and defaults to the clip's end.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

// Stable 32-bit hash of a parameter or state name (FNV-1a); the same in every run and build.
int animNameHash(std::string_view name);

enum class AnimParamType { Int, Float, Bool, Trigger };

struct AnimParameter {
    std::string name;
    int hash = 0;
    AnimParamType type = AnimParamType::Int;
    float defaultValue = 0;  // ints and bools are held as floats: exact for the values animators use
};

struct AnimEvent {
    float time = 0;  // clip seconds
    std::string method;
};

struct AnimState {
    std::string name;
    int hash = 0;
    float length = 1;  // clip seconds
    bool loop = false;
    float speed = 1;
    int speedParameter = -1;  // float parameter index that scales the speed, or -1
    std::vector<AnimEvent> events;  // sorted by time
};

enum class AnimConditionOp { Equals, NotEquals, Greater, Less, IsTrue, IsFalse, Trigger };

struct AnimCondition {
    int parameter = 0;  // parameter index
    AnimConditionOp op = AnimConditionOp::Equals;
    float value = 0;
};

struct AnimTransition {
    int from = -1;  // state index; -1 means any state
    int to = 0;
    std::vector<AnimCondition> conditions;
    std::optional<float> exitTime;  // normalized time of the source state that must be reached
    bool canTransitionToSelf = false;  // any-state transitions only
};

class AnimController {
public:
    using Json = nlohmann::ordered_json;

    // Parses controller data; none, with the reason in `error` (naming `label`), on bad data.
    static std::shared_ptr<const AnimController> parse(const Json& data, const std::string& label,
                                                       std::string* error = nullptr);
    // Loads "path" from the resources, cached by path; none, with the reason in `error`.
    static std::shared_ptr<const AnimController> load(const std::string& path, std::string* error = nullptr);
    // Forgets cached controllers (tests, asset reloads).
    static void clearCache();

    const std::string& label() const { return label_; }
    const std::vector<AnimParameter>& parameters() const { return parameters_; }
    const std::vector<AnimState>& states() const { return states_; }
    const std::vector<AnimTransition>& transitions() const { return transitions_; }
    int defaultState() const { return defaultState_; }

    int parameterIndex(int hash) const;
    int parameterIndex(std::string_view name) const;
    int stateIndex(int hash) const;
    int stateIndex(std::string_view name) const;

private:
    std::string label_;
    std::vector<AnimParameter> parameters_;
    std::vector<AnimState> states_;
    std::vector<AnimTransition> transitions_;
    int defaultState_ = 0;
};

}  // namespace eng
