#include "foundation/follow_player.h"

#include "platform/core/world.h"

void FollowPlayer::onStart() {
    // The rig is placed in the scene at its offset from the origin; that placement is the offset.
    originOffsetPosition = transform().position();
    originOffsetRotation = transform().rotation();
    customAdditionalPosition = eng::Vec3::zero();
    customAdditionalRotation = eng::Quat::identity();
    _curCustomRotation = eng::Quat::identity();
}

eng::Vec3 FollowPlayer::GoalPosition() const {
    const eng::Transform* t = target.get();
    if (!t) return transform().position();
    const eng::Vec3 offset = originOffsetPosition + customAdditionalPosition;
    if (rotateWithTarget) return t->transformPoint(offset);
    return t->position() + offset;
}

void FollowPlayer::onLateUpdate() {
    eng::Transform* t = target.get();
    if (!t || t->gameObject().isBeingDestroyed()) return;

    const float dt = world().time().deltaTime;
    const eng::Vec3 goal = GoalPosition();
    eng::Vec3 pos = transform().position();
    // eng::smoothDamp leaves value and velocity alone for a frame of no time (a paused game), so a
    // zero step never divides by zero or throws the rig off.
    pos.x = smoothTime.x > 0 ? eng::smoothDamp(pos.x, goal.x, _smoothXVelocity, smoothTime.x, dt) : goal.x;
    pos.y = smoothTime.y > 0 ? eng::smoothDamp(pos.y, goal.y, _smoothYVelocity, smoothTime.y, dt) : goal.y;
    pos.z = smoothTime.z > 0 ? eng::smoothDamp(pos.z, goal.z, _smoothZVelocity, smoothTime.z, dt) : goal.z;
    transform().setPosition(pos);

    if (!rotateWithTarget) return;
    eng::Quat rot = t->rotation() * originOffsetRotation;
    constexpr float kIdentityDot = 0.999999f;
    const eng::Quat id = eng::Quat::identity();
    const bool bothIdentity = std::fabs(eng::Quat::dot(_curCustomRotation, id)) > kIdentityDot &&
                              std::fabs(eng::Quat::dot(customAdditionalRotation, id)) > kIdentityDot;
    if (!bothIdentity) {
        // A tenth of the way each frame, on purpose not scaled by time: the ease is a look, not a
        // simulation.
        _curCustomRotation = eng::Quat::slerp(_curCustomRotation, customAdditionalRotation, 0.1f);
        rot = rot * _curCustomRotation;
    }
    transform().setRotation(rot);
}
