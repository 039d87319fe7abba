/*
 * Drives a tree asset on a scene object: ensureInstance builds the blackboard and tasks from the
 * asset on first need, and tick executes the root while the state is Running. Loading checks the
 * per-object variable values in a deferred step, and ensureInstance lays them over the asset's
 * initial ones. A stop or restart asked for inside a tick is parked in pending_ and carried out
 * after the root returns. Events run through a listener list that is never shrunk during a
 * dispatch, so handlers may unregister or send further events.
 */
#include "platform/bt/behaviour_tree.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace eng {

// ---------------------------------------------------------------- fields

void FieldCodec<BtTreeRef>::read(const Json& j, BtTreeRef& out, LoadContext& ctx) {
    out = {};
    if (j.is_null()) return;
    if (!j.is_string()) ctx.fail("BehaviourTree.tree: expected an assets path");
    out.path = j.get<std::string>();
    std::string error;
    out.asset = BtTreeAsset::load(out.path, &error);
    if (!out.asset) ctx.fail("BehaviourTree.tree: " + error);
}

void FieldCodec<BtVariableOverrides>::read(const Json& j, BtVariableOverrides& out, LoadContext& ctx) {
    if (!j.is_object()) ctx.fail("BehaviourTree.variables: expected an object of name: value");
    for (auto it = j.begin(); it != j.end(); ++it) out.values[it.key()] = it.value();
    // The tree may be given after the variables (or by a template): check once everything is read.
    GameObject* base = ctx.base;
    // The deferred check keeps this pointer, so the context must stay alive until the deferred
    // list has run. The location text is copied now, for use in errors reported later.
    LoadContext* c = &ctx;
    std::string where = ctx.where();
    BehaviourTree* owner = out.owner;
    ctx.deferred.push_back([owner, base, c, where] { owner->resolveOverrides(*c, base, where); });
}

void BehaviourTree::resolveOverrides(LoadContext& ctx, GameObject* base, const std::string& where) {
    // Errors go through a fresh context holding the saved location, while references are still
    // resolved by the original one.
    LoadContext here;
    here.file = ctx.file;
    here.objectPath = where;
    here.world = ctx.world;
    const BtTreeAsset* a = tree_.asset.get();
    // The loop below uses the asset without another null check, so fail must not return here. With
    // no values given, the loop does not run and a missing tree is accepted.
    if (!a && !variables_.values.empty()) here.fail("BehaviourTree.variables: given without a \"tree\"");
    overrides_.clear();
    for (auto it = variables_.values.begin(); it != variables_.values.end(); ++it) {
        const BtVariableSpec* spec = a->variable(it.key());
        std::string what = "BehaviourTree.variables: \"" + it.key() + "\": ";
        if (!spec) here.fail(what + "tree \"" + a->label() + "\" has no such variable");
        const Json& v = it.value();
        const bool objectType = spec->type->type == std::type_index(typeid(Handle<GameObject>)) ||
                                spec->type->type == std::type_index(typeid(Handle<Transform>));
        // Object and transform variables can name a scene object, which needs the load context to
        // resolve. Any other JSON goes to the type's own parser.
        if (objectType && v.is_object() && v.contains("ref") && v["ref"].is_string()) {
            GameObject* go = ctx.resolve(v["ref"].get<std::string>(), base);
            if (spec->type->type == std::type_index(typeid(Handle<GameObject>)))
                overrides_.emplace_back(it.key(), Handle<GameObject>(go));
            else
                overrides_.emplace_back(it.key(), Handle<Transform>(&go->transform()));
            continue;
        }
        try {
            overrides_.emplace_back(it.key(), spec->type->parse(v));
        } catch (const std::exception& e) {
            here.fail(what + "wrong value for a " + spec->type->name + " (" + e.what() + ")");
        }
    }
    // Values given after the tasks were built (unusual) still land.
    if (builtFor_)
        for (auto& [name, value] : overrides_)
            if (BtVariable* var = blackboard_.find(name)) var->value = value;
}

