/*
 * Sorts a tween's target into a kind once, on construction, and later uses that kind to look the
 * object up by id and decide whether it still counts as living.
 */
#include "platform/tween/tween_target.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"

namespace eng {

TweenTarget::TweenTarget(const EngineObject* object) {
    if (!object) return;
    // Must come before the kind is chosen: equality compares kind and id, so both have to be the
    // owner's.
    if (auto* t = dynamic_cast<const Transform*>(object)) object = &t->gameObject();
    if (dynamic_cast<const GameObject*>(object)) kind_ = Kind::GameObject;
    else if (dynamic_cast<const Component*>(object)) kind_ = Kind::Component;
    else kind_ = Kind::Object;
    object_ = object->objectId();
}

TweenTarget::TweenTarget(const void* id) {
    if (!id) return;
    kind_ = Kind::Pointer;
    pointer_ = id;
}

bool TweenTarget::alive() const {
    switch (kind_) {
        case Kind::None:
        case Kind::Pointer: return true;
        case Kind::GameObject: {
            auto* o = static_cast<GameObject*>(ObjectTable::get(object_));
            return o && !o->isBeingDestroyed();
        }
        case Kind::Component: {
            auto* c = static_cast<Component*>(ObjectTable::get(object_));
            // A component also counts as dead once its owner is being destroyed.
            return c && !c->isBeingDestroyed() && !c->gameObject().isBeingDestroyed();
        }
        case Kind::Object: return ObjectTable::get(object_) != nullptr;
    }
    return true;
}

}  // namespace eng
