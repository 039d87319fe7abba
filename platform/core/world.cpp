/*
 * Owns the objects and drives their life: creation, hooks, routines, destruction and scene
 * changes. A frame runs inputs, pending starts, fixed steps, updates, routines and late updates,
 * and only then carries out queued destroys and a requested scene load. Components sit in flat
 * lists that hook passes walk by index, so removal leaves null holes that are closed when no pass
 * is running. Loaded objects are built with hooks held back, then go through activateLoaded, which
 * releases them. Destroying normally means marking first and freeing at the end of the frame;
 * destroyImmediate frees at once.
 */
#include "platform/core/world.h"

#include <algorithm>

#include "platform/core/scene_builder.h"
#include "platform/log/log.h"
#include "platform/resources/resource_request.h"
#include "platform/resources/resources.h"

namespace eng {

namespace {
// Returns a reference so callers can assign the pointer as well as read it. It is null until the
// first World is made.
World*& activeWorld() {
    static World* w = nullptr;
    return w;
}
// Bounds the work of one frame. With the default clamp of 1/3 s and step of 0.02 s a frame needs
// about 17 steps, so the cap matters mainly when those settings change.
constexpr int kMaxFixedStepsPerFrame = 20;
// The order must match the list numbers that frame() passes to runHook: 0 fixed step, 1 update, 2
// late update.
constexpr std::uint8_t kListBits[] = {kHookFixedStep, kHookUpdate, kHookLateUpdate};
}  // namespace

void registerBuiltinComponents();

World::World() {
    registerBuiltinComponents();
    activeWorld() = this;
}

World::~World() {
    // Systems go first: they hold handles only, but may want to let go of resources.
    systems_.clear();
    systemsByType_.clear();
    // Suspended routines go before the objects, because their frames may still refer to the
    // components that host them.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    // Children before parents keeps transforms consistent while components are freed.
    while (!objects_.empty()) objects_.pop_back();
    // A newer World may have become active meanwhile; in that case its pointer is left alone.
    if (activeWorld() == this) activeWorld() = nullptr;
}

World* World::active() { return activeWorld(); }
void World::makeActive() { activeWorld() = this; }

void World::logHookFailure(Component& c, const char* hook, const char* what) {
    Log::error("exception in " + c.typeName() + "." + hook + " on \"" +
               (c.owner_ ? c.owner_->name() : std::string("?")) + "\": " + what);
}

// ---------------------------------------------------------------- objects

GameObject* World::newObject(std::string name, Transform* parent, bool loading) {
    auto obj = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* raw = obj.get();
    // While loading_ is set, refreshComponent returns at once, so no hook runs on a half-built
    // object.
    raw->loading_ = loading;
    // Must be set before registerComponent, which reads it to check the list order.
    raw->seq_ = nextObjectSeq_++;
    objects_.push_back(std::move(obj));
    registerComponent(raw->transform_);
    if (parent) {
        // Linked by hand instead of through setParent: the local pose is kept and no active flags
        // are refreshed below. The new node has no children yet, so copying the parent's active
        // flag is enough.
        raw->transform_->parent_ = parent;
        raw->transform_->changed();
        parent->children_.push_back(raw->transform_);
        raw->activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
    }
    return raw;
}

GameObject* World::createObject(std::string name, Transform* parent) {
    GameObject* obj = newObject(std::move(name), parent, false);
    refreshComponent(*obj->transform_);
    return obj;
}

void World::registerComponent(Component* c) {
    const std::uint64_t objectSeq = c->owner_->seq_;
    // The lists should follow object order, then component order. Adding a component to object 3
    // after object 7 was registered breaks that, so the flag asks for a rebuild, and the component
    // is appended for now.
    if (objectSeq < lastObjectSeq_ || (objectSeq == lastObjectSeq_ && c->seq_ < lastComponentSeq_)) {
        listsOutOfOrder_ = true;
    } else {
        lastObjectSeq_ = objectSeq;
        lastComponentSeq_ = c->seq_;
    }
    // Slot 0 holds the place in components_, and slots 1 to 3 the places in the hook lists.
    // unlistComponent uses them to find an entry without searching.
    c->listPos_[0] = static_cast<std::uint32_t>(components_.size());
    components_.push_back(c);
    for (int i = 0; i < kHookLists; ++i)
        if (c->hooks_ & kListBits[i]) {
            c->listPos_[i + 1] = static_cast<std::uint32_t>(hookLists_[i].size());
            hookLists_[i].push_back(c);
        }
}

// Puts null in the component's places and does not erase, as erasing would shift the entries under
// a running hook pass. The comparison makes a second call for the same component harmless to the
// hole count.
void World::unlistComponent(Component* c) {
    if (components_[c->listPos_[0]] == c) {
        components_[c->listPos_[0]] = nullptr;
        ++listHoles_;
    }
    for (int i = 0; i < kHookLists; ++i)
        if ((c->hooks_ & kListBits[i]) && hookLists_[i][c->listPos_[i + 1]] == c) hookLists_[i][c->listPos_[i + 1]] = nullptr;
}

void World::compactComponentLists() {
    auto compact = [](std::vector<Component*>& list, int slot) {
        std::size_t kept = 0;
        for (Component* c : list)
            if (c) {
                c->listPos_[slot] = static_cast<std::uint32_t>(kept);
                // Entries only move towards the front, so the order is kept, and each stored
                // position is updated along with the move.
                list[kept++] = c;
            }
        list.resize(kept);
    };
    compact(components_, 0);
    for (int i = 0; i < kHookLists; ++i) compact(hookLists_[i], i + 1);
    listHoles_ = 0;
}

void World::tidyComponentLists() {
    // Moving entries during a pass would make it skip or repeat components. The outermost runHook
    // calls this again when it ends.
    if (hookPassDepth_ > 0 || !componentsDirty_) return;
    componentsDirty_ = false;
    if (listsOutOfOrder_) rebuildComponentList();
    else if (listHoles_ > 0 && listHoles_ * 8 >= components_.size()) compactComponentLists();
}

// Brings a component's hooks in line with its flags and its object's. onCreate runs once, when the
// component is first active, even if it is disabled; onEnable and onDisable follow changes of on_.
// Calling it with nothing changed does nothing.
void World::refreshComponent(Component& c) {
    GameObject* go = c.owner_;
    if (!go || c.destroyed_ || go->loading_) return;
    bool active = go->activeInHierarchy_ && !go->destroyRequested_ && !c.destroyRequested_;
    if (active && !c.created_) {
        // Set before the hook, so a refresh caused by onCreate itself does not run it twice. on_
        // is handled the same way below.
        c.created_ = true;
        safeCall(c, "onCreate", [&] { c.onCreate(); });
        // The hook may have changed things; evaluate again.
        active = go->activeInHierarchy_ && !go->destroyRequested_ && !c.destroyRequested_;
    }
    bool shouldBeOn = active && c.enabled_;
    if (shouldBeOn && !c.on_) {
        c.on_ = true;
        safeCall(c, "onEnable", [&] { c.onEnable(); });
        // onStart is left to runPendingStarts. The queued flag keeps a component that is switched
        // off and on again from being listed twice.
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            startQueue_.push_back(Handle<Component>(&c));
        }
    } else if (!shouldBeOn && c.on_) {
        c.on_ = false;
        safeCall(c, "onDisable", [&] { c.onDisable(); });
    }
}

