#pragma once
// BehaviourTree: runs one tree (bt_tree_asset.h) for its object, one tick per frame in onUpdate
// while running and enabled.
//
// Fields: "tree" (assets path, e.g. "BT/Customer"), "startWhenEnabled" (true: the tree starts when
// the component becomes enabled, so a template can carry it disabled until its owner is set up),
// "restartWhenComplete" (false: a finished tree stays finished; true: it starts again next tick),
// "variables" ({"aiCheckcount": true, "truckArea": {"ref": "Truck/WaitArea"}}: per-object initial
// values over the tree file's).
// Disabling pauses a running tree and enabling resumes it. Variables keep their values across
// stop and restart; destroying the component ends its running tasks.
//
// Events: one bus per tree. sendEvent (from C++ or a SendEvent node) calls every handler registered
// for the name, and is heard by the WaitEvent nodes running at that moment.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bt/bt_tree_asset.h"
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/log/log.h"

namespace eng {

class BehaviourTree;

// The "tree" field.
struct BtTreeRef {
    std::shared_ptr<const BtTreeAsset> asset;
    std::string path;
};

template <>
struct FieldCodec<BtTreeRef> {
    static void read(const Json& j, BtTreeRef& out, LoadContext& ctx);
};

// The "variables" field: checked against the tree once the whole load is read.
struct BtVariableOverrides {
    BehaviourTree* owner = nullptr;
    Json values = Json::object();
};

template <>
struct FieldCodec<BtVariableOverrides> {
    static void read(const Json& j, BtVariableOverrides& out, LoadContext& ctx);
};

enum class BtTreeState { Idle, Running, Paused, Completed };

class BehaviourTree : public Component {
public:
    BehaviourTree();
    ~BehaviourTree() override;

    // The first tree on an object (another character's, say); none when it has none.
    static BehaviourTree* of(const GameObject* obj);

    // Loads a tree by assets path; false, with an error line, when it is missing or bad. A running
    // tree is stopped first.
    bool setTree(const std::string& path);
    void setTree(std::shared_ptr<const BtTreeAsset> asset);
    const BtTreeAsset* asset() const { return tree_.asset.get(); }

    // --- running
    // Starts from the root (resumes a paused tree; nothing when running).
    void start();
    // Ends every running task; the tree is idle until started again.
    void stop();
    void pause();
    void resume();
    void restart();
    // One tick now, when running (onUpdate calls this each frame).
    void tick();
    BtTreeState state() const { return state_; }
    bool isRunning() const { return state_ == BtTreeState::Running; }
    // The result of the last completed run (Running before the first).
    TaskStatus lastResult() const { return lastResult_; }
    int completedRuns() const { return completedRuns_; }

    // --- variables
    bool hasVariable(std::string_view name) const;
    // False, with a warning, when the tree has no such variable or it is of another type.
    template <class T>
    bool setVariable(std::string_view name, T&& value) {
        using S = BtStored<T>;
        BtVariable* v = variableFor(name, std::type_index(typeid(S)), "setVariable");
        return v && v->set<S>(S(std::forward<T>(value)));
    }
    // The value; T{} (with a warning) when missing or of another type, T{} for an unset game type.
    template <class T>
    T getVariable(std::string_view name) const {
        const BtVariable* v = const_cast<BehaviourTree*>(this)->variableFor(name, std::type_index(typeid(T)), "getVariable");
        const T* p = v ? v->get<T>() : nullptr;
        return p ? *p : T{};
    }
    // The value without warnings; none when missing, of another type or unset.
    template <class T>
    const T* findVariable(std::string_view name) const {
        const BtVariable* v = const_cast<BehaviourTree*>(this)->blackboardVariable(name);
        return v ? v->get<T>() : nullptr;
    }
    // Null test as the IsNull node does it; false for missing variables and never-null types.
    bool isVariableNull(std::string_view name) const;
    BtBlackboard* blackboard();

    // --- events
    using EventHandler = std::function<void()>;
    // Returns an id for unregisterEvent; a handler may unregister itself while it runs.
    int registerEvent(std::string name, EventHandler handler);
    void unregisterEvent(int id);
    void unregisterEvents(std::string_view name);
    void sendEvent(std::string_view name);

    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;
    void onDestroy() override;

    // Field targets.
    BtTreeRef tree_;
    bool startWhenEnabled_ = true;
    bool restartWhenComplete_ = false;
    BtVariableOverrides variables_;

private:
    friend struct FieldCodec<BtVariableOverrides>;
    struct Listener {
        int id;
        std::string name;
        EventHandler handler;
    };
    enum class Pending { None, Stop, Restart };

    bool ensureInstance();
    void abortAll();
    BtVariable* blackboardVariable(std::string_view name);
    BtVariable* variableFor(std::string_view name, std::type_index type, const char* op);
    void resolveOverrides(LoadContext& ctx, GameObject* base, const std::string& where);
    std::string label() const;

    const BtTreeAsset* builtFor_ = nullptr;
    BtBlackboard blackboard_;
    std::vector<std::unique_ptr<BtTask>> tasks_;
    BtTask* root_ = nullptr;
    std::vector<std::pair<std::string, BtValue>> overrides_;  // checked "variables" values
    BtTreeState state_ = BtTreeState::Idle;
    TaskStatus lastResult_ = TaskStatus::Running;
    int completedRuns_ = 0;
    bool ticking_ = false;
    bool pausedByDisable_ = false;
    Pending pending_ = Pending::None;
    std::vector<Listener> listeners_;
    int nextListenerId_ = 1;
    int dispatchDepth_ = 0;
    bool listenersDirty_ = false;
};

// Registers the "BehaviourTree" component type with its fields.
void registerBtComponents();

}  // namespace eng
