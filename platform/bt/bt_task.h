#pragma once
// Behaviour-tree tasks. A task is entered (onStart), ticked once per tree tick while it runs
// (onTick answers Success, Failure or Running) and left (onEnd) when it answers Success or Failure
// or when the tree aborts it. Game tasks derive from BtAction (does something, may run over several
// ticks) or BtCondition (tests something; may also stay running); composites and decorators derive
// from BtComposite / BtDecorator and run their children with execute().
//
// A task reaches its tree's object (agent()), the tree (tree()) and its variables (blackboard()).
// Those exist from the first onStart on; while a tree file is being checked (onLoaded) they do not.
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/game_object.h"

namespace eng {

class BehaviourTree;
class BtBlackboard;
struct BtLoadContext;
struct BtNodeSpec;
class World;

enum class TaskStatus { Success, Failure, Running };
const char* toString(TaskStatus status);

// What a task hook threw, with the path of the node that threw it.
class BtTaskFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class BtTask {
public:
    virtual ~BtTask() = default;
    BtTask() = default;
    BtTask(const BtTask&) = delete;
    BtTask& operator=(const BtTask&) = delete;

    virtual void onStart() {}
    virtual TaskStatus onTick() = 0;
    // After Success or Failure, and when aborted.
    virtual void onEnd() {}
    // Once the settings of this node are read from the tree file (children are in place): checks
    // them. ctx.fail(...) rejects the tree with a message naming the file and this node.
    virtual void onLoaded(BtLoadContext& ctx) {}

    // Starts the task when it is not running, ticks it, ends it when it answers a result.
    TaskStatus execute();
    // Ends a running task (its running children first) without a result; nothing when idle.
    void abort();
    bool isRunning() const { return running_; }

    GameObject& agent() const;
    template <class T> T* getComponent() const { return agent().getComponent<T>(); }
    BehaviourTree& tree() const { return *tree_; }
    BtBlackboard& blackboard() const { return *blackboard_; }
    World& world() const;
    // The frame's scaled and real time steps.
    float deltaTime() const;
    float unscaledDeltaTime() const;

    // "name" from the tree file, else the task type.
    const std::string& nodeName() const;
    // Names from the root, for messages: "Visit/Selector#1/Wait#0".
    const std::string& nodePath() const;

protected:
    virtual void abortChildren() {}

private:
    friend class BtTreeAsset;
    BehaviourTree* tree_ = nullptr;
    BtBlackboard* blackboard_ = nullptr;
    const BtNodeSpec* spec_ = nullptr;
    bool running_ = false;
};

class BtAction : public BtTask {};
class BtCondition : public BtTask {};

// Runs children in its own order. The children are owned by the tree.
class BtComposite : public BtTask {
public:
    const std::vector<BtTask*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    BtTask& child(int i) const { return *children_[i]; }

protected:
    void abortChildren() override {
        for (BtTask* c : children_) c->abort();
    }

private:
    friend class BtTreeAsset;
    std::vector<BtTask*> children_;
};

// A composite with exactly one child.
class BtDecorator : public BtComposite {
protected:
    BtTask& child() const { return BtComposite::child(0); }
};

}  // namespace eng
