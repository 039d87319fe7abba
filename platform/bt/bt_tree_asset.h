#pragma once
// A behaviour tree as data (assets/BT/*.json), checked once when loaded and shared by every
// BehaviourTree that runs it. Each runner gets its own tasks and variables from instantiate().
//
//   {"variables": {"workState": {"type": "int", "value": 0},
//                  "target": "GameObject"},               -- a type alone: its default value
//    "root": {"type": "Sequence", "name": "Visit", "children": [
//               {"type": "Wait", "seconds": 0.5},
//               {"type": "Inverter", "child": {"type": "IsNull", "variable": {"var": "target"}}},
//               {"type": "WalkTo", "speed": {"var": "moveSpeed"}, "comment": "..."}]}}
//
// Node keys: "type", "name" (optional label), "children" (composites), "child" or a one-element
// "children" (decorators), "comment"; every other key is a setting of the task type. An unknown
// task type, setting or variable, a value of the wrong type or a wrong number of children rejects
// the file with a message naming it and the node ("BT/Customer: node \"Visit/Wait#0\" (Wait): ...").
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bt/bt_task_registry.h"
#include "platform/bt/bt_variable.h"

namespace eng {

struct BtNodeSpec {
    const BtTaskTypeInfo* type = nullptr;
    std::string name;  // label or type
    std::string path;
    Json data;
    std::vector<int> children;  // node indices
};

struct BtVariableSpec {
    std::string name;
    const BtVarType* type = nullptr;
    BtValue initial;
};

class BtTreeAsset {
public:
    // Parses and checks tree data; none, with the reason in `error`, on bad data.
    static std::shared_ptr<const BtTreeAsset> parse(const Json& data, const std::string& label,
                                                    std::string* error = nullptr);
    // Loads "path" from the resources, cached by path; none, with the reason in `error`.
    static std::shared_ptr<const BtTreeAsset> load(const std::string& path, std::string* error = nullptr);
    static void clearCache();

    const std::string& label() const { return label_; }
    const std::vector<BtVariableSpec>& variables() const { return variables_; }
    const BtVariableSpec* variable(std::string_view name) const;
    // Nodes in depth-first order; the root is node 0.
    const std::vector<BtNodeSpec>& nodes() const { return nodes_; }

    // Fills `blackboard` with this tree's variables at their initial values.
    void initBlackboard(BtBlackboard& blackboard) const;
    // Fresh tasks over `blackboard` (filled by initBlackboard, and not resized afterwards), in node
    // order, for `tree` (none while checking). Throws BtLoadError on bad settings.
    std::vector<std::unique_ptr<BtTask>> instantiate(BtBlackboard& blackboard, BehaviourTree* tree) const;

private:
    int addNode(const Json& spec, const std::string& parentPath, int siblingIndex, int depth);

    std::string label_;
    std::vector<BtVariableSpec> variables_;
    std::vector<BtNodeSpec> nodes_;
};

}  // namespace eng