void World::destroy(GameObject* obj, float delay) {
    if (!obj || obj->destroyRequested_) return;
    if (delay > 0.0f) {
        // Timed by game time, so it stretches with timeScale. The object is not marked yet and
        // stays visible to lookups until the delay has passed.
        delayed_.push_back({Handle<GameObject>(obj), time_.time + delay});
        return;
    }
    // Mark the whole subtree so lookups skip it from now on.
    obj->transform_->visit([](Transform& t) { t.gameObject().destroyRequested_ = true; });
    destroyQueue_.push_back(Handle<GameObject>(obj));
}

void World::destroy(Component* comp) {
    if (!comp || comp->destroyRequested_) return;
    // An object can't exist without its Transform, so destroying that destroys the whole object.
    if (componentCast<Transform>(comp)) {
        destroy(comp->owner_);
        return;
    }
    comp->destroyRequested_ = true;
    componentDestroyQueue_.push_back(Handle<Component>(comp));
}

// Works on an object that is already queued too: the queued handle then reads null and
// processDestroys passes over it. The memory is gone on return, so pointers into the subtree must
// not be used afterwards.
void World::destroyImmediate(GameObject* obj) {
    if (!obj) return;
    obj->transform_->visit([](Transform& t) { t.gameObject().destroyRequested_ = true; });
    destroyNow(obj);
    tidyComponentLists();
}

