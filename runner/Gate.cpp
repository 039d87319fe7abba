/*
 * Treats the gates under one parent as a unit: an object's name tells which side its gate is on,
 * and passing one gate closes its siblings too.
 */
#include "runner/Gate.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "runner/ResourceDefine.h"

void Gate::OnPassGate() {
    eng::Transform* group = transform().parent();
    auto pass = [](eng::GameObject& go) {
        // LegCubeTrigger::TriggerDoor tests this flag, so a contact that still arrives after the
        // volumes are off changes nothing.
        if (Gate* g = go.getComponent<Gate>()) g->passed = true;
        for (eng::Collider* c : go.getComponents<eng::Collider>()) c->setEnabled(false);
    };
    // A gate without a parent has no siblings to close, so it closes just itself.
    if (!group) {
        pass(gameObject());
        return;
    }
    for (eng::Transform* child : group->children())
        if (child->gameObject().getComponent<Gate>()) pass(child->gameObject());
}

DoorType Gate::GetDoorType() const {
    const std::string& n = gameObject().name();
    if (n == ResourceDefine::MID_DOOR_NAME) return DoorType::MIDDLE;
    if (n == ResourceDefine::LEFT_DOOR_NAME) return DoorType::LEFT;
    if (n == ResourceDefine::RIGHT_DOOR_NAME) return DoorType::RIGHT;
    return DoorType::NONE;
}

// Looks the sibling up by object name, so renaming a door breaks the pairing. NONE, a missing
// parent and a child without a Gate give null.
Gate* Gate::GetGate(DoorType doorType) const {
    const char* name = doorType == DoorType::LEFT    ? ResourceDefine::LEFT_DOOR_NAME
                       : doorType == DoorType::RIGHT ? ResourceDefine::RIGHT_DOOR_NAME
                       : doorType == DoorType::MIDDLE ? ResourceDefine::MID_DOOR_NAME
                                                      : nullptr;
    eng::Transform* group = transform().parent();
    if (!name || !group) return nullptr;
    eng::Transform* t = group->find(name);
    return t ? t->gameObject().getComponent<Gate>() : nullptr;
}
