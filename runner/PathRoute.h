#pragma once
// A baked polyline along the runner's course: key points in the route's own space with the distance
// of each from the start, split into clips (one per road), and a total length. Sampling by distance
// reuses the previous sample's indices, so a voyager moving forward settles in a probe or two.
//
// Scene data fields: "_lstKeyPos", "_lstDistanceFromBegin", "_lstClipDistanceFromBegin",
// "_totalLength" (NormalRoute adds "_lstNormal").
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"

// A sample of a route, kept and reused by its owner between frames.
class RouteInfo {
public:
    int prevIdx = 0;
    int nextIdx = 0;
    float ratioBetweenIdx = 0;
    eng::Vec3 position{};
    eng::Vec3 facing{};
    eng::Vec3 up{0, 1, 0};
};

class PathRoute : public eng::Component {
public:
    static constexpr float MIN_DELTA = 0.05f;

    std::vector<eng::Vec3> _lstKeyPos;
    std::vector<float> _lstDistanceFromBegin;
    std::vector<float> _lstClipDistanceFromBegin;
    float _totalLength = 0;

    // Fills the sample's indices and ratio for distance d, making the sample when there is none.
    void CalculateRatio(float d, std::shared_ptr<RouteInfo>& info);
    // Fills position, facing and up from the indices and ratio.
    virtual void BakeRouteInfo(RouteInfo& info);
    // Creates the lists that are missing.
    virtual void Init() {}
    virtual std::shared_ptr<RouteInfo> GenRouteInfo() { return std::make_shared<RouteInfo>(); }

    // CalculateRatio at min(distance, total length), then BakeRouteInfo.
    void GetRouteInfo(float distanceFromBegin, std::shared_ptr<RouteInfo>& curRouteInfo);
    // 0 for distances before the first clip and for routes of one clip.
    int GetClipIdxByDistance(float distanceFromBegin) const;
    // The clip's start; 0 beyond the last clip.
    float GetClipDistance(int clipIdx) const;
    int ClipCount() const { return static_cast<int>(_lstClipDistanceFromBegin.size()); }

    float GetClosestDistanceAlongPath(eng::Vec3 worldPoint);
    eng::Vec3 GetClosePosAlongPath(eng::Vec3 worldPoint);
    std::shared_ptr<RouteInfo> CalculateClosestPointOnPathData(eng::Vec3 worldPoint);

    float distance() const { return _totalLength; }
    const std::vector<eng::Vec3>& arrLocalPos() const { return _lstKeyPos; }
    std::vector<eng::Vec3> FetchKeyPosInWorld() const;
    // A route with fewer than two key points or no length moves nothing.
    bool Usable() const { return _lstKeyPos.size() >= 2 && _lstDistanceFromBegin.size() == _lstKeyPos.size() && _totalLength > 0; }

    // Bakes a clip from world points (authoring); returns the indices of the points skipped as too
    // close to the previous key point.
    std::vector<int> AppendPos(const std::vector<eng::Vec3>& worldPoints);

    void onFieldsLoaded() override;
};

// A route whose samples carry an up direction per key point.
class NormalRoute : public PathRoute {
public:
    std::vector<eng::Vec3> _lstNormal;
    void BakeRouteInfo(RouteInfo& info) override;
    void Init() override;
};
