/*
 * Runs one node's life cycle: execute() enters an idle task, ticks it and leaves it on a result,
 * while abort() leaves a running one early. Parents call execute() on their children, so an
 * exception passes up through each enclosing call. The accessors read the tree and spec pointers
 * that BtTreeAsset::instantiate() sets.
 */
#include "platform/bt/bt_task.h"

#include "platform/bt/behaviour_tree.h"
#include "platform/bt/bt_tree_asset.h"
#include "platform/core/world.h"

namespace eng {

const char* toString(TaskStatus status) {
    switch (status) {
        case TaskStatus::Success: return "Success";
        case TaskStatus::Failure: return "Failure";
        case TaskStatus::Running: return "Running";
    }
    return "?";
}

TaskStatus BtTask::execute() {
    try {
        if (!running_) {
            running_ = true;
            onStart();
        }
        TaskStatus s = onTick();
        if (s != TaskStatus::Running) {
            running_ = false;
            onEnd();
        }
        return s;
    } catch (const BtTaskFailure&) {
        // Already names the inner node; wrapping it again would add the path of every parent on
        // the way up.
        throw;
    } catch (const std::exception& e) {
        // Named at the innermost node; the tree logs it and stops.
        throw BtTaskFailure("node \"" + nodePath() + "\" (" + (spec_ ? spec_->type->name : std::string("?")) +
                            "): " + e.what());
    }
}

void BtTask::abort() {
    if (!running_) return;
    // Children end while this task still counts as running, and idle children return at once.
    abortChildren();
    running_ = false;
    onEnd();
}

GameObject& BtTask::agent() const { return tree_->gameObject(); }

World& BtTask::world() const { return tree_->world(); }

float BtTask::deltaTime() const { return tree_->world().time().deltaTime; }

float BtTask::unscaledDeltaTime() const { return tree_->world().time().unscaledDeltaTime; }

const std::string& BtTask::nodeName() const {
    static const std::string none;
    return spec_ ? spec_->name : none;
}

const std::string& BtTask::nodePath() const {
    static const std::string none;
    return spec_ ? spec_->path : none;
}

}  // namespace eng
