#include "platform/path/grid_graph.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

namespace {
// Step costs in integers: 99 / 70 is within 0.005 % of the square root of 2, so routes are as short
// as with exact costs, and integer costs allow the bucket open list below.
constexpr std::int32_t kStraight = 70;
constexpr std::int32_t kDiagonal = 99;
// A* with a consistent heuristic only pushes f values within two steps above the f being
// expanded, so a ring of this many buckets holds the whole open list.
constexpr int kBucketRing = 256;
static_assert(kBucketRing > 2 * kDiagonal);

// Octile distance: the exact cost of an unobstructed eight-move walk, so A* stays optimal.
std::int32_t octile(int dx, int dz) {
    dx = std::abs(dx);
    dz = std::abs(dz);
    int lo = std::min(dx, dz), hi = std::max(dx, dz);
    return kStraight * (hi - lo) + kDiagonal * lo;
}

constexpr int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
constexpr int kDz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
}  // namespace

void GridGraph::resize(int width, int depth) {
    width_ = std::max(0, width);
    depth_ = std::max(0, depth);
    std::size_t n = static_cast<std::size_t>(width_) * static_cast<std::size_t>(depth_);
    walkable_.assign(n, 1);
    cost_.assign(n, 0);
    parent_.assign(n, -1);
    seen_.assign(n, 0);
    closed_.assign(n, 0);
    searchId_ = 0;
    regionsDirty_ = true;
}

void GridGraph::setWalkable(int x, int z, bool on) {
    if (!inBounds(x, z)) return;
    walkable_[index(x, z)] = on ? 1 : 0;
    regionsDirty_ = true;
}

void GridGraph::blockRect(int x0, int z0, int x1, int z1) {
    x0 = std::max(x0, 0);
    z0 = std::max(z0, 0);
    x1 = std::min(x1, width_ - 1);
    z1 = std::min(z1, depth_ - 1);
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) walkable_[index(x, z)] = 0;
    regionsDirty_ = true;
}

void GridGraph::setAllWalkable() {
    std::fill(walkable_.begin(), walkable_.end(), 1);
    regionsDirty_ = true;
}

int GridGraph::region(int x, int z) const {
    if (!walkable(x, z)) return -1;
    refreshRegions();
    return region_[index(x, z)];
}

// Without corner cutting every diagonal step has a free orthogonal detour, so the regions that
// eight-move walks reach are exactly the four-connected ones.
void GridGraph::refreshRegions() const {
    if (!regionsDirty_) return;
    regionsDirty_ = false;
    region_.assign(walkable_.size(), -1);
    std::vector<int> stack;
    int next = 0;
    for (int start = 0; start < nodeCount(); ++start) {
        if (!walkable_[start] || region_[start] >= 0) continue;
        region_[start] = next;
        stack.push_back(start);
        while (!stack.empty()) {
            int i = stack.back();
            stack.pop_back();
            int x = i % width_, z = i / width_;
            for (int d = 0; d < 4; ++d) {
                int nx = x + kDx[d], nz = z + kDz[d];
                if (!inBounds(nx, nz)) continue;
                int n = index(nx, nz);
                if (walkable_[n] && region_[n] < 0) {
                    region_[n] = next;
                    stack.push_back(n);
                }
            }
        }
        ++next;
    }
}

GridSearchResult GridGraph::reconstruct(int endIndex, int expanded, bool partial) const {
    GridSearchResult r;
    r.found = true;
    r.partial = partial;
    r.expanded = expanded;
    for (int i = endIndex; i >= 0; i = parent_[i]) r.nodes.push_back({i % width_, i / width_});
    std::reverse(r.nodes.begin(), r.nodes.end());
    return r;
}

