#pragma once
// A scene object: name, tag, layer, active flag, a transform and components. Owned by its World.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace eng {

class GameObject final : public EngineObject {
public:
    ~GameObject() override;

    World& world() const { return *world_; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);

    Transform& transform() const { return *transform_; }
    Handle<GameObject> handle() const { return Handle<GameObject>(this); }
    // Destroy was asked for; the object goes away at the end of the frame.
    bool isBeingDestroyed() const { return destroyRequested_; }
    // Survives scene changes.
    bool persistent() const { return persistent_; }
    // The template this object was made from, if any.
    const std::string& templateName() const { return templateName_; }

    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        raw->hooks_ = hooksOf<T>();
        raw->typeId_ = componentTypeIdOf<T>();
        attach(std::move(c));
        return raw;
    }
    Component* addComponent(std::unique_ptr<Component> c) {
        Component* raw = c.get();
        attach(std::move(c));
        return raw;
    }

    template <class T> T* getComponent() const {
        for (auto& c : components_)
            if (!c->destroyRequested_)
                if (auto* t = componentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyRequested_)
                if (auto* t = componentCast<T>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth-first.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        transform_->findDeep([&](Transform& t) {
            GameObject& go = t.gameObject();
            if (!includeInactive && !go.activeInHierarchy()) return false;
            found = go.getComponent<T>();
            return found != nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        transform_->visit([&](Transform& t) {
            GameObject& go = t.gameObject();
            if (!includeInactive && !go.activeInHierarchy()) return;
            for (T* c : go.getComponents<T>()) out.push_back(c);
        });
        return out;
    }
    template <class T> T* getComponentInParent() const {
        for (Transform* t = transform_; t; t = t->parent())
            if (T* c = t->gameObject().getComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    friend class SceneBuilder;
    explicit GameObject(World& world, std::string name);
    void attach(std::unique_ptr<Component> c);
    void refreshActiveInHierarchy();

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    bool persistent_ = false;
    bool loading_ = false;  // being built by a load: hooks wait until the load is complete
    std::uint64_t seq_ = 0;  // creation order within the world
    std::uint8_t freeing_ = 0;  // 1: to be taken out of the world's list, 2: taken out, to be freed
    std::string templateName_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T> T* Component::getComponent() const { return owner_->getComponent<T>(); }

}  // namespace eng
