/*
 * Builds an object around its transform, attaches components and carries activity changes down the
 * tree. While `loading_` is set, flags still change but the world is not asked to refresh
 * components.
 */
#include "platform/core/game_object.h"

#include "platform/core/world.h"

namespace eng {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
    // The transform skips attach, so it is the first entry in `components_` and is not passed to
    // registerComponent.
    auto t = std::make_unique<Transform>();
    t->owner_ = this;
    t->hooks_ = hooksOf<Transform>();
    t->typeId_ = componentTypeIdOf<Transform>();
    t->seq_ = world.nextComponentSeq_++;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    // For a registered type, the registry's hooks and id replace those set by addComponent.
    if (auto* info = ComponentRegistry::instance().find(std::type_index(typeid(*raw)))) {
        raw->registeredName_ = info->name.c_str();
        raw->hooks_ = info->hooks;
        raw->typeId_ = info->typeId;
    }
    if (raw->typeId_ == 0) raw->typeId_ = componentTypeId(typeid(*raw));
    raw->seq_ = world_->nextComponentSeq_++;
    components_.push_back(std::move(c));
    world_->registerComponent(raw);
    if (!loading_) world_->refreshComponent(*raw);
}

void GameObject::setActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    refreshActiveInHierarchy();
}

void GameObject::refreshActiveInHierarchy() {
    Transform* p = transform_->parent();
    // Reads the parent's stored state, so a parent must be updated before its children; the
    // recursion below runs in that order.
    bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    bool changed = now != activeInHierarchy_;
    activeInHierarchy_ = now;
    if (changed && !loading_) {
        // Copy: a hook may add components.
        std::vector<Component*> comps;
        for (auto& c : components_) comps.push_back(c.get());
        for (Component* c : comps) world_->refreshComponent(*c);
    }
    auto kids = transform_->children();
    for (Transform* k : kids) k->gameObject().refreshActiveInHierarchy();
}

}  // namespace eng