void World::rebuildComponentList() {
    components_.clear();
    for (auto& l : hookLists_) l.clear();
    listHoles_ = 0;
    listsOutOfOrder_ = false;
    // Reset first, or the earliest objects would look out of order against the old last numbers
    // and set the flag again.
    lastObjectSeq_ = lastComponentSeq_ = 0;
    for (auto& o : objects_)
        for (auto& c : o->components_) registerComponent(c.get());
    componentsDirty_ = false;
}

void World::dontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    // unloadScene looks for persistent_ on roots, so the object has to be one. Its children stay
    // with it.
    if (obj->transform_->parent()) obj->transform_->setParent(nullptr, true);
    obj->persistent_ = true;
}

// Runs the closing hooks but frees nothing; callers do that. A component that never became active
// gets neither hook, and a second call returns at once.
void World::destroyComponentNow(Component* c) {
    if (c->destroyed_) return;
    if (c->on_) {
        c->on_ = false;
        safeCall(*c, "onDisable", [&] { c->onDisable(); });
    }
    if (c->created_) safeCall(*c, "onDestroy", [&] { c->onDestroy(); });
    c->destroyed_ = true;
    stopRoutines(*c);
}

void World::destroyNow(GameObject* obj) {
    // Depth-first list of the subtree; hooks run parents first, memory is freed children first.
    std::vector<GameObject*> subtree;
    std::vector<Handle<GameObject>> alive;
    obj->transform_->visit([&](Transform& t) {
        subtree.push_back(&t.gameObject());
        alive.emplace_back(&t.gameObject());
    });
    for (GameObject* o : subtree) {
        o->destroyRequested_ = true;
        // Last component first, so the Transform and earlier components outlast those added after
        // them.
        for (size_t i = o->components_.size(); i-- > 0;) destroyComponentNow(o->components_[i].get());
    }
    // Only the top of the subtree is unlinked; links inside it disappear with the objects.
    if (Transform* p = obj->transform_->parent_) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), obj->transform_), sib.end());
        obj->transform_->parent_ = nullptr;
        obj->transform_->changed();
    }
    componentsDirty_ = true;
    // A hook above may have freed part of the subtree already (destroyImmediate); skip what is gone.
    for (std::size_t k = 0; k < subtree.size(); ++k) {
        if (!alive[k]) {
            subtree[k] = nullptr;
            continue;
        }
        GameObject* o = subtree[k];
        // 1 means chosen for freeing, 2 means its owner in objects_ has let go. The last loop
        // deletes only those at 2.
        o->freeing_ = 1;
        for (auto& c : o->components_) unlistComponent(c.get());
    }
    // Out of the list in one pass, then freed children first.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        if (objects_[i]->freeing_ != 0) {
            objects_[i]->freeing_ = 2;
            // From here until the last loop the subtree list holds the only pointer to the object,
            // so leaving early would leak it.
            objects_[i].release();
        } else {
            // Closes the gaps in order: with A, X, B and X going, B moves to place 1 and the list
            // shrinks to two.
            if (kept != i) objects_[kept] = std::move(objects_[i]);
            ++kept;
        }
    }
    objects_.resize(kept);
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it)
        if (*it && (*it)->freeing_ == 2) std::unique_ptr<GameObject> free(*it);
}

