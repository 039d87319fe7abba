#pragma once
// Position, rotation and scale of a scene object, with a parent and ordered children.
// Left-handed, y up, z forward; Euler angles in degrees.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace eng {

enum class Space { World, Self };

class Transform final : public Component {
public:
    Transform* parent() const { return parent_; }
    Transform* root();
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const;
    // Re-parents; with worldPositionStays the world pose is kept, else the local pose is.
    void setParent(Transform* parent, bool worldPositionStays = true);
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling() { setSiblingIndex(1 << 30); }
    // True when `ancestor` is this or one of its parents.
    bool isChildOf(const Transform* ancestor) const;

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        changed();
    }
    void setLocalRotation(Quat q) {
        localRotation_ = q.normalized();
        changed();
    }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        changed();
    }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 e) {
        localRotation_ = Quat::euler(e);
        changed();
    }

    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
    // The world scale (approximate under rotated non-uniform parents).
    Vec3 lossyScale() const;
    void setPositionAndRotation(Vec3 p, Quat q) { setPosition(p); setRotation(q); }

    Mat4 localToWorldMatrix() const;
    // Grows whenever the world pose may have changed (this node's or an ancestor's local pose, or
    // a parent). Equal stamps mean an equal world pose: caches of world-space data compare them.
    std::uint64_t poseStamp() const {
        std::uint64_t s = stamp_;
        for (const Transform* t = parent_; t; t = t->parent_) s = t->stamp_ > s ? t->stamp_ : s;
        return s;
    }
    Mat4 worldToLocalMatrix() const;
    Vec3 transformPoint(Vec3 p) const { return localToWorldMatrix().multiplyPoint(p); }
    Vec3 inverseTransformPoint(Vec3 p) const { return worldToLocalMatrix().multiplyPoint(p); }
    Vec3 transformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(Vec3 d) const { return rotation().inverse() * d; }
    Vec3 transformVector(Vec3 v) const { return localToWorldMatrix().multiplyVector(v); }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    void setForward(Vec3 f) { setRotation(Quat::lookRotation(f, Vec3::up())); }
    void lookAt(Vec3 target, Vec3 worldUp = Vec3::up());
    void translate(Vec3 delta, Space space = Space::Self);
    void rotate(Vec3 eulerDegrees, Space space = Space::Self);

    // Direct child by name, or a path of names separated by '/' ("Roads/EndRoad"). Inactive
    // children count. None when absent.
    Transform* find(std::string_view path) const;
    // Depth-first, this node first, then each child's subtree in order; visits inactive objects.
    Transform* findDeep(const std::function<bool(Transform&)>& test);
    void visit(const std::function<void(Transform&)>& fn);

private:
    friend class GameObject;
    friend class World;
    // Stamps a change of this node's local pose or parent; nodes below see it through poseStamp().
    void changed() { stamp_ = ++changeCounter_; }
    static inline std::uint64_t changeCounter_ = 0;
    std::uint64_t stamp_ = ++changeCounter_;  // never 0
    mutable Mat4 worldMatrix_{};
    mutable std::uint64_t worldMatrixAt_ = 0;  // changeCounter_ when worldMatrix_ was made (0: never)
    mutable Mat4 inverseMatrix_{};
    mutable std::uint64_t inverseOf_ = 0;  // the worldMatrixAt_ of the matrix inverseMatrix_ inverts
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
};

}  // namespace eng
