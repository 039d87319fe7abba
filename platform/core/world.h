#pragma once
// The world: owns every scene object, runs the frame, loads scenes and templates from data.
//
// Frame order (World::frame):
//   1. input (systems' onInput), then resource loads asked for in earlier frames complete
//   2. pending starts; fixed steps: each step runs onFixedStep hooks, then systems' onFixedStep
//      (physics delivers trigger events there)
//   3. pending starts; per-frame hooks (onUpdate)
//   4. resumable routines
//   5. systems' onAfterRoutines (tweens)
//   6. after-frame hooks (onLateUpdate), then systems' onAfterLateUpdate
//   7. destructions (delayed ones that are due, then everything destroyed this frame)
//   8. a scene load asked for during the frame
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/app/app_event.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace eng {

class World;

// An engine facility driven by the frame loop (physics, tweens, input...).
class System {
public:
    explicit System(World& world) : world_(world) {}
    virtual ~System() = default;
    virtual void onInput() {}
    virtual void onFixedStep() {}
    virtual void onAfterRoutines() {}
    virtual void onAfterLateUpdate() {}
    // Before the objects of the old scene are destroyed by a scene change.
    virtual void onSceneUnloading() {}

protected:
    World& world_;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world that static game tools use (set by the app; the most recent World by default).
    static World* active();
    void makeActive();

    Time& time() { return time_; }
    const Time& time() const { return time_; }

    // Runs one frame with the given real time step, in the order documented above.
    void frame(float realStep);

    // --- objects
    // A new active object; its components' hooks run as they are added.
    GameObject* createObject(std::string name, Transform* parent = nullptr);
    // Destroys at the end of the frame, or after `delay` seconds of scaled time. Destroying twice is
    // harmless.
    void destroy(GameObject* obj, float delay = 0.0f);
    void destroy(Component* comp);
    // Destroys now (hooks run at once). Not for use from inside the object's own hooks.
    void destroyImmediate(GameObject* obj);
    // Keeps a root object (re-parented to the root when needed) across scene changes.
    void dontDestroyOnLoad(GameObject* obj);

    // Active object by name or path from the roots ("Roads/EndRoad"); inactive ones when asked.
    GameObject* find(std::string_view path, bool includeInactive = false) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    template <class T> T* findComponent(bool includeInactive = false) const {
        for (auto& o : objects_)
            if (!o->destroyRequested_ && (includeInactive || o->activeInHierarchy()))
                if (T* c = o->getComponent<T>()) return c;
        return nullptr;
    }
    template <class T> std::vector<T*> findComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_)
            if (!o->destroyRequested_ && (includeInactive || o->activeInHierarchy()))
                for (T* c : o->getComponents<T>()) out.push_back(c);
        return out;
    }
    std::vector<GameObject*> roots() const;
    std::size_t objectCount() const { return objects_.size(); }

    // --- scenes and templates (data under the resources root)
    // Asks for "Scenes/<name>" to replace the current scene at the end of the frame.
    void loadScene(std::string name);
    // Replaces the current scene now (boot and tests). False, with an error line, on bad data.
    bool loadSceneNow(const std::string& name);
    // Loads a scene from JSON text or a value (tests); objects are added to the current scene.
    bool loadSceneData(const Json& data, const std::string& label);
    const std::string& sceneName() const { return sceneName_; }
    bool sceneLoadPending() const { return !pendingScene_.empty(); }
    // The last scene whose load failed (missing or bad data); empty when none has.
    const std::string& failedScene() const { return failedScene_; }

    // Makes a deep copy of a template with fresh component state. None, with an error line, on bad data.
    GameObject* instantiate(const Prefab& prefab, Transform* parent = nullptr);
    GameObject* instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent = nullptr);
    // The parsed template data, cached; none when missing or malformed.
    const Json* templateData(const std::string& path);

    // --- systems
    template <class T, class... Args>
    T& addSystem(Args&&... args) {
        auto s = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& ref = *s;
        systemsByType_[typeid(T)] = s.get();
        systems_.push_back(std::move(s));
        return ref;
    }
    template <class T> T* system() const {
        auto it = systemsByType_.find(typeid(T));
        return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
    }
    template <class T, class... Args>
    T& ensureSystem(Args&&... args) {
        if (T* s = system<T>()) return *s;
        return addSystem<T>(std::forward<Args>(args)...);
    }

    // --- application notifications, delivered to every active component
    void notifyApp(AppEvent event);

    // --- internals used by GameObject and Component
    void refreshComponent(Component& c);
    RoutineId startRoutine(Component& host, Routine routine);
    void stopRoutine(RoutineId id);
    void stopRoutines(const Component& host);
    // Calls a hook, catching and logging what it throws.
    template <class F>
    static void safeCall(Component& c, const char* hook, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            logHookFailure(c, hook, e.what());
        } catch (...) {
            logHookFailure(c, hook, "unknown exception");
        }
    }
    static void logHookFailure(Component& c, const char* hook, const char* what);
    // Every live component, in creation order (for systems). Entries of components freed since
    // the list was last tidied are null.
    const std::vector<Component*>& allComponents() const { return components_; }

