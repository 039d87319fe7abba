/*
 * Moves an object along a route by turning travelled distance into a sampled position and a
 * smoothed heading. A step runs Sailing, which advances the distance and calls the virtual
 * SetPosition, and then RudderTurning. The last sample stays in curRouteInfo, which is empty until
 * a usable route has been sampled, so the steps check it before turning by it.
 */
#include "runner/VoyagerBase.h"

#include <algorithm>
#include <cmath>

#include "platform/core/transform.h"
#include "platform/core/world.h"

float VoyagerBase::DeltaTime() const { return world().time().deltaTime; }

void VoyagerBase::Sailing() {
    if (forwardSpeed == 0) return;
    distanceFromBegin += forwardSpeed * DeltaTime();
    SetPosition();
}

void VoyagerBase::SetPosition() {
    PathRoute* r = route.get();
    if (!r || !r->Usable()) return;
    // The cap applies to the sample alone: distanceFromBegin itself keeps growing past the route's
    // end while the object stays there.
    r->CalculateRatio(std::min(distanceFromBegin, r->_totalLength), curRouteInfo);
    r->BakeRouteInfo(*curRouteInfo);
    transform().setPosition(curRouteInfo->position);
}

void VoyagerBase::Step() {
    Sailing();
    if (curRouteInfo) RudderTurning(curRouteInfo->facing);
}

void VoyagerBase::RudderTurning(eng::Vec3 direction) {
    if (direction.length() < 0.05f) return;
    // A NaN velocity would feed into the smoothing again on later frames and spoil the heading for
    // good.
    if (std::isnan(_turnVelocity)) _turnVelocity = 0;
    const float target = std::atan2(direction.x, direction.z) * eng::kRad2Deg;
    const float current = transform().eulerAngles().y;
    float diff = std::fmod(target - current, 360.0f);
    // Picks the shorter way round: from 350 to 10 the difference is -340, which becomes 20, so the
    // heading eases toward 370 instead of swinging back.
    if (diff < 0) diff += 360.0f;
    if (diff > 180.0f) diff -= 360.0f;
    const float heading = eng::smoothDamp(current, current + diff, _turnVelocity, _turnSmoothTime, DeltaTime());
    transform().setRotation(eng::Quat::euler(0, heading, 0));
}

void VoyagerBase::Reset() {
    distanceFromBegin = 0;
    curRouteInfo.reset();
    SetPosition();
    if (curRouteInfo) {
        // Facing the way at once: a fresh player does not swing round on its first frames.
        eng::Vec3 f = curRouteInfo->facing;
        if (f.length() >= 0.05f) transform().setRotation(eng::Quat::euler(0, std::atan2(f.x, f.z) * eng::kRad2Deg, 0));
    }
}

// Changes the distance but not the object, which moves at the next SetPosition; Sailing skips that
// call while the speed is 0.
void VoyagerBase::Teleport(float distance) {
    distanceFromBegin = distance;
    curRouteInfo.reset();
}

void VoyagerBase::Rollback(float delta) {
    distanceFromBegin -= delta;
    curRouteInfo.reset();
}

void HorizontalVoyager::SetPosition() {
    PathRoute* r = route.get();
    if (!r || !r->Usable()) return;
    offLocalPos = std::clamp(offLocalPos + _deltaX * _horizontalSpeed, -_moveThreshold, _moveThreshold);
    r->CalculateRatio(std::min(distanceFromBegin, r->_totalLength), curRouteInfo);
    r->BakeRouteInfo(*curRouteInfo);
    // The cross product vanishes when the facing is vertical or zero, so the previous sideways
    // direction is kept in those cases.
    if (curRouteInfo->facing != eng::Vec3::up() && curRouteInfo->facing.length() > 1e-5f)
        playerRight = eng::Vec3::cross(eng::Vec3::up(), curRouteInfo->facing);
    eng::Vec3 goal = curRouteInfo->position + playerRight * offLocalPos;
    transform().setPosition(eng::smoothDamp(transform().position(), goal, _moveVelocity, _moveSmoothTime, DeltaTime()));
}

void HorizontalVoyager::Step() {
    HandleInput();
    Sailing();
    if (!curRouteInfo || curRouteInfo->facing.length() <= 1e-5f) return;
    RudderTurning(curRouteInfo->facing.normalized());
}

void TurningVoyager::Step() {
    // Must be read before Sailing moves the object, or the movement would come out as zero and the
    // object would never turn.
    _lastPosition = transform().position();
    Sailing();
    eng::Vec3 moved = transform().position() - _lastPosition;
    if (moved.length() <= 1e-5f) return;
    RudderTurning(moved.normalized());
}
