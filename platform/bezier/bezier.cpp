/*
 * Stores chains of cubic Bezier segments in one flat point list, where neighbouring segments share
 * an anchor, and samples them. The whole-path evaluate picks a segment and passes a local t to the
 * per-segment one, which evenlySpaced also samples to turn the curve into a polyline. Loading
 * replaces the whole list from a JSON array and then checks the point count.
 */
#include "platform/bezier/bezier.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/transform.h"

namespace eng {

BezierPath::BezierPath(Vec3 a, Vec3 b) : points_{a, a + (b - a) / 3.0f, a + (b - a) * (2.0f / 3.0f), b} {}

void BezierPath::setPoint(int i, Vec3 p) {
    if (i >= 0 && i < numPoints()) points_[static_cast<std::size_t>(i)] = p;
}

void BezierPath::addSegment(Vec3 anchor) {
    // The first call on an empty path leaves a lone anchor, which is not yet valid; the second
    // brings it to 4 points and one segment.
    if (points_.empty()) {
        points_.push_back(anchor);
        return;
    }
    Vec3 last = points_.back();
    points_.push_back(last + (anchor - last) / 3.0f);
    points_.push_back(last + (anchor - last) * (2.0f / 3.0f));
    points_.push_back(anchor);
}

Vec3 BezierPath::evaluate(int segment, float t) const {
    if (segment < 0 || segment >= numSegments()) return {};
    t = clamp01(t);
    // A segment's end anchor is the next one's start, so segment 1 uses points 3 to 6.
    const std::size_t i = static_cast<std::size_t>(segment) * 3;
    const float u = 1.0f - t;
    return points_[i] * (u * u * u) + points_[i + 1] * (3 * u * u * t) + points_[i + 2] * (3 * u * t * t) +
           points_[i + 3] * (t * t * t);
}

Vec3 BezierPath::evaluate(float t) const {
    const int n = numSegments();
    if (n == 0) return {};
    float s = clamp01(t) * static_cast<float>(n);
    // At t = 1 the product equals n, one past the last segment. With n = 2 the min gives segment 1
    // and a local t of 1.
    int seg = std::min(static_cast<int>(s), n - 1);
    return evaluate(seg, s - static_cast<float>(seg));
}

std::vector<Vec3> BezierPath::evenlySpaced(float spacing, int samplesPerSegment) const {
    std::vector<Vec3> out;
    const int n = numSegments();
    if (n == 0) return out;
    // Zero or negative spacing would keep the inner loop from ever using up d.
    spacing = std::max(spacing, 1e-3f);
    samplesPerSegment = std::max(samplesPerSegment, 1);
    Vec3 prev = points_.front();
    out.push_back(prev);
    float since = 0;
    for (int s = 0; s < n; ++s) {
        for (int k = 1; k <= samplesPerSegment; ++k) {
            Vec3 p = evaluate(s, static_cast<float>(k) / static_cast<float>(samplesPerSegment));
            float d = Vec3::distance(prev, p);
            // Walk the sample step, dropping a point each time the spacing is covered.
            while (since + d >= spacing && d > 0) {
                // The distance carried over from earlier samples counts towards the spacing. With
                // spacing 1, since 0.7 and d 0.5, the point lands 0.3 along the step and about 0.2
                // is carried on.
                float need = spacing - since;
                Vec3 q = prev + (p - prev) * (need / d);
                out.push_back(q);
                prev = q;
                d = Vec3::distance(prev, p);
                since = 0;
            }
            since += d;
            prev = p;
        }
    }
    // The last gap may be shorter than the spacing; the tolerance avoids a near-duplicate end
    // point.
    if (Vec3::distance(out.back(), points_.back()) > 1e-4f) out.push_back(points_.back());
    return out;
}

std::vector<Vec3> PathCreator::worldPoints() const {
    std::vector<Vec3> out;
    out.reserve(path.points().size());
    for (Vec3 p : path.points()) out.push_back(transform().transformPoint(p));
    return out;
}


template <>
struct FieldCodec<BezierPath> {
    static void read(const Json& j, BezierPath& out, LoadContext& ctx) {
        if (!j.is_array()) ctx.fail("a Bezier path is an array of points");
        std::vector<Vec3> pts;
        for (auto& p : j) pts.push_back(p.get<Vec3>());
        out = BezierPath(std::move(pts));
        if (!out.valid()) ctx.fail("a Bezier path needs 3n + 1 points (n at least 1)");
    }
};

void registerBezierComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    ComponentRegistry::instance().add<PathCreator>("PathCreator").field("points", &PathCreator::path);
}

}  // namespace eng