// ---------------------------------------------------------------- set-up

BehaviourTree::BehaviourTree() { variables_.owner = this; }

BehaviourTree::~BehaviourTree() = default;

BehaviourTree* BehaviourTree::of(const GameObject* obj) { return obj ? obj->getComponent<BehaviourTree>() : nullptr; }

std::string BehaviourTree::label() const {
    return "BehaviourTree on \"" + gameObject().name() + "\"" + (tree_.asset ? " (" + tree_.asset->label() + ")" : "");
}

bool BehaviourTree::setTree(const std::string& path) {
    std::string error;
    auto a = BtTreeAsset::load(path, &error);
    if (!a) {
        Log::error("BehaviourTree on \"" + gameObject().name() + "\": " + error);
        return false;
    }
    setTree(a);
    // The overload returns nothing, and inside a tick it keeps the old asset; comparing the
    // pointers shows whether the switch happened.
    if (tree_.asset != a) return false;
    // Set last, because the overload resets the stored path when it takes a new asset.
    tree_.path = path;
    return true;
}

void BehaviourTree::setTree(std::shared_ptr<const BtTreeAsset> asset) {
    // Setting the same asset again is a no-op: running tasks, overrides and state all stay as they
    // are.
    if (asset.get() == tree_.asset.get()) return;
    if (ticking_) {
        // The running tasks are on the call stack; swapping them out now would free them.
        Log::error(label() + ": setTree from inside its own tick is refused");
        return;
    }
    // The old tasks are ended while tree_ still holds the asset they were built from.
    stop();
    tree_ = {std::move(asset), {}};
    // Overrides were checked against the old tree's variables, so they do not carry over to the
    // new one.
    overrides_.clear();
    variables_.values = Json::object();
    // Already enabled: this is the moment it becomes able to start. The first tick comes with the
    // next update, so variables set right after this call are in place for it.
    if (ensureInstance() && startWhenEnabled_ && isActiveAndEnabled()) start();
}

// Builds lazily: builtFor_ remembers which asset the current tasks came from, so repeated calls
// cost one pointer comparison and a changed asset triggers a rebuild.
bool BehaviourTree::ensureInstance() {
    const BtTreeAsset* a = tree_.asset.get();
    if (builtFor_ == a) return a != nullptr;
    abortAll();
    tasks_.clear();
    root_ = nullptr;
    blackboard_.clear();
    builtFor_ = a;
    state_ = BtTreeState::Idle;
    if (!a) return false;
    a->initBlackboard(blackboard_);
    // Applied after the asset's initial values so that the per-object ones win, and before the
    // tasks are created from the blackboard.
    for (auto& [name, value] : overrides_)
        if (BtVariable* v = blackboard_.find(name)) v->value = value;
    try {
        tasks_ = a->instantiate(blackboard_, this);
    } catch (const std::exception& e) {
        // The file was checked when loaded; only a task type re-registered since can get here.
        Log::error(label() + ": " + e.what());
        tasks_.clear();
        return false;
    }
    // The first task is the root. This is a bare pointer into tasks_, so it has to be reset
    // whenever that list is cleared.
    root_ = tasks_.empty() ? nullptr : tasks_.front().get();
    return root_ != nullptr;
}

BtBlackboard* BehaviourTree::blackboard() { return ensureInstance() ? &blackboard_ : nullptr; }

// ---------------------------------------------------------------- running

void BehaviourTree::abortAll() {
    if (!root_ || !root_->isRunning()) return;
    try {
        root_->abort();
    } catch (const std::exception& e) {
        // Logged rather than passed on, so a task that throws while ending does not keep stop, a
        // rebuild or onDestroy from finishing.
        Log::error(label() + ": while ending tasks: " + e.what());
    }
}

