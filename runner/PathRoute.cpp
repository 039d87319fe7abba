/*
 * Converts between a distance along a line of key points and a place in the world. The key points
 * and their distances are parallel lists, so an index in one must be valid in the other. Going
 * forward, CalculateRatio finds the segment and the fraction within it, and BakeRouteInfo turns
 * these into position, facing and up; NormalRoute replaces only the up direction. Going back, a
 * world point is projected onto the segments first. The caller keeps the RouteInfo between calls,
 * as the last segment speeds up the next search.
 */
#include "runner/PathRoute.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/log/log.h"

void PathRoute::onFieldsLoaded() {
    // Baked data must agree with itself; a mismatch would index past a list.
    if (_lstDistanceFromBegin.size() != _lstKeyPos.size()) {
        eng::Log::error("@PathRoute on \"" + gameObject().name() + "\": " + std::to_string(_lstKeyPos.size()) +
                        " key points but " + std::to_string(_lstDistanceFromBegin.size()) +
                        " distances; the route is not used");
        _lstKeyPos.clear();
        _lstDistanceFromBegin.clear();
        _lstClipDistanceFromBegin.clear();
        _totalLength = 0;
    }
}

// A binary search that starts from the segment found last time. With distances 0, 10, 20, 30,
// indices 0 and 1 and d = 14, it probes 20 and then 10, ending on segment 1 to 2 with ratio 0.4.
void PathRoute::CalculateRatio(float d, std::shared_ptr<RouteInfo>& info) {
    if (!info) info = GenRouteInfo();
    const auto& D = _lstDistanceFromBegin;
    const int last = static_cast<int>(D.size()) - 1;
    if (last < 0) {
        info->prevIdx = info->nextIdx = 0;
        info->ratioBetweenIdx = 0;
        return;
    }
    const int prev = std::clamp(info->prevIdx, 0, last);
    // Moving backwards makes the old segment useless as a lower bound, so the search restarts from
    // the first point.
    int lo = d < D[static_cast<std::size_t>(prev)] ? 0 : prev;
    int hi = last;
    int b = std::min(std::max(info->nextIdx, 0) + 1, last);
    while (hi - lo >= 2) {
        if (d <= D[static_cast<std::size_t>(b)]) hi = b;
        else lo = b;
        if (hi - lo < 2) break;
        b = (lo + hi) / 2;
    }
    // A first probe past the last point leaves lo on it; keep a segment so the facing is defined.
    if (lo >= hi && last >= 1) lo = hi - 1;
    const float dl = D[static_cast<std::size_t>(lo)], dh = D[static_cast<std::size_t>(hi)];
    // Two points at the same distance would divide by zero; the clamp holds distances outside the
    // segment at its ends.
    info->ratioBetweenIdx = dl == dh ? 0.0f : std::clamp((d - dl) / (dh - dl), 0.0f, 1.0f);
    info->prevIdx = lo;
    info->nextIdx = hi;
}

void PathRoute::BakeRouteInfo(RouteInfo& info) {
    if (_lstKeyPos.empty()) return;
    const int last = static_cast<int>(_lstKeyPos.size()) - 1;
    const eng::Transform& t = transform();
    eng::Vec3 a = t.transformPoint(_lstKeyPos[static_cast<std::size_t>(std::clamp(info.prevIdx, 0, last))]);
    eng::Vec3 b = t.transformPoint(_lstKeyPos[static_cast<std::size_t>(std::clamp(info.nextIdx, 0, last))]);
    float r = eng::clamp01(info.ratioBetweenIdx);
    info.position = a + (b - a) * r;
    eng::Vec3 ab = b - a;
    // Coinciding points have no direction, so the facing is zero and callers must be ready for
    // that.
    info.facing = ab.length() <= 1e-5f ? eng::Vec3{} : ab.normalized();
    info.up = eng::Vec3::up();
}

void PathRoute::GetRouteInfo(float distanceFromBegin, std::shared_ptr<RouteInfo>& curRouteInfo) {
    CalculateRatio(std::min(distanceFromBegin, _totalLength), curRouteInfo);
    BakeRouteInfo(*curRouteInfo);
}

// The last clip starting at or before the distance wins: with starts 0, 50 and 120, both 50 and 60
// give clip 1.
int PathRoute::GetClipIdxByDistance(float distanceFromBegin) const {
    const auto& C = _lstClipDistanceFromBegin;
    if (C.size() < 2) return 0;
    const float d = std::min(distanceFromBegin, _totalLength);
    int idx = 0;  // before the first clip's start (a negative distance) counts as clip 0
    for (std::size_t i = 0; i < C.size(); ++i)
        if (C[i] <= d) idx = static_cast<int>(i);
    return idx;
}

