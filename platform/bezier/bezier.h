#pragma once
// Cubic Bezier paths for laying out tracks: a list of points where every third one is an anchor
// (anchor, control, control, anchor, ...). Evaluation per segment, an evenly spaced polyline for
// baking routes, and anchor edits for authoring tools.
#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace eng {

class BezierPath {
public:
    BezierPath() = default;
    // A straight segment from a to b (controls a third of the way in from each end).
    BezierPath(Vec3 a, Vec3 b);
    explicit BezierPath(std::vector<Vec3> points) : points_(std::move(points)) {}

    const std::vector<Vec3>& points() const { return points_; }
    // A well-formed path has 3n + 1 points (n segments); anything else evaluates as none.
    bool valid() const { return points_.size() >= 4 && points_.size() % 3 == 1; }
    int numSegments() const { return valid() ? static_cast<int>(points_.size() / 3) : 0; }
    int numAnchors() const { return valid() ? numSegments() + 1 : 0; }
    int numPoints() const { return static_cast<int>(points_.size()); }
    Vec3 point(int i) const { return points_[static_cast<std::size_t>(i)]; }
    // Out-of-range indices change nothing.
    void setPoint(int i, Vec3 p);
    void setAnchor(int anchorIndex, Vec3 p) { setPoint(anchorIndex * 3, p); }
    // Appends a segment to `anchor`, its controls a third and two thirds of the way.
    void addSegment(Vec3 anchor);

    // The point at t (0..1, clamped) of a segment; the origin for an invalid path or segment.
    Vec3 evaluate(int segment, float t) const;
    // The point at t (0..1) of the whole path, each segment an equal share.
    Vec3 evaluate(float t) const;
    // Points along the path about `spacing` apart, first and last anchors included.
    std::vector<Vec3> evenlySpaced(float spacing, int samplesPerSegment = 64) const;

private:
    std::vector<Vec3> points_;
};

// A Bezier path on a scene object, in the object's own space. Field "points".
class PathCreator final : public Component {
public:
    BezierPath path;
    // The path's points in world space.
    std::vector<Vec3> worldPoints() const;
};

// Registers "PathCreator". Safe to call more than once.
void registerBezierComponents();

}  // namespace eng