void World::processDestroys() {
    // Due entries are passed to destroy() first, so they are freed in this same call. After an
    // erase the index stays, because the next entry has moved into its place.
    for (size_t i = 0; i < delayed_.size();) {
        if (!delayed_[i].object) {
            delayed_.erase(delayed_.begin() + static_cast<long>(i));
        } else if (delayed_[i].at <= time_.time) {
            GameObject* o = delayed_[i].object.get();
            delayed_.erase(delayed_.begin() + static_cast<long>(i));
            destroy(o);
        } else {
            ++i;
        }
    }
    // onDestroy hooks may destroy more; run until nothing is left (bounded against loops).
    for (int round = 0; round < 16 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++round) {
        // The batch is moved out, so whatever the hooks destroy lands in an empty queue and is
        // handled in the next round. After 16 rounds the remainder waits for the next call.
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& ch : comps) {
            Component* c = ch.get();
            // Skip components whose object goes too (the object's pass handles them).
            if (!c || c->owner_->destroyRequested_) continue;
            destroyComponentNow(c);
            auto& list = c->owner_->components_;
            // Looked up after the hooks have run, since they may have changed the component list.
            auto pos = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
            componentsDirty_ = true;
            if (pos != list.end()) {
                unlistComponent(c);
                list.erase(pos);
            }
        }
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& h : objs) {
            // An ancestor in the same batch may already have taken this one.
            if (GameObject* o = h.get()) destroyNow(o);
        }
    }
    tidyComponentLists();
}

// The first part must name a root and the rest is searched below it. When several roots share the
// name, one without the path, or with an inactive match that isn't wanted, is passed over for the
// next.
GameObject* World::find(std::string_view path, bool includeInactive) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto& o : objects_) {
        if (o->destroyRequested_ || o->transform_->parent_ || o->name_ != head) continue;
        Transform* t = slash == std::string_view::npos ? o->transform_ : o->transform_->find(path.substr(slash + 1));
        if (t && (includeInactive || t->gameObject().activeInHierarchy())) return &t->gameObject();
    }
    return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (!o->destroyRequested_ && o->activeInHierarchy_ && o->tag_ == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->destroyRequested_ && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> World::roots() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->transform_->parent_ && !o->destroyRequested_) out.push_back(o.get());
    return out;
}

// ---------------------------------------------------------------- frame

void World::runPendingStarts() {
    if (startQueue_.empty()) return;
    // Moved out, so components enabled by an onStart join a new queue and start at the next call.
    auto queue = std::move(startQueue_);
    startQueue_.clear();
    for (auto& h : queue) {
        Component* c = h.get();
        if (!c) continue;
        // Cleared even when the component is skipped; otherwise refreshComponent would never queue
        // a disabled one again.
        c->startQueued_ = false;
        if (c->started_ || c->destroyed_) continue;
        if (!c->on_) continue;  // queued again when it is next enabled
        c->started_ = true;
        safeCall(*c, "onStart", [&] { c->onStart(); });
    }
}

void World::runHook(int list, void (Component::*hook)(), const char* name) {
    // The list as it is at the start: components added during the pass are appended past `count`
    // and wait for the next one. Entries do not move while a pass is under way (tidying waits), and
    // one freed during it (destroyImmediate) reads null.
    const std::vector<Component*>& comps = hookLists_[list];
    const std::size_t count = comps.size();
    ++hookPassDepth_;
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = comps[i];
        // Requiring started_ means no component gets a step or update before its onStart.
        if (!c || !c->on_ || !c->started_ || c->destroyRequested_ || c->owner_->destroyRequested_) continue;
        safeCall(*c, name, [&] { (c->*hook)(); });
    }
    --hookPassDepth_;
    tidyComponentLists();
}