void BehaviourTree::start() {
    if (!ensureInstance()) {
        Log::warning("BehaviourTree on \"" + gameObject().name() + "\": start without a tree");
        return;
    }
    if (state_ == BtTreeState::Running) return;
    if (state_ == BtTreeState::Paused) {
        resume();
        return;
    }
    // Only the state changes here; the root executes at the next tick.
    state_ = BtTreeState::Running;
}

void BehaviourTree::stop() {
    // Without this, a tree stopped while disabled would take the resume path on the next enable.
    // It can still start afresh there if startWhenEnabled_ is set.
    pausedByDisable_ = false;
    if (ticking_) {
        // The root is on the call stack, so ending it waits until tick has returned from it. The
        // latest request wins: stop followed by restart in one tick restarts.
        pending_ = Pending::Stop;
        return;
    }
    abortAll();
    if (state_ != BtTreeState::Idle && root_) state_ = BtTreeState::Idle;
}

void BehaviourTree::pause() {
    // Tasks are not aborted, only no longer ticked, so resume continues them where they were.
    if (state_ == BtTreeState::Running) state_ = BtTreeState::Paused;
}

void BehaviourTree::resume() {
    pausedByDisable_ = false;
    if (state_ == BtTreeState::Paused) state_ = BtTreeState::Running;
}

void BehaviourTree::restart() {
    if (ticking_) {
        pending_ = Pending::Restart;
        return;
    }
    // The stop is needed because start ignores a running tree and merely resumes a paused one.
    stop();
    start();
}

void BehaviourTree::tick() {
    // Checking ticking_ turns a tick called from within a task into a no-op instead of re-entering
    // the root.
    if (state_ != BtTreeState::Running || ticking_ || !root_) return;
    ticking_ = true;
    TaskStatus s = TaskStatus::Running;
    bool failed = false;
    try {
        s = root_->execute();
    } catch (const std::exception& e) {
        Log::error(label() + ": " + e.what() + "; the tree stops");
        failed = true;
    }
    // Must be cleared before any stop or restart below, or they would only park themselves again.
    ticking_ = false;
    if (failed) {
        // A restart requested during the failed tick is dropped, so the error really does stop the
        // tree.
        pending_ = Pending::None;
        abortAll();
        state_ = BtTreeState::Idle;
        return;
    }
    // A tree paused by its own task in its final tick records the result but stays Paused, because
    // only Running turns into Completed.
    if (s != TaskStatus::Running) {
        lastResult_ = s;
        ++completedRuns_;
        // Restarting waits for the next tick, so a tree that finishes at once cannot spin.
        if (!restartWhenComplete_ && state_ == BtTreeState::Running) state_ = BtTreeState::Completed;
    }
    // The request is emptied before it is acted on, so it runs once. A stop asked for in the
    // finishing tick turns Completed into Idle and keeps lastResult_.
    Pending p = std::exchange(pending_, Pending::None);
    if (p == Pending::Stop) stop();
    else if (p == Pending::Restart) restart();
}

void BehaviourTree::onEnable() {
    // Only a pause caused by disabling is undone here. After an explicit pause(), onDisable finds
    // the state not Running, leaves the flag unset, and the tree stays paused through a disable
    // and enable.
    if (pausedByDisable_) {
        resume();
        return;
    }
    // Completed counts as startable, so enabling the component again reruns a finished tree.
    if (startWhenEnabled_ && (state_ == BtTreeState::Idle || state_ == BtTreeState::Completed) && tree_.asset) start();
}

void BehaviourTree::onDisable() {
    if (state_ == BtTreeState::Running) {
        pause();
        pausedByDisable_ = true;
    }
}

void BehaviourTree::onUpdate() { tick(); }

void BehaviourTree::onDestroy() {
    // Tasks end before the list is cleared, since a running WaitEvent unregisters its own listener
    // as it ends.
    stop();
    listeners_.clear();
}

// ---------------------------------------------------------------- variables

