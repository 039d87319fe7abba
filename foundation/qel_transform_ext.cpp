/*
 * Edits, copies, searches and clears scene nodes through static helpers that keep no state of
 * their own. The setters read a whole vector, change one component and write it back, in world or
 * local space as their names tell. The searches hand a test to a depth-first walk, and the
 * destroyers work on a copy of the child list.
 */
#include "foundation/qel_transform_ext.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"

using eng::Transform;
using eng::Vec3;

// World space: under a rotated parent, changing this one component can change several local ones.
void QelTransformExt::SetX(Transform& node, float x) {
    Vec3 p = node.position();
    p.x = x;
    node.setPosition(p);
}
void QelTransformExt::SetZ(Transform& node, float z) {
    Vec3 p = node.position();
    p.z = z;
    node.setPosition(p);
}
void QelTransformExt::SetLocalX(Transform& node, float x) {
    Vec3 p = node.localPosition();
    p.x = x;
    node.setLocalPosition(p);
}
void QelTransformExt::SetLocalY(Transform& node, float y) {
    Vec3 p = node.localPosition();
    p.y = y;
    node.setLocalPosition(p);
}
void QelTransformExt::SetLocalZ(Transform& node, float z) {
    Vec3 p = node.localPosition();
    p.z = z;
    node.setLocalPosition(p);
}
void QelTransformExt::SetLocalScaleY(Transform& node, float y) {
    Vec3 s = node.localScale();
    s.y = y;
    node.setLocalScale(s);
}
void QelTransformExt::AddY(Transform& node, float dy) {
    Vec3 p = node.position();
    p.y += dy;
    node.setPosition(p);
}
void QelTransformExt::SetLocalRotY(Transform& node, float degrees) {
    Vec3 e = node.localEulerAngles();
    e.y = degrees;
    node.setLocalEulerAngles(e);
}
void QelTransformExt::SetLocalRotX(Transform& node, float degrees) {
    Vec3 e = node.localEulerAngles();
    e.x = degrees;
    node.setLocalEulerAngles(e);
}

// The scale copied is the local one, so the sizes seen in the world match only if both parents
// scale alike; AglinScale covers the other case.
void QelTransformExt::SyncGlobal(Transform& source, const Transform& target) {
    source.setPosition(target.position());
    source.setRotation(target.rotation());
    source.setLocalScale(target.localScale());
}

void QelTransformExt::SyncGlobalPosAndFacing(Transform& source, const Transform& target) {
    source.setPosition(target.position());
    source.setRotation(target.rotation());
}

void QelTransformExt::SyncLocal(Transform& source, const Transform& target) {
    source.setLocalPosition(target.localPosition());
    source.setLocalRotation(target.localRotation());
    source.setLocalScale(target.localScale());
}

// Works by a short stay under target's parent. If that parent is scaled by 2 and target's local
// scale is 1, the node gets 1 there and comes back to an unscaled parent with local scale 2. Both
// moves pass true to keep the world pose; without it the second would lose the size just taken.
void QelTransformExt::AglinScale(Transform& node, const Transform& target) {
    Transform* ownParent = node.parent();
    node.setParent(target.parent(), true);
    node.setLocalScale(target.localScale());
    node.setParent(ownParent, true);
}

// The node ends up at its parent's origin, turned and scaled as the parent is.
void QelTransformExt::ResetLocal(Transform& node) {
    node.setLocalPosition(Vec3::zero());
    node.setLocalRotation(eng::Quat::identity());
    node.setLocalScale(Vec3::one());
}

Transform* QelTransformExt::Walk2Find(Transform& node, std::string_view name) {
    return node.findDeep([&](Transform& t) { return t.gameObject().name() == name; });
}

Transform* QelTransformExt::Walk2Find(Transform& node, const Test& test) {
    // Calling an empty std::function throws, so a missing test finds nothing instead.
    if (!test) return nullptr;
    return node.findDeep(test);
}

namespace {
// Appends matches parent before child. If a node and its child both pass, searchChildIfMatch false
// yields the node alone, true yields both; below a node that fails, the search goes on either way.
void findAll(Transform& node, const QelTransformExt::Test& test, bool searchChildIfMatch,
             std::vector<Transform*>& out) {
    bool match = test(node);
    if (match) out.push_back(&node);
    if (match && !searchChildIfMatch) return;
    // A copy: the test may re-parent nodes.
    std::vector<Transform*> kids = node.children();
    for (Transform* c : kids) findAll(*c, test, searchChildIfMatch, out);
}
}  // namespace

std::vector<Transform*> QelTransformExt::Walk2FindAll(Transform& node, const Test& test, bool searchChildIfMatch) {
    std::vector<Transform*> out;
    if (test) findAll(node, test, searchChildIfMatch, out);
    return out;
}

bool QelTransformExt::IsElder(const Transform& s, const Transform& t) {
    // Starts at the parent, so a node is not its own elder, and ends when a root has no parent.
    for (Transform* p = s.parent(); p; p = p->parent())
        if (p == &t) return true;
    return false;
}

void QelTransformExt::DestroyChildrens(Transform& node) {
    std::vector<Transform*> kids = node.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) node.world().destroy(&(*it)->gameObject());
}

void QelTransformExt::DestroyChildrensImmediate(Transform& node) {
    // Immediate destruction can change the live child list during the loop, so the pointers are
    // copied first.
    std::vector<Transform*> kids = node.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) node.world().destroyImmediate(&(*it)->gameObject());
}

void QelGameObjectExt::SetLayerIncludeChildren(eng::GameObject& obj, int layer) {
    obj.transform().visit([layer](Transform& t) { t.gameObject().setLayer(layer); });
}