float PathRoute::GetClipDistance(int clipIdx) const {
    if (clipIdx < 0 || clipIdx >= ClipCount()) return 0;
    return _lstClipDistanceFromBegin[static_cast<std::size_t>(clipIdx)];
}

std::shared_ptr<RouteInfo> PathRoute::CalculateClosestPointOnPathData(eng::Vec3 p) {
    auto info = GenRouteInfo();
    std::vector<eng::Vec3> pts = FetchKeyPosInWorld();
    if (pts.empty()) return info;
    if (pts.size() == 1) {
        info->prevIdx = info->nextIdx = 0;
        info->ratioBetweenIdx = 0;
        return info;
    }
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        eng::Vec3 a = pts[i], b = pts[i + 1];
        eng::Vec3 ab = b - a;
        float len2 = ab.sqrLength();
        // The clamp keeps the projection on the segment; a segment without length uses its start
        // point.
        float t = len2 > 0 ? std::clamp(eng::Vec3::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        eng::Vec3 c = a + ab * t;
        float d2 = (p - c).sqrLength();
        // The strict comparison keeps the earlier segment when two are equally close.
        if (d2 < best) {
            best = d2;
            info->prevIdx = static_cast<int>(i);
            info->nextIdx = static_cast<int>(i + 1);
            float len = std::sqrt(len2);
            info->ratioBetweenIdx = len > 0 ? eng::Vec3::distance(a, c) / len : 0.0f;
        }
    }
    return info;
}

float PathRoute::GetClosestDistanceAlongPath(eng::Vec3 p) {
    auto info = CalculateClosestPointOnPathData(p);
    const auto& D = _lstDistanceFromBegin;
    if (D.empty()) return 0;
    const int last = static_cast<int>(D.size()) - 1;
    float a = D[static_cast<std::size_t>(std::clamp(info->prevIdx, 0, last))];
    float b = D[static_cast<std::size_t>(std::clamp(info->nextIdx, 0, last))];
    // The ratio is a fraction, so it carries over from world space to the stored distances: 0.25
    // between 10 and 20 gives 12.5.
    return a + (b - a) * eng::clamp01(info->ratioBetweenIdx);
}

eng::Vec3 PathRoute::GetClosePosAlongPath(eng::Vec3 p) {
    auto info = CalculateClosestPointOnPathData(p);
    BakeRouteInfo(*info);
    return info->position;
}

std::vector<eng::Vec3> PathRoute::FetchKeyPosInWorld() const {
    std::vector<eng::Vec3> out;
    out.reserve(_lstKeyPos.size());
    for (eng::Vec3 k : _lstKeyPos) out.push_back(transform().transformPoint(k));
    return out;
}

// Each call opens a new clip at the current end of the route and returns the indices of the points
// it left out.
std::vector<int> PathRoute::AppendPos(const std::vector<eng::Vec3>& worldPoints) {
    Init();
    std::vector<int> skipped;
    _lstClipDistanceFromBegin.push_back(_totalLength);
    for (std::size_t i = 0; i < worldPoints.size(); ++i) {
        eng::Vec3 local = transform().inverseTransformPoint(worldPoints[i]);
        if (!_lstKeyPos.empty()) {
            float step = eng::Vec3::distance(local, _lstKeyPos.back());
            // The step is measured from the last point kept, so a run of tiny steps is accepted
            // once it adds up to MIN_DELTA.
            if (step < MIN_DELTA) {
                skipped.push_back(static_cast<int>(i));
                continue;
            }
            _totalLength += step;
        }
        // The two lists grow together; onFieldsLoaded discards a route whose sizes differ.
        _lstKeyPos.push_back(local);
        _lstDistanceFromBegin.push_back(_totalLength);
    }
    return skipped;
}

void NormalRoute::Init() {
    PathRoute::Init();
    // One normal per key point; missing ones point up.
    while (_lstNormal.size() < _lstKeyPos.size()) _lstNormal.push_back(eng::Vec3::up());
}

void NormalRoute::BakeRouteInfo(RouteInfo& info) {
    PathRoute::BakeRouteInfo(info);
    if (_lstNormal.empty()) return;
    const int last = static_cast<int>(_lstNormal.size()) - 1;
    eng::Vec3 na = transform().transformDirection(_lstNormal[static_cast<std::size_t>(std::clamp(info.prevIdx, 0, last))]);
    eng::Vec3 nb = transform().transformDirection(_lstNormal[static_cast<std::size_t>(std::clamp(info.nextIdx, 0, last))]);
    // A straight blend that is not normalised, so between differing normals the result can be
    // shorter than 1.
    info.up = na + (nb - na) * eng::clamp01(info.ratioBetweenIdx);
}
