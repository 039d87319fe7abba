#pragma once
// What a path search is asked and what it answers, shared by the grid, the seekers and the followers.
#include <functional>
#include <vector>

#include "platform/math/math.h"

namespace eng {

enum class PathStatus {
    Failed,    // no way from the start to the target (or no grid)
    Complete,  // ends at the target
    Partial,   // ends at the reachable point nearest the target (only when asked for)
};

struct PathQuery {
    Vec3 from{};
    Vec3 to{};
    // An unreachable target gives the way to the nearest reachable node instead of no path.
    bool acceptPartial = false;
};

struct Path {
    PathStatus status = PathStatus::Failed;
    // World points from the start to the end; the first is the query's start, the last the target
    // when the path is complete. Empty when the search failed.
    std::vector<Vec3> points;
    int nodesExpanded = 0;

    bool found() const { return status != PathStatus::Failed && !points.empty(); }
    // Length in the ground plane (x and z).
    float length() const;
};

// Horizontal distance: walkers move in the ground plane and keep their own height.
inline float distanceXZ(Vec3 a, Vec3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

inline float Path::length() const {
    float sum = 0;
    for (std::size_t i = 1; i < points.size(); ++i) sum += distanceXZ(points[i - 1], points[i]);
    return sum;
}

using PathCallback = std::function<void(const Path&)>;

}  // namespace eng