GridSearchResult GridGraph::findPath(GridNode start, GridNode goal, const GridSearchOptions& options) const {
    GridSearchResult none;
    if (!walkable(start.x, start.z)) return none;
    refreshRegions();
    bool partial = false;
    if (!walkable(goal.x, goal.z) || region_[index(goal.x, goal.z)] != region_[index(start.x, start.z)]) {
        // Another region: no search can get there, so none is run.
        if (!options.acceptPartial) return none;
        auto nearest = nearestInRegion({goal.x + 0.5f, goal.z + 0.5f}, region_[index(start.x, start.z)]);
        if (!nearest) return none;
        goal = *nearest;
        partial = true;
    }

    if (++searchId_ == 0) {
        // The stamp wrapped: old stamps could read as current.
        std::fill(seen_.begin(), seen_.end(), 0);
        std::fill(closed_.begin(), closed_.end(), 0);
        searchId_ = 1;
    }
    const std::uint32_t id = searchId_;
    const int startIndex = index(start.x, start.z);
    const int goalIndex = index(goal.x, goal.z);

    // Open list: bucket f % kBucketRing holds the nodes pushed with that f. Within a bucket the
    // last pushed comes first, which among equally good nodes follows the newest, deepest one
    // instead of fanning out over an open floor.
    buckets_.resize(kBucketRing);
    for (auto& b : buckets_) b.clear();
    std::size_t openCount = 0;
    auto push = [&](int node, std::int32_t f) {
        buckets_[static_cast<std::size_t>(f) % kBucketRing].push_back(node);
        ++openCount;
    };
    cost_[startIndex] = 0;
    parent_[startIndex] = -1;
    seen_[startIndex] = id;
    const std::int32_t h0 = octile(goal.x - start.x, goal.z - start.z);
    std::int32_t f = h0;  // the f being expanded; never decreases
    push(startIndex, f);

    int expanded = 0;
    int best = startIndex;
    std::int32_t bestH = h0;
    const int cap = options.maxExpanded > 0 ? options.maxExpanded : nodeCount();
    while (openCount > 0) {
        std::vector<int>* bucket = &buckets_[static_cast<std::size_t>(f) % kBucketRing];
        while (bucket->empty()) bucket = &buckets_[static_cast<std::size_t>(++f) % kBucketRing];
        int cur = bucket->back();
        bucket->pop_back();
        --openCount;
        if (closed_[cur] == id) continue;  // a stale entry left behind by a cheaper one
        const int x = cur % width_, z = cur / width_;
        const std::int32_t g = cost_[cur];
        if (g + octile(goal.x - x, goal.z - z) != f) continue;  // stale: its cost has improved since
        closed_[cur] = id;
        ++expanded;
        if (cur == goalIndex) return reconstruct(cur, expanded, partial);
        const std::int32_t hCur = f - g;
        if (hCur < bestH) {
            bestH = hCur;
            best = cur;
        }
        if (expanded >= cap) break;

        for (int d = 0; d < 8; ++d) {
            int nx = x + kDx[d], nz = z + kDz[d];
            if (!walkable(nx, nz)) continue;
            if (d >= 4 && (!walkable(nx, z) || !walkable(x, nz))) continue;  // no corner cutting
            int n = index(nx, nz);
            if (closed_[n] == id) continue;
            std::int32_t ng = g + (d >= 4 ? kDiagonal : kStraight);
            if (seen_[n] == id && ng >= cost_[n]) continue;
            seen_[n] = id;
            cost_[n] = ng;
            parent_[n] = cur;
            push(n, ng + octile(goal.x - nx, goal.z - nz));
        }
    }
    // Only the expansion cap gets here: the goal shares the start's region.
    if (options.acceptPartial) return reconstruct(best, expanded, true);
    none.expanded = expanded;
    return none;
}