void World::frame(float realStep) {
    time_.beginFrame(realStep);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->onInput();
    // Resource loads asked for in an earlier frame complete here.
    pumpResourceRequests();

    // Components enabled since the last call start before the first fixed step.
    runPendingStarts();
    fixedAccumulator_ += time_.deltaTime;
    int steps = 0;
    float frameDelta = time_.deltaTime;
    // Steps run while enough time is saved up: a frame of 0.05 s with steps of 0.02 s runs two and
    // carries 0.01 s over. The small margin keeps rounding from delaying a step that is just due.
    while (fixedAccumulator_ >= time_.fixedDeltaTime - 1e-6 && steps < kMaxFixedStepsPerFrame) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        ++steps;
        time_.inFixedStep = true;
        time_.fixedTime += time_.fixedDeltaTime;
        // Hooks read deltaTime in both kinds of step, so it holds the fixed length here and is put
        // back afterwards.
        time_.deltaTime = time_.fixedDeltaTime;
        runHook(0, &Component::onFixedStep, "onFixedStep");
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->onFixedStep();
        time_.inFixedStep = false;
        time_.deltaTime = frameDelta;
        // Components made in this step start before the next step.
        runPendingStarts();
    }
    // At the cap the backlog is dropped, so slow frames don't pile up ever more steps; game time
    // then runs ahead of fixedTime.
    if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = 0;

    runPendingStarts();
    runHook(1, &Component::onUpdate, "onUpdate");
    runRoutines();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->onAfterRoutines();
    runHook(2, &Component::onLateUpdate, "onLateUpdate");
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->onAfterLateUpdate();

    processDestroys();
    // Loading comes after the hook passes, so no hook of this frame is running while its scene is
    // removed. loadScene only stores a name, so the last request in a frame wins.
    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        // Cleared before loading, so a request made by a hook of the new scene is kept for the
        // next frame.
        pendingScene_.clear();
        loadSceneNow(name);
    }
    ++time_.frameCount;
}

void World::notifyApp(AppEvent event) {
    // Walks a copy, so components added by these hooks are not told of this event. Unlike runHook
    // it does not ask for started_, so an enabled component can hear an event before its onStart.
    std::vector<Component*> snapshot = components_;
    for (Component* c : snapshot) {
        if (!c || !c->on_ || c->destroyRequested_) continue;
        switch (event) {
            case AppEvent::Pause: safeCall(*c, "onAppPause", [&] { c->onAppPause(true); }); break;
            case AppEvent::Resume: safeCall(*c, "onAppPause", [&] { c->onAppPause(false); }); break;
            case AppEvent::FocusLost: safeCall(*c, "onAppFocus", [&] { c->onAppFocus(false); }); break;
            case AppEvent::FocusGained: safeCall(*c, "onAppFocus", [&] { c->onAppFocus(true); }); break;
            case AppEvent::Quit: safeCall(*c, "onAppQuit", [&] { c->onAppQuit(); }); break;
        }
    }
}

// ---------------------------------------------------------------- routines

RoutineId World::startRoutine(Component& host, Routine routine) {
    Routine::Handle h = routine.release();
    // An empty routine gives 0, which is never a real id; the counter skips 0 when it wraps.
    if (!h) return 0;
    RoutineEntry e{nextRoutineId_++, Handle<Component>(&host), h};
    if (nextRoutineId_ == 0) nextRoutineId_ = 1;
    // Runs at once up to the first wait.
    if (!resumeRoutine(e)) return e.id;
    routines_.push_back(e);
    return e.id;
}

// Resumes; false when the routine has finished (and was freed).
bool World::resumeRoutine(RoutineEntry& e) {
    e.handle.resume();
    auto& p = e.handle.promise();
    // Checked before done(), because a routine ended by an exception may count as done too and its
    // error would go unreported. It is logged only while the host exists.
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& ex) {
            if (Component* c = e.host.get()) logHookFailure(*c, "routine", ex.what());
        } catch (...) {
            if (Component* c = e.host.get()) logHookFailure(*c, "routine", "unknown exception");
        }
        e.handle.destroy();
        e.handle = {};
        return false;
    }
    if (e.handle.done()) {
        e.handle.destroy();
        e.handle = {};
        return false;
    }
    return true;
}

