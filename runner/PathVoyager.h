#pragma once
// Moves scenery along a route: forward or backward at a speed, looping or calling back on arrival.
// NormalVoyager also tilts with the route's normals and keeps a local offset; ChainVoyager drags
// body parts behind the head at fixed distances.
//
// Scene data fields: "_route" (ref), "speed", "pause", "_distanceFromBegin", "_isLoopPath",
// "_markForward"; NormalVoyager "_offsetLocalPos"; ChainVoyager "_lstBodyObj", "_lstBodyItv",
// "_offsetPos".
#include <memory>
#include <vector>

#include "foundation/delegate_def.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/math.h"
#include "runner/PathRoute.h"

class PathVoyager : public eng::Component {
public:
    eng::Handle<PathRoute> _route;
    float speed = 0;
    bool pause = false;
    calleeVoid OnPosUpdate;
    calleeVoid OnArrivalEnd;
    float _distanceFromBegin = 0;
    std::shared_ptr<RouteInfo> _curRouteInfo;
    bool _isLoopPath = false;
    int _markForward = 1;

    float distance() const { return _distanceFromBegin; }
    // Distance over total length; 0 on a route without length.
    float ratio() const;
    eng::Vec3 facing() const;
    void Teleport(float distance);
    void Rollback(float delta);
    void EnterRoute(PathRoute* route, float distance);
    // At the route's closest distance to where the object stands.
    void EnterRoute(PathRoute* route);
    void ProcessMove();
    void AppendDistance(float delta);

    void onCreate() override;
    void onUpdate() override { ProcessMove(); }

protected:
    virtual void UpdateFacing(RouteInfo& info);
    virtual void OnProcessMoveEnd() {}

private:
    bool _arrived = false;  // OnArrivalEnd has run for the current arrival
};

class NormalVoyager : public PathVoyager {
public:
    eng::Vec3 _offsetLocalPos{};

protected:
    void UpdateFacing(RouteInfo& info) override;
    void OnProcessMoveEnd() override;
};

class ChainVoyager : public PathVoyager {
public:
    std::vector<eng::Handle<eng::GameObject>> _lstBodyObj;
    std::vector<float> _lstBodyItv;
    eng::Vec3 _offsetPos{};
    std::shared_ptr<RouteInfo> _infoCache;

    void SyncPartsPos();

protected:
    void OnProcessMoveEnd() override { SyncPartsPos(); }
};