bool GridGraph::lineOfSight(Vec2 a, Vec2 b) const {
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return false;
    const float limit = static_cast<float>(width_ + depth_ + 2);
    if (std::fabs(a.x) > limit || std::fabs(a.y) > limit || std::fabs(b.x) > limit || std::fabs(b.y) > limit) return false;
    int x = static_cast<int>(std::floor(a.x));
    int z = static_cast<int>(std::floor(a.y));
    if (!walkable(x, z)) return false;
    const float dx = b.x - a.x, dz = b.y - a.y;
    const int stepX = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
    const int stepZ = dz > 0 ? 1 : (dz < 0 ? -1 : 0);
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Parameter t in [0, 1] along a-b at which the next vertical / horizontal cell border is crossed.
    const float tDeltaX = stepX ? 1.0f / std::fabs(dx) : inf;
    const float tDeltaZ = stepZ ? 1.0f / std::fabs(dz) : inf;
    float tMaxX = stepX > 0 ? (static_cast<float>(x) + 1.0f - a.x) * tDeltaX
                 : stepX < 0 ? (a.x - static_cast<float>(x)) * tDeltaX : inf;
    float tMaxZ = stepZ > 0 ? (static_cast<float>(z) + 1.0f - a.y) * tDeltaZ
                 : stepZ < 0 ? (a.y - static_cast<float>(z)) * tDeltaZ : inf;
    // Each step crosses one border, so the walk is bounded by the cells between the two ends.
    int guard = std::abs(static_cast<int>(std::floor(b.x)) - x) + std::abs(static_cast<int>(std::floor(b.y)) - z) + 2;
    constexpr float kCornerEps = 1e-5f;
    while (std::min(tMaxX, tMaxZ) < 1.0f && guard-- > 0) {
        if (std::fabs(tMaxX - tMaxZ) < kCornerEps) {
            // Through a corner: both cells beside it must be free, as for a diagonal step.
            if (!walkable(x + stepX, z) || !walkable(x, z + stepZ)) return false;
            x += stepX;
            z += stepZ;
            tMaxX += tDeltaX;
            tMaxZ += tDeltaZ;
        } else if (tMaxX < tMaxZ) {
            x += stepX;
            tMaxX += tDeltaX;
        } else {
            z += stepZ;
            tMaxZ += tDeltaZ;
        }
        if (!walkable(x, z)) return false;
    }
    return true;
}

std::vector<Vec2> GridGraph::smooth(const std::vector<Vec2>& points) const {
    if (points.size() <= 2) return points;
    std::vector<Vec2> out{points.front()};
    std::size_t anchor = 0;
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        if (!lineOfSight(points[anchor], points[i + 1])) {
            out.push_back(points[i]);
            anchor = i;
        }
    }
    out.push_back(points.back());
    return out;
}

std::optional<GridNode> GridGraph::nearestWalkable(Vec2 p, float maxDistance, int inRegion) const {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !(maxDistance >= 0) || nodeCount() == 0) return std::nullopt;
    if (inRegion >= 0) refreshRegions();
    float reach = std::min(maxDistance, static_cast<float>(width_ + depth_));
    // Far off the grid nothing is in reach (and the conversions below stay in range).
    if (p.x < -reach - 1 || p.y < -reach - 1 || p.x > width_ + reach + 1 || p.y > depth_ + reach + 1) return std::nullopt;
    int x0 = std::max(0, static_cast<int>(std::floor(p.x - reach - 0.5f)));
    int z0 = std::max(0, static_cast<int>(std::floor(p.y - reach - 0.5f)));
    int x1 = std::min(width_ - 1, static_cast<int>(std::floor(p.x + reach)));
    int z1 = std::min(depth_ - 1, static_cast<int>(std::floor(p.y + reach)));
    std::optional<GridNode> best;
    float bestD = maxDistance * maxDistance;
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            int i = index(x, z);
            if (!walkable_[i] || (inRegion >= 0 && region_[i] != inRegion)) continue;
            float ddx = x + 0.5f - p.x, ddz = z + 0.5f - p.y;
            float d = ddx * ddx + ddz * ddz;
            if (d <= bestD && (!best || d < bestD)) {
                best = GridNode{x, z};
                bestD = d;
            }
        }
    return best;
}

std::optional<GridNode> GridGraph::nearestInRegion(Vec2 p, int region) const {
    if (region < 0 || !std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
    refreshRegions();
    std::optional<GridNode> best;
    float bestD = std::numeric_limits<float>::infinity();
    for (int z = 0; z < depth_; ++z)
        for (int x = 0; x < width_; ++x) {
            if (region_[index(x, z)] != region) continue;
            float ddx = x + 0.5f - p.x, ddz = z + 0.5f - p.y;
            float d = ddx * ddx + ddz * ddz;
            if (d < bestD) {
                bestD = d;
                best = GridNode{x, z};
            }
        }
    return best;
}

}  // namespace eng