private:
    friend class GameObject;
    friend class SceneBuilder;
    struct RoutineEntry {
        RoutineId id;
        Handle<Component> host;
        Routine::Handle handle;
    };
    struct DelayedDestroy {
        Handle<GameObject> object;
        double at;
    };

    GameObject* newObject(std::string name, Transform* parent, bool loading);
    void registerComponent(Component* c);
    void runPendingStarts();
    // One pass of a per-frame hook over the components whose type overrides it.
    void runHook(int list, void (Component::*hook)(), const char* name);
    void runRoutines();
    bool resumeRoutine(RoutineEntry& e);
    void processDestroys();
    void destroyNow(GameObject* obj);
    void rebuildComponentList();
    // Takes a component about to be freed out of the lists (its entries become null).
    void unlistComponent(Component* c);
    // After destructions: the lists back in object order, or their null entries dropped when
    // there are many (never during a hook pass, which reads the lists by index).
    void tidyComponentLists();
    void compactComponentLists();
    void destroyComponentNow(Component* c);
    void unloadScene();
    void activateLoaded(GameObject* root);

    Time time_;
    double fixedAccumulator_ = 0;
    std::vector<std::unique_ptr<GameObject>> objects_;
    // Every component, and those filtered by overridden hook (fixed step, update, late update),
    // in object order then attach order, as long as components are only ever added to the newest
    // object; one added to an older object is appended, and the lists are put back in object
    // order at the next destruction. Freed components leave null entries until tidied.
    std::vector<Component*> components_;
    static constexpr int kHookLists = 3;
    std::vector<Component*> hookLists_[kHookLists];
    std::size_t listHoles_ = 0;       // null entries in components_
    bool listsOutOfOrder_ = false;    // something was appended out of object order
    std::uint64_t lastObjectSeq_ = 0, lastComponentSeq_ = 0;  // order key of the last appended
    std::uint64_t nextObjectSeq_ = 1, nextComponentSeq_ = 1;
    int hookPassDepth_ = 0;           // passes under way (a hook may run a frame of its own)
    std::vector<GameObject*> subtreeScratch_;
    std::vector<std::unique_ptr<GameObject>> freeScratch_;
    std::vector<Handle<Component>> startQueue_;
    std::vector<Handle<GameObject>> destroyQueue_;
    std::vector<Handle<Component>> componentDestroyQueue_;
    std::vector<DelayedDestroy> delayed_;
    std::vector<RoutineEntry> routines_;
    RoutineId nextRoutineId_ = 1;
    std::vector<std::unique_ptr<System>> systems_;
    std::map<std::type_index, System*> systemsByType_;
    std::map<std::string, std::unique_ptr<Json>, std::less<>> templateCache_;
    std::string sceneName_;
    std::string pendingScene_;
    std::string failedScene_;
    bool componentsDirty_ = false;
};

}  // namespace eng
