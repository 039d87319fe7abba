#pragma once
// Moves a scene object along a route by distance: each frame the distance grows by speed x frame
// time, the route is sampled there and the object placed, turning smoothly toward the direction of
// travel. The runner's player moves through one of these.
//
// Scene data fields: "route" (ref), "forwardSpeed", "distanceFromBegin", "_turnSmoothTime";
// HorizontalVoyager adds "_horizontalSpeed", "_moveThreshold", "_deltaX", "_moveSmoothTime".
#include <memory>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/math.h"
#include "runner/PathRoute.h"

class VoyagerBase : public eng::Component {
public:
    eng::Handle<PathRoute> route;
    float forwardSpeed = 0;
    float distanceFromBegin = 0;
    std::shared_ptr<RouteInfo> curRouteInfo;
    float _turnSmoothTime = 0.1f;
    float _turnVelocity = 0.001f;

    // Distance 0, placed and turned at the start.
    virtual void Reset();
    void Teleport(float distance);
    void Rollback(float delta);
    virtual void Sailing();
    virtual void RudderTurning(eng::Vec3 direction);
    virtual void SetPosition();

    void onUpdate() override { Step(); }

protected:
    // The per-frame step.
    virtual void Step();
    float DeltaTime() const;
};

// A voyager with a sideways offset from the route, smoothed.
class HorizontalVoyager : public VoyagerBase {
public:
    float _horizontalSpeed = 0;
    float _moveThreshold = 0;
    float _deltaX = 0;
    float offLocalPos = 0;
    eng::Vec3 playerRight{1, 0, 0};
    eng::Vec3 _moveVelocity{};
    float _moveSmoothTime = 0.05f;

    void SetPosition() override;
    virtual void HandleInput() {}

protected:
    void Step() override;
};

// A horizontal voyager that turns toward the movement it made this frame.
class TurningVoyager : public HorizontalVoyager {
public:
    eng::Vec3 _lastPosition{};

protected:
    void Step() override;
};