void World::stopRoutine(RoutineId id) {
    for (auto& e : routines_)
        if (e.id == id && e.handle) {
            e.handle.destroy();
            // The entry stays with an empty handle, so places don't shift under runRoutines, which
            // removes such entries at its end.
            e.handle = {};
        }
}

void World::stopRoutines(const Component& host) {
    for (auto& e : routines_)
        if (e.handle && e.host.get() == &host) {
            e.handle.destroy();
            e.handle = {};
        }
}

void World::runRoutines() {
    size_t count = routines_.size();  // routines started during this pass wait for the next frame
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry& e = routines_[i];
        if (!e.handle) continue;
        Component* host = e.host.get();
        if (!host || host->destroyed_ || host->destroyRequested_ || host->owner_->destroyRequested_) {
            e.handle.destroy();
            e.handle = {};
            continue;
        }
        auto& p = e.handle.promise();
        bool ready = false;
        switch (p.wait.kind) {
            case RoutineWait::Kind::None:
            case RoutineWait::Kind::Frame: ready = true; break;
            case RoutineWait::Kind::Seconds:
                if (!p.deadlineSet) {
                    // Counts from the previous frame's time, when the wait began: a 1 s wait begun
                    // at 10.00 and first seen at 10.02 with a step of 0.02 is due at 11.00, not
                    // 11.02.
                    p.deadline = time_.time - time_.deltaTime + p.wait.amount;
                    p.deadlineSet = true;
                }
                ready = time_.time >= p.deadline - 1e-9;
                break;
            case RoutineWait::Kind::RealSeconds:
                if (!p.deadlineSet) {
                    // The same reckoning on the real clock, so timeScale has no effect.
                    p.deadline = time_.realtimeSinceStartup() - time_.unscaledDeltaTime + p.wait.amount;
                    p.deadlineSet = true;
                }
                ready = time_.realtimeSinceStartup() >= p.deadline - 1e-9;
                break;
            case RoutineWait::Kind::Until: {
                try {
                    // A wait without a condition is ready at once. If the condition throws, the
                    // routine ends, and continue moves on to the next routine.
                    ready = !p.wait.until || p.wait.until();
                } catch (const std::exception& ex) {
                    logHookFailure(*host, "routine", ex.what());
                    e.handle.destroy();
                    e.handle = {};
                    continue;
                }
                break;
            }
        }
        if (!ready) continue;
        RoutineEntry copy = e;
        bool alive = resumeRoutine(copy);
        // The vector may have grown during the resume; write back through the index.
        routines_[i].handle = alive ? copy.handle : Routine::Handle{};
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& e) { return !e.handle; }),
                    routines_.end());
}

// ---------------------------------------------------------------- scenes

void World::loadScene(std::string name) { pendingScene_ = std::move(name); }

void World::unloadScene() {
    // Systems are told while the old objects still exist.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->onSceneUnloading();
    for (auto& o : objects_)
        if (!o->transform_->parent_ && !o->persistent_ && !o->destroyRequested_) {
            o->transform_->visit([](Transform& t) { t.gameObject().destroyRequested_ = true; });
            destroyQueue_.push_back(Handle<GameObject>(o.get()));
        }
    // Without this, timers set in the old scene would stay listed; those of persistent objects
    // keep running.
    delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(),
                                  [](auto& d) { return !d.object || !d.object->persistent(); }),
                   delayed_.end());
    processDestroys();
}