BtVariable* BehaviourTree::blackboardVariable(std::string_view name) {
    // Looking up a variable builds the instance if needed, so values can be set before the first
    // start.
    return ensureInstance() ? blackboard_.find(name) : nullptr;
}

BtVariable* BehaviourTree::variableFor(std::string_view name, std::type_index type, const char* op) {
    BtVariable* v = blackboardVariable(name);
    if (!v) {
        Log::warning(label() + ": " + op + ": no variable \"" + std::string(name) + "\"");
        return nullptr;
    }
    // The type must match exactly; no numeric conversion is tried.
    if (v->type->type != type) {
        const BtVarType* asked = BtVarTypes::instance().find(type);
        Log::warning(label() + ": " + op + ": variable \"" + v->name + "\" is " + v->type->name + ", not " +
                     (asked ? asked->name : std::string("an unregistered type")));
        return nullptr;
    }
    return v;
}

bool BehaviourTree::hasVariable(std::string_view name) const {
    // The cast is needed because the lookup may build the instance.
    return const_cast<BehaviourTree*>(this)->blackboardVariable(name) != nullptr;
}

bool BehaviourTree::isVariableNull(std::string_view name) const {
    const BtVariable* v = const_cast<BehaviourTree*>(this)->blackboardVariable(name);
    return v && v->isNull();
}

// ---------------------------------------------------------------- events

int BehaviourTree::registerEvent(std::string name, EventHandler handler) {
    // Ids count up from 1, which leaves 0 free to mark a removed listener.
    int id = nextListenerId_++;
    listeners_.push_back({id, std::move(name), std::move(handler)});
    return id;
}

void BehaviourTree::unregisterEvent(int id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
        if (it->id == id) {
            if (dispatchDepth_ > 0) {
                // Erasing now would shift the entries that sendEvent is indexing. The entry is
                // only marked dead, and the outermost sendEvent sweeps it out.
                it->id = 0;
                it->handler = nullptr;
                listenersDirty_ = true;
            } else {
                listeners_.erase(it);
            }
            return;
        }
}

void BehaviourTree::unregisterEvents(std::string_view name) {
    for (auto& l : listeners_)
        if (l.id && l.name == name) {
            l.id = 0;
            l.handler = nullptr;
            listenersDirty_ = true;
        }
    // Entries are marked first in both cases; outside a dispatch they can be swept at once.
    if (dispatchDepth_ == 0) {
        std::erase_if(listeners_, [](const Listener& l) { return l.id == 0; });
        listenersDirty_ = false;
    }
}

void BehaviourTree::sendEvent(std::string_view name) {
    ++dispatchDepth_;
    // Handlers added while this event is delivered hear the next one.
    const size_t count = listeners_.size();
    for (size_t i = 0; i < count; ++i) {
        if (listeners_[i].id == 0 || listeners_[i].name != name || !listeners_[i].handler) continue;
        // The copy also keeps the function alive when a handler unregisters itself, which clears
        // the stored one.
        EventHandler fn = listeners_[i].handler;  // the list may grow while it runs
        World::safeCall(*this, "tree event", [&] { fn(); });
    }
    // The depth counts nested sends. If a handler of one event sends another, the inner call drops
    // it from 2 to 1 and leaves dead entries alone; the outer call reaches 0 and erases them.
    if (--dispatchDepth_ == 0 && listenersDirty_) {
        std::erase_if(listeners_, [](const Listener& l) { return l.id == 0; });
        listenersDirty_ = false;
    }
}

void registerBtComponents() {
    ComponentRegistry::instance()
        .add<BehaviourTree>("BehaviourTree")
        .field("tree", &BehaviourTree::tree_)
        .field("startWhenEnabled", &BehaviourTree::startWhenEnabled_)
        .field("restartWhenComplete", &BehaviourTree::restartWhenComplete_)
        .field("variables", &BehaviourTree::variables_);
}

}  // namespace eng
