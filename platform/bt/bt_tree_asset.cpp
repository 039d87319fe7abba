/*
 * Turns behaviour-tree JSON into a checked node table and builds tasks from it. On a cache miss
 * load() hands the JSON to parse(), which reads the variables, flattens the nodes through
 * addNode() and does a trial instantiate() over a scratch blackboard, so that bad settings surface
 * at load time. Whoever runs the tree must call initBlackboard() before instantiate(), because
 * settings bind to variables found in that blackboard. Errors travel as BtLoadError inside and
 * leave parse() as a null asset with a message.
 */
#include "platform/bt/bt_tree_asset.h"

#include <map>

#include "platform/resources/resources.h"

namespace eng {

namespace {
// Nodes inside nodes; real trees stay far below this, and adding nodes recurses once per level.
constexpr int kMaxNodeDepth = 64;

// Keys that addNode() reads or skips itself. All others are kept as settings, and instantiate()
// rejects those the task type does not know.
bool isNodeKey(const std::string& k) {
    return k == "type" || k == "name" || k == "children" || k == "child" || k == "comment";
}
}  // namespace

// ---------------------------------------------------------------- load context

void BtLoadContext::fail(const std::string& message) const {
    std::string m = file + ": node \"" + node + "\"";
    if (!type.empty()) m += " (" + type + ")";
    if (!setting.empty()) m += ": setting \"" + setting + "\"";
    throw BtLoadError(m + ": " + message);
}

// The result refers into the blackboard's own storage, so a setting bound to it holds only while
// that storage is not resized.
BtVariable& BtLoadContext::variable(const std::string& name) const {
    BtVariable* v = blackboard ? blackboard->find(name) : nullptr;
    if (!v) fail("unknown variable \"" + name + "\"");
    return *v;
}

// ---------------------------------------------------------------- parsing

const BtVariableSpec* BtTreeAsset::variable(std::string_view name) const {
    for (auto& v : variables_)
        if (v.name == name) return &v;
    return nullptr;
}

int BtTreeAsset::addNode(const Json& spec, const std::string& parentPath, int siblingIndex, int depth) {
    // The type is not known yet, so early errors give only the position: the third child of
    // "Visit" is "Visit/#2".
    std::string where = parentPath.empty() ? "root" : parentPath + "/#" + std::to_string(siblingIndex);
    if (depth > kMaxNodeDepth)
        throw BtLoadError(label_ + ": node \"" + where + "\": nodes nest deeper than " +
                          std::to_string(kMaxNodeDepth) + " levels");
    if (!spec.is_object()) throw BtLoadError(label_ + ": node \"" + where + "\": a node must be a JSON object");
    if (!spec.contains("type") || !spec["type"].is_string())
        throw BtLoadError(label_ + ": node \"" + where + "\": a node needs a \"type\"");
    std::string type = spec["type"].get<std::string>();
    BtNodeSpec node;
    bool named = spec.contains("name") && spec["name"].is_string() && !spec["name"].get<std::string>().empty();
    node.name = named ? spec["name"].get<std::string>() : type;
    // Unnamed children carry their index, which keeps siblings of one type apart: a Wait as second
    // child of "Visit" becomes "Visit/Wait#1". The root comes with index -1 and shows its bare
    // type.
    std::string segment = named || siblingIndex < 0 ? node.name : type + "#" + std::to_string(siblingIndex);
    node.path = parentPath.empty() ? segment : parentPath + "/" + segment;
    BtLoadContext ctx{label_, node.path, type, {}, nullptr};
    node.type = BtTaskRegistry::instance().find(type);
    if (!node.type) {
        // The message quotes the type itself, so the context drops it rather than print it twice.
        ctx.type.clear();
        ctx.fail("unknown task type \"" + type + "\"");
    }
    if (spec.contains("name") && !spec["name"].is_string()) ctx.fail("\"name\" must be a text");

    std::vector<const Json*> kids;
    if (spec.contains("children")) {
        if (!spec["children"].is_array()) ctx.fail("\"children\" must be an array");
        for (const Json& k : spec["children"]) kids.push_back(&k);
    }
    if (spec.contains("child")) {
        if (spec.contains("children")) ctx.fail("give \"child\" or \"children\", not both");
        kids.push_back(&spec["child"]);
    }
    // The child count is checked here, by kind, because instantiate() links children without
    // checking again.
    switch (node.type->kind) {
        case BtTaskKind::Composite:
            if (kids.empty()) ctx.fail("a composite needs children");
            break;
        case BtTaskKind::Decorator:
            if (kids.size() != 1) ctx.fail("a decorator takes exactly one child");
            break;
        default:
            if (!kids.empty()) ctx.fail("a task takes no children");
    }
    node.data = Json::object();
    for (auto it = spec.begin(); it != spec.end(); ++it)
        if (!isNodeKey(it.key())) node.data[it.key()] = it.value();

    // A node is stored before its children, so the root is 0 and a child's index is above its
    // parent's. A root with children A and B, where A has one child, gives root 0, A 1, A's child
    // 2, B 3, and the root lists {1, 3}. The recursion grows nodes_ and may move its elements, so
    // the path is copied first and the node is reached again by index, not by reference.
    int index = static_cast<int>(nodes_.size());
    std::string path = node.path;
    nodes_.push_back(std::move(node));
    std::vector<int> children;
    for (size_t i = 0; i < kids.size(); ++i) children.push_back(addNode(*kids[i], path, static_cast<int>(i), depth + 1));
    nodes_[index].children = std::move(children);
    return index;
}

std::shared_ptr<const BtTreeAsset> BtTreeAsset::parse(const Json& data, const std::string& label,
                                                      std::string* error) {
    auto asset = std::make_shared<BtTreeAsset>();
    asset->label_ = label;
    try {
        if (!data.is_object()) throw BtLoadError(label + ": a behaviour tree must be a JSON object");
        for (auto it = data.begin(); it != data.end(); ++it)
            if (it.key() != "variables" && it.key() != "root" && it.key() != "comment")
                throw BtLoadError(label + ": unknown key \"" + it.key() + "\"");
        if (data.contains("variables")) {
            const Json& vars = data["variables"];
            if (!vars.is_object()) throw BtLoadError(label + ": \"variables\" must be an object of name: type");
            for (auto it = vars.begin(); it != vars.end(); ++it) {
                std::string where = label + ": variable \"" + it.key() + "\": ";
                const Json& spec = it.value();
                std::string typeName;
                const Json* value = nullptr;
                if (spec.is_string()) {
                    typeName = spec.get<std::string>();
                } else if (spec.is_object() && spec.contains("type") && spec["type"].is_string()) {
                    typeName = spec["type"].get<std::string>();
                    // Checked key by key, so that a misspelt "value" is an error instead of
                    // quietly leaving the default.
                    for (auto k = spec.begin(); k != spec.end(); ++k)
                        if (k.key() != "type" && k.key() != "value" && k.key() != "comment")
                            throw BtLoadError(where + "unknown key \"" + k.key() + "\"");
                    if (spec.contains("value")) value = &spec["value"];
                } else {
                    throw BtLoadError(where + "give a type name or {\"type\", \"value\"}");
                }
                const BtVarType* type = BtVarTypes::instance().find(typeName);
                if (!type) throw BtLoadError(where + "unknown type \"" + typeName + "\"");
                // A type given alone keeps the type's initial value; a "value" is parsed over it
                // below.
                BtVariableSpec v{it.key(), type, type->initial};
                if (value) {
                    try {
                        v.initial = type->parse(*value);
                    } catch (const std::exception& e) {
                        throw BtLoadError(where + "wrong value (" + e.what() + ")");
                    }
                }
                asset->variables_.push_back(std::move(v));
            }
        }
        if (!data.contains("root")) throw BtLoadError(label + ": a behaviour tree needs a \"root\" node");
        // The empty parent path and index -1 mark the root. Depth starts at 1, so the root and 63
        // levels below it are accepted.
        asset->addNode(data["root"], {}, -1, 1);
        // Reading every task's settings once over scratch variables checks bindings and values.
        BtBlackboard scratch;
        // Variables come first, as bindings are looked up by name in instantiate(). The trial
        // tasks are dropped at the end of that call's statement. They have no tree, so onLoaded
        // must not use agent() or tree().
        asset->initBlackboard(scratch);
        asset->instantiate(scratch, nullptr);
    } catch (const BtLoadError& e) {
        if (error) *error = e.what();
        return nullptr;
    } catch (const std::exception& e) {
        // Exceptions of other kinds do not name the tree, so the label is added here.
        if (error) *error = label + ": " + e.what();
        return nullptr;
    }
    return asset;
}

void BtTreeAsset::initBlackboard(BtBlackboard& blackboard) const {
    blackboard.clear();
    // Room for all variables is taken before the first declare(), so that adding them does not
    // move earlier ones.
    blackboard.variables().reserve(variables_.size());
    for (auto& v : variables_) blackboard.declare(v.name, *v.type, v.initial);
}

// Works in three passes: create every task, link the children, then apply settings and call
// onLoaded. Tasks and nodes share indices, so tasks[c] belongs to nodes_[c]. Tasks keep plain
// pointers to their spec and blackboard, so this asset and the blackboard must stay alive while
// the tasks are in use.
std::vector<std::unique_ptr<BtTask>> BtTreeAsset::instantiate(BtBlackboard& blackboard, BehaviourTree* tree) const {
    std::vector<std::unique_ptr<BtTask>> tasks(nodes_.size());
    for (size_t i = 0; i < nodes_.size(); ++i) {
        tasks[i] = nodes_[i].type->make();
        tasks[i]->tree_ = tree;
        tasks[i]->blackboard_ = &blackboard;
        tasks[i]->spec_ = &nodes_[i];
    }
    for (size_t i = 0; i < nodes_.size(); ++i) {
        if (nodes_[i].children.empty()) continue;
        auto* comp = dynamic_cast<BtComposite*>(tasks[i].get());
        for (int c : nodes_[i].children) comp->children_.push_back(tasks[c].get());
    }
    // Children first, so that a composite's onLoaded sees loaded children.
    for (size_t n = nodes_.size(); n-- > 0;) {
        // Counting down is enough, since addNode() gives children higher indices than their
        // parent: nodes 0 to 3 are loaded as 3, 2, 1, 0.
        const BtNodeSpec& spec = nodes_[n];
        BtLoadContext ctx{label_, spec.path, spec.type->name, {}, &blackboard};
        for (auto it = spec.data.begin(); it != spec.data.end(); ++it) {
            // Without this, an unknown key would be reported under the setting read before it.
            ctx.setting.clear();
            const BtSettingInfo* s = spec.type->setting(it.key());
            if (!s) {
                std::string known;
                for (auto& k : spec.type->settings) known += (known.empty() ? "" : ", ") + k.name;
                ctx.fail("unknown setting \"" + it.key() + "\"" +
                         (known.empty() ? std::string(" (it takes none)") : " (it takes " + known + ")"));
            }
            ctx.setting = it.key();
            try {
                s->apply(*tasks[n], it.value(), ctx);
            } catch (const BtLoadError&) {
                // Already names file, node and setting; other exceptions get that context below.
                throw;
            } catch (const std::exception& e) {
                ctx.fail(std::string("wrong value (") + e.what() + ")");
            }
        }
        // onLoaded checks the node as a whole, so its messages must not blame the last setting
        // applied.
        ctx.setting.clear();
        tasks[n]->onLoaded(ctx);
    }
    return tasks;
}

// ---------------------------------------------------------------- cache

namespace {
// Outcome of one load: either the asset, or the reason there is none.
struct CacheEntry {
    std::shared_ptr<const BtTreeAsset> asset;
    std::string error;
};
std::map<std::string, CacheEntry, std::less<>>& cache() {
    static std::map<std::string, CacheEntry, std::less<>> c;
    return c;
}
}  // namespace

std::shared_ptr<const BtTreeAsset> BtTreeAsset::load(const std::string& path, std::string* error) {
    // Keyed by root and path: tests and tools point the resources at other folders.
    std::string key = Resources::root() + "|" + path;
    auto it = cache().find(key);
    if (it == cache().end()) {
        CacheEntry e;
        if (!Resources::exists(path)) {
            e.error = "missing behaviour tree \"" + path + "\"";
        } else if (auto data = Resources::loadJson(path)) {
            e.asset = parse(*data, path, &e.error);
        } else {
            e.error = "malformed behaviour tree \"" + path + "\"";
        }
        // Failures are stored too, so a missing or malformed file gives the same error without
        // another read until clearCache().
        it = cache().emplace(key, std::move(e)).first;
    }
    // Also written on success, where it empties the caller's string.
    if (error) *error = it->second.error;
    return it->second.asset;
}

// Assets already handed out live on through their shared_ptr; later loads read the files again.
void BtTreeAsset::clearCache() { cache().clear(); }

}  // namespace eng