bool World::loadSceneNow(const std::string& name) {
    auto data = Resources::loadJson("Scenes/" + name);
    // Read before anything is unloaded, so a missing or unreadable scene leaves the current one in
    // place.
    if (!data) {
        Log::error("scene \"" + name + "\" could not be loaded");
        failedScene_ = name;
        return false;
    }
    unloadScene();
    // The old scene is gone either way; the name is only ever that of a scene that loaded.
    sceneName_.clear();
    if (!loadSceneData(*data, "Scenes/" + name)) {
        failedScene_ = name;
        return false;
    }
    sceneName_ = name;
    return true;
}

bool World::loadSceneData(const Json& data, const std::string& label) {
    SceneBuilder builder(*this, label);
    std::vector<GameObject*> roots;
    try {
        roots = builder.buildScene(data);
    } catch (const SceneDataError& e) {
        Log::error(e.what());
        builder.discard();
        return false;
    } catch (const std::exception& e) {
        Log::error(label + ": " + e.what());
        builder.discard();
        return false;
    }
    // Hooks run only after all roots are built, so an onCreate can reach objects of any root in
    // the scene.
    for (GameObject* r : roots) activateLoaded(r);
    return true;
}

void World::activateLoaded(GameObject* root) {
    std::vector<GameObject*> subtree;
    root->transform_->visit([&](Transform& t) { subtree.push_back(&t.gameObject()); });
    // The whole subtree gets onFieldsLoaded before any onCreate in it, so creation hooks find
    // their neighbours' fields ready.
    for (GameObject* o : subtree) {
        o->loading_ = false;
        for (auto& c : o->components_) safeCall(*c, "onFieldsLoaded", [&] { c->onFieldsLoaded(); });
    }
    // Recompute the active flags now that the tree is complete, then run creation hooks in order.
    for (GameObject* o : subtree) {
        Transform* p = o->transform_->parent_;
        // The list has parents before children, so the parent's flag is already right. An inactive
        // root makes its whole subtree inactive, and onCreate then waits until it is activated.
        o->activeInHierarchy_ = o->activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    }
    for (GameObject* o : subtree) {
        if (o->destroyRequested_) continue;
        // A copy, because a creation hook may add components and so change the list being walked.
        std::vector<Component*> comps;
        for (auto& c : o->components_) comps.push_back(c.get());
        for (Component* c : comps) refreshComponent(*c);
    }
}

const Json* World::templateData(const std::string& path) {
    auto it = templateCache_.find(path);
    if (it != templateCache_.end()) return it->second.get();
    auto data = Resources::loadJson(path);
    if (!data) {
        // Failures are remembered too, so a missing template is not read again on each request.
        templateCache_.emplace(path, nullptr);
        return nullptr;
    }
    // The data sits behind its own pointer, so the address handed out stays the same while the
    // cache grows.
    auto [pos, ok] = templateCache_.emplace(path, std::make_unique<Json>(std::move(*data)));
    return pos->second.get();
}

GameObject* World::instantiate(const Prefab& prefab, Transform* parent) {
    SceneBuilder builder(*this, prefab.path);
    GameObject* root = nullptr;
    try {
        root = builder.buildTemplate(prefab.path, parent);
    } catch (const SceneDataError& e) {
        Log::error(e.what());
        builder.discard();
        return nullptr;
    } catch (const std::exception& e) {
        Log::error(prefab.path + ": " + e.what());
        builder.discard();
        return nullptr;
    }
    // The caller gets the object with its creation hooks already run, or null if building failed.
    if (root) activateLoaded(root);
    return root;
}

GameObject* World::instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent) {
    SceneBuilder builder(*this, prefab.path);
    GameObject* root = nullptr;
    try {
        root = builder.buildTemplate(prefab.path, parent);
    } catch (const std::exception& e) {
        Log::error(e.what());
        builder.discard();
        return nullptr;
    }
    if (!root) return nullptr;
    // Placed before activation, so onCreate and onEnable see the final pose. Both values are in
    // world space, even under a parent.
    root->transform().setPosition(position);
    root->transform().setRotation(rotation);
    activateLoaded(root);
    return root;
}

}  // namespace eng
