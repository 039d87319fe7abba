/*
 * Stores local poses and parent links, and derives world values on demand. World position goes
 * through cached matrices, while rotation and lossy scale are combined up the parent chain.
 * Setters that alter a pose or parent call changed(), which takes a new number from one counter
 * shared by all transforms. A matrix older than the newest stamp on its chain is rebuilt, so a
 * change without changed() would leave old matrices in use for this node and those below.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/game_object.h"

namespace eng {

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

bool Transform::isChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A node can't go below itself.
    if (parent && parent->isChildOf(this)) return;
    // Read before the links change: these three calls walk parent_ and would answer for the new
    // parent afterwards.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    changed();
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        // Local scale is world scale divided by the parent's, axis by axis: world 6 under parent 2
        // gives 3. Where the parent's axis is zero, the world value is kept.
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
        changed();
    }
    gameObject().refreshActiveInHierarchy();
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    // Taken out first, so the index counts among the remaining siblings: in A, B, C, moving A to 1
    // gives B, A, C. The clamp lets setAsLastSibling pass a huge number.
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

Mat4 Transform::localToWorldMatrix() const {
    // Worked out once per change: physics and the renderer read the same matrices many times.
    if (worldMatrixAt_ != 0 && worldMatrixAt_ >= poseStamp()) return worldMatrix_;
    Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
    worldMatrix_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    // The matrix gets a number above every stamp so far. If that is 10 and an ancestor then
    // changes at 11, poseStamp() returns 11 and the next call rebuilds.
    worldMatrixAt_ = ++changeCounter_;
    return worldMatrix_;
}

Mat4 Transform::worldToLocalMatrix() const {
    localToWorldMatrix();
    // The inverse remembers the number of the matrix it came from, so it is redone only after that
    // matrix was rebuilt.
    if (inverseOf_ != worldMatrixAt_) {
        inverseMatrix_ = worldMatrix_.inverse();
        inverseOf_ = worldMatrixAt_;
    }
    return inverseMatrix_;
}

Vec3 Transform::position() const {
    return parent_ ? parent_->localToWorldMatrix().multiplyPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->worldToLocalMatrix().multiplyPoint(p) : p;
    changed();
}

Quat Transform::rotation() const {
    Quat q = localRotation_;
    for (Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
    return q;
}

void Transform::setRotation(Quat q) {
    localRotation_ = parent_ ? (parent_->rotation().inverse() * q).normalized() : q.normalized();
    changed();
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* t = parent_; t; t = t->parent_) s = Vec3::scale(s, t->localScale_);
    return s;
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
    Vec3 d = target - position();
    if (d.sqrLength() < 1e-10f) return;
    setRotation(Quat::lookRotation(d, worldUp));
}

void Transform::translate(Vec3 delta, Space space) {
    if (space == Space::Self) delta = rotation() * delta;
    setPosition(position() + delta);
}

void Transform::rotate(Vec3 e, Space space) {
    Quat r = Quat::euler(e);
    if (space == Space::Self) setLocalRotation(localRotation_ * r);
    else setRotation(r * rotation());
}

// Takes the first child that matches each part and never goes back to try a later one of the same
// name. Empty parts and "." stay put, so an empty path returns this node; ".." above a root gives
// null.
Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            cur = cur->parent_;
            if (!cur) return nullptr;
            continue;
        }
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (!c->gameObject().isBeingDestroyed() && c->gameObject().name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::findDeep(const std::function<bool(Transform&)>& test) {
    if (test(*this)) return this;
    // Copy: the test may re-parent.
    auto kids = children_;
    for (Transform* c : kids)
        if (Transform* r = c->findDeep(test)) return r;
    return nullptr;
}

void Transform::visit(const std::function<void(Transform&)>& fn) {
    fn(*this);
    auto kids = children_;
    for (Transform* c : kids) c->visit(fn);
}

}  // namespace eng
