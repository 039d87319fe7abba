#pragma once
// The camera follow rig: keeps the camera at a fixed offset from what it follows (the player, or
// whatever the guide or a window points it at), with optional per-axis smoothing and, for the
// runner, turning with the target. The base offset and rotation are the rig's own pose when it
// starts; other parts add an extra offset and rotation on top.
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"
#include "platform/math/math.h"

class FollowPlayer : public eng::Component {
public:
    // What the rig follows; a destroyed target counts as none.
    eng::Handle<eng::Transform> target;
    eng::Vec3 originOffsetPosition{};
    eng::Quat originOffsetRotation{};
    eng::Vec3 customAdditionalPosition{};
    eng::Quat customAdditionalRotation{};
    bool rotateWithTarget = false;
    // Smoothing seconds per axis; 0 or less follows that axis exactly.
    eng::Vec3 smoothTime{};

    float _smoothXVelocity = 0;
    float _smoothYVelocity = 0;
    float _smoothZVelocity = 0;
    eng::Quat _curCustomRotation{};

    void SetTarget(eng::Transform* t) { target = eng::Handle<eng::Transform>(t); }
    eng::Transform* GetTarget() const { return target.get(); }
    void SetCustomAdditionalPosition(eng::Vec3 p) { customAdditionalPosition = p; }
    void SetCustomAdditionalRotation(eng::Quat q) { customAdditionalRotation = q; }

    // Where the rig wants to be this frame (before smoothing); the rig's own position without a
    // target.
    eng::Vec3 GoalPosition() const;

    void onStart() override;
    void onLateUpdate() override;
};
