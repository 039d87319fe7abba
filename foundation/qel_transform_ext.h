#pragma once
// Helpers on scene nodes. Finds walk depth-first: the node itself first, then each child's subtree in
// child order, inactive nodes included.
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/transform.h"

class QelTransformExt {
public:
    using Test = std::function<bool(eng::Transform&)>;

    static void SetX(eng::Transform& node, float x);
    static void SetZ(eng::Transform& node, float z);
    static void SetLocalX(eng::Transform& node, float x);
    static void SetLocalY(eng::Transform& node, float y);
    static void SetLocalZ(eng::Transform& node, float z);
    static void SetLocalScaleY(eng::Transform& node, float y);
    static void AddY(eng::Transform& node, float dy);
    // Replace one Euler angle of the local rotation, keeping the other two.
    static void SetLocalRotY(eng::Transform& node, float degrees);
    static void SetLocalRotX(eng::Transform& node, float degrees);

    // source takes target's world position, world rotation and local scale.
    static void SyncGlobal(eng::Transform& source, const eng::Transform& target);
    static void SyncGlobalPosAndFacing(eng::Transform& source, const eng::Transform& target);
    // source takes target's local position, rotation and scale.
    static void SyncLocal(eng::Transform& source, const eng::Transform& target);
    // node takes target's local scale as seen under target's parent, keeping its own world pose and
    // parent.
    static void AglinScale(eng::Transform& node, const eng::Transform& target);
    static void ResetLocal(eng::Transform& node);

    static eng::Transform* Walk2Find(eng::Transform& node, std::string_view name);
    static eng::Transform* Walk2Find(eng::Transform& node, const Test& test);
    static eng::Transform* WalkUntilFind(eng::Transform& node, std::string_view name) { return Walk2Find(node, name); }
    static eng::Transform* WalkUntilFind(eng::Transform& node, const Test& test) { return Walk2Find(node, test); }
    // Every passing node; the children of a passing node are searched only with searchChildIfMatch.
    static std::vector<eng::Transform*> Walk2FindAll(eng::Transform& node, const Test& test, bool searchChildIfMatch);
    static std::vector<eng::Transform*> WalkUntilFindAll(eng::Transform& node, const Test& test,
                                                         bool searchChildIfMatch) {
        return Walk2FindAll(node, test, searchChildIfMatch);
    }

    // True when t is a proper ancestor of s.
    static bool IsElder(const eng::Transform& s, const eng::Transform& t);
    static bool CheckElder(const eng::Transform& s, const eng::Transform& t) { return IsElder(s, t); }

    // Destroys every child's object, last child first: at the end of the frame, or at once.
    static void DestroyChildrens(eng::Transform& node);
    static void DestroyChildrensImmediate(eng::Transform& node);
};

// Sets the layer of the object and of all its descendants.
struct QelGameObjectExt {
    static void SetLayerIncludeChildren(eng::GameObject& obj, int layer);
};
