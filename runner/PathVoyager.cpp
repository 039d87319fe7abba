/*
 * Advances a distance along a route each frame and turns it into a position and a facing.
 * ProcessMove is the path through the code: step the distance, sample the route, place the object,
 * face it, then run the subclass hook and OnPosUpdate. The route sample is kept between frames as
 * a search hint, so every jump in distance drops it and clears the arrival mark. The chain reads
 * the head's distance in the hook, after the head has moved.
 */
#include "runner/PathVoyager.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

void PathVoyager::onCreate() {
    // The mark multiplies both the step and the facing, so a 0 would freeze the voyager.
    if (_markForward == 0) _markForward = 1;
}

float PathVoyager::ratio() const {
    PathRoute* r = _route.get();
    return r && r->_totalLength > 0 ? _distanceFromBegin / r->_totalLength : 0.0f;
}

eng::Vec3 PathVoyager::facing() const { return _curRouteInfo ? _curRouteInfo->facing : transform().forward(); }

void PathVoyager::Teleport(float distance) {
    _distanceFromBegin = distance;
    _curRouteInfo.reset();
    _arrived = false;
}

void PathVoyager::Rollback(float delta) {
    _distanceFromBegin -= delta;
    _curRouteInfo.reset();
    _arrived = false;
}

void PathVoyager::EnterRoute(PathRoute* route, float distance) {
    _route = eng::Handle<PathRoute>(route);
    _distanceFromBegin = distance;
    _curRouteInfo.reset();
    _arrived = false;
}

void PathVoyager::EnterRoute(PathRoute* route) {
    EnterRoute(route, route ? route->GetClosestDistanceAlongPath(transform().position()) : 0.0f);
}

void PathVoyager::AppendDistance(float delta) {
    PathRoute* r = _route.get();
    _distanceFromBegin += delta;
    const float L = r ? r->_totalLength : 0.0f;
    // A route without length has nowhere to go: no wrap (it would divide by 0) and no arrival.
    if (!(L > 0)) return;
    // The double fmod keeps negative distances in range: with L = 10, -3 becomes -3, then 7, then
    // 7, and 23 becomes 3.
    if (_isLoopPath) {
        _distanceFromBegin = std::fmod(std::fmod(_distanceFromBegin, L) + L, L);
        return;
    }
    if (_distanceFromBegin > L) {
        // Once per arrival: the owner is told, not told again every frame it stays there.
        if (!_arrived) {
            _arrived = true;
            OnArrivalEnd();
        }
    } else {
        _arrived = false;
    }
}

void PathVoyager::ProcessMove() {
    PathRoute* r = _route.get();
    if (pause || !r || !r->Usable()) return;
    AppendDistance(speed * static_cast<float>(_markForward) * world().time().deltaTime);
    if (!_route.get()) return;  // the arrival callback may have dropped the route
    r->GetRouteInfo(_distanceFromBegin, _curRouteInfo);
    transform().setPosition(_curRouteInfo->position);
    UpdateFacing(*_curRouteInfo);
    OnProcessMoveEnd();
    OnPosUpdate();
}

// A mark of -1 turns the object to look where it moves. A facing of nearly no length gives no
// direction, so the old rotation stays.
void PathVoyager::UpdateFacing(RouteInfo& info) {
    eng::Vec3 f = info.facing * static_cast<float>(_markForward);
    if (f.length() > 1e-5f) transform().setForward(f);
}

void NormalVoyager::UpdateFacing(RouteInfo& info) {
    eng::Vec3 f = info.facing * static_cast<float>(_markForward);
    if (f.length() > 1e-5f) transform().setRotation(eng::Quat::lookRotation(f, info.up));
}

// The offset is turned by the object's rotation, so this must follow UpdateFacing. It does not add
// up, because ProcessMove puts the object back on the route first.
void NormalVoyager::OnProcessMoveEnd() { transform().setPosition(transform().transformPoint(_offsetLocalPos)); }

void ChainVoyager::SyncPartsPos() {
    PathRoute* r = _route.get();
    if (!r || !r->Usable()) return;
    _infoCache.reset();
    const float L = r->_totalLength;
    for (int i = static_cast<int>(_lstBodyObj.size()) - 1; i >= 0; --i) {
        eng::GameObject* part = _lstBodyObj[static_cast<std::size_t>(i)].get();
        if (!part) continue;
        float itv = i < static_cast<int>(_lstBodyItv.size()) ? _lstBodyItv[static_cast<std::size_t>(i)] : 0.0f;
        // Intervals are measured from the head, not from the neighbouring part. With L = 100, the
        // head at 5 and an interval of 12, the part sits at 93.
        float d = std::min(std::fmod(std::fmod(L + _distanceFromBegin - itv, L) + L, L), L);
        r->GetRouteInfo(d, _infoCache);
        part->transform().setPosition(_infoCache->position + _offsetPos);
        if (_infoCache->facing.length() > 1e-5f)
            part->transform().setRotation(eng::Quat::lookRotation(_infoCache->facing, _infoCache->up));
    }
}
