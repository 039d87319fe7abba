/*
 * Turns obstacle boxes into blocked nodes and answers path queries on them. scan checks the
 * fields, gathers boxes and blocks each one's widened footprint in graph_. findPath maps the query
 * to grid units, settles a start and a goal node, searches, smooths and maps the points back to
 * the world. The mapping reads origin and nodeSize live while graph_ keeps the state of the last
 * scan, so a change to those fields needs a new scan.
 */
#include "platform/path/path_grid.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/path/path_system.h"

namespace eng {

namespace {
bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void PathGrid::onEnable() { world().ensureSystem<PathSystem>().addGrid(this); }

void PathGrid::onDisable() {
    if (auto* s = world().system<PathSystem>()) s->removeGrid(this);
}

void PathGrid::onStart() {
    // A findPath call may already have scanned the grid before this runs.
    if (scanOnStart && !scanned_) scan();
}

void PathGrid::validate() {
    std::string where = "PathGrid on \"" + gameObject().name() + "\": ";
    if (width < 1 || width > kMaxSide || depth < 1 || depth > kMaxSide) {
        Log::error(where + "grid size " + std::to_string(width) + " x " + std::to_string(depth) +
                   " is outside 1.." + std::to_string(kMaxSide) + "; clamped");
        width = std::clamp(width, 1, kMaxSide);
        depth = std::clamp(depth, 1, kMaxSide);
    }
    // Written as a negated test so that NaN is caught too.
    if (!(nodeSize > 0.0f) || !std::isfinite(nodeSize)) {
        Log::error(where + "node size must be above 0; using 1");
        nodeSize = 1.0f;
    }
    if (!finite(origin)) {
        Log::error(where + "origin is not a finite point; using 0");
        origin = {};
    }
    // Unlike the fields above, these two fall back to 0 without a log entry.
    if (!(agentRadius >= 0.0f) || !std::isfinite(agentRadius)) agentRadius = 0.0f;
    if (!(maxSnapDistance >= 0.0f) || !std::isfinite(maxSnapDistance)) maxSnapDistance = 0.0f;
}

void PathGrid::scan() {
    validate();
    // The resize frees every node, so blocks from an earlier scan do not linger.
    graph_.resize(width, depth);
    boxes_.clear();
    if (useSceneObstacles) collectSceneObstacles(world(), obstacleMask, boxes_);
    for (auto& source : sources_)
        if (source) source(boxes_);

    const float floorY = origin.y;
    for (const Aabb& b : boxes_) {
        // NaN would slip through the comparisons below, all of them false, and reach the integer
        // conversion.
        if (!finite(b.min) || !finite(b.max)) continue;
        // Touching a limit does not block. With the floor at 0, maxStep 0.1 and agentHeight 2, a
        // box topping out at 0.1 is stepped over and one starting at 2 is passed under.
        if (b.max.y <= floorY + maxStep || b.min.y >= floorY + agentHeight) continue;
        // Nodes whose centre (x + 0.5) * nodeSize lies within the widened box, borders included.
        float minX = (b.min.x - agentRadius - origin.x) / nodeSize - 0.5f;
        float maxX = (b.max.x + agentRadius - origin.x) / nodeSize - 0.5f;
        float minZ = (b.min.z - agentRadius - origin.z) / nodeSize - 0.5f;
        float maxZ = (b.max.z + agentRadius - origin.z) / nodeSize - 0.5f;
        if (maxX < 0 || maxZ < 0 || minX > width || minZ > depth) continue;
        // Clamped before the integer conversion: a huge box must not overflow it.
        auto lo = [](float v, int n) { return static_cast<int>(std::ceil(std::clamp(v, -1.0f, static_cast<float>(n)))); };
        auto hi = [](float v, int n) { return static_cast<int>(std::floor(std::clamp(v, -1.0f, static_cast<float>(n)))); };
        // Rounding inward keeps only centres inside the box. With nodeSize 0.5, radius 0.3 and
        // origin 0, a box from x = 1 to 2 gives 0.9 to 4.1, hence nodes 1 to 4 with centres 0.75
        // to 2.25.
        graph_.blockRect(lo(minX, width), lo(minZ, depth), hi(maxX, width), hi(maxZ, depth));
    }
    scanned_ = true;
    ++scanCount_;
}

// The low edges belong to the grid, the high edges do not.
bool PathGrid::contains(Vec3 p) const {
    return p.x >= origin.x && p.z >= origin.z && p.x < origin.x + width * nodeSize &&
           p.z < origin.z + depth * nodeSize;
}

Vec2 PathGrid::toGrid(Vec3 p) const { return {(p.x - origin.x) / nodeSize, (p.z - origin.z) / nodeSize}; }

Vec3 PathGrid::toWorld(Vec2 g) const { return {origin.x + g.x * nodeSize, origin.y, origin.z + g.y * nodeSize}; }

std::optional<GridNode> PathGrid::nodeAt(Vec3 p) const {
    if (!finite(p)) return std::nullopt;
    Vec2 g = toGrid(p);
    // Tested before the cast, which truncates toward zero and would turn -0.5 into node 0.
    if (!(g.x >= 0 && g.y >= 0 && g.x < graph_.width() && g.y < graph_.depth())) return std::nullopt;
    return GridNode{static_cast<int>(g.x), static_cast<int>(g.y)};
}

Vec3 PathGrid::nodeCenter(GridNode n) const { return toWorld({n.x + 0.5f, n.z + 0.5f}); }

bool PathGrid::isWalkable(Vec3 p) const {
    auto n = nodeAt(p);
    return n && graph_.walkable(n->x, n->z);
}

Path PathGrid::findPath(const PathQuery& query) {
    if (!scanned_) scan();
    Path path;
    if (!finite(query.from) || !finite(query.to)) return path;

    const Vec2 a = toGrid(query.from), b = toGrid(query.to);
    // World units to grid units: 1.5 at nodeSize 0.5 is 3 nodes.
    const float snap = maxSnapDistance / nodeSize;
    // An end in a blocked spot (beside a shelf, inside the agent's margin) joins the grid at the
    // nearest free node; the walker then goes the last bit straight.
    std::optional<GridNode> start = nodeAt(query.from);
    if (!start || !graph_.walkable(start->x, start->z)) start = graph_.nearestWalkable(a, snap);
    if (!start) return path;
    const int region = graph_.region(start->x, start->z);

    // True while the path may end at query.to itself. A goal snapped within range keeps it true; a
    // goal in another region or a fallback node clears it.
    bool exactEnd = true;
    std::optional<GridNode> goal = nodeAt(query.to);
    if (goal && graph_.walkable(goal->x, goal->z)) {
        // A free goal node in another region is unreachable; the graph handles the partial case.
        if (graph_.region(goal->x, goal->z) != region) exactEnd = false;
    } else {
        // Restricted to the start's region, since the nearest free node of all may lie behind a
        // wall.
        goal = graph_.nearestWalkable(b, snap, region);
        if (!goal && query.acceptPartial) {
            goal = graph_.nearestInRegion(b, region);
            exactEnd = false;
        }
    }
    if (!goal) return path;
    // Without partial paths, a goal in another region fails here before any search is run.
    if (!exactEnd && !query.acceptPartial) return path;

    GridSearchOptions options;
    options.maxExpanded = maxSearchNodes;
    options.acceptPartial = query.acceptPartial;
    GridSearchResult r = graph_.findPath(*start, *goal, options);
    path.nodesExpanded = r.expanded;
    if (!r.found) return path;
    exactEnd = exactEnd && !r.partial;

    std::vector<Vec2> pts;
    pts.reserve(r.nodes.size() + 2);
    // The raw ends join the list before smoothing, so it can drop the first and last node centres
    // instead of making the walker detour through them.
    pts.push_back(a);
    for (const GridNode& n : r.nodes) pts.push_back({n.x + 0.5f, n.z + 0.5f});
    if (exactEnd) pts.push_back(b);
    if (smoothPath) pts = graph_.smooth(pts);

    path.points.reserve(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        Vec3 w = toWorld(pts[i]);
        // The ends take the caller's exact points, height included; points between them lie at
        // origin.y.
        if (i == 0) w = query.from;
        else if (exactEnd && i + 1 == pts.size()) w = query.to;
        // Coinciding points are merged. When the last one coincides with its predecessor it
        // replaces it, so the path still ends exactly where asked, but the start point is never
        // overwritten.
        if (!path.points.empty() && distanceXZ(path.points.back(), w) < 1e-5f) {
            if (i + 1 == pts.size() && path.points.size() > 1) path.points.back() = w;
            continue;
        }
        path.points.push_back(w);
    }
    // Doubling a lone point gives every successful path at least one segment.
    if (path.points.size() == 1) path.points.push_back(path.points.front());  // already there
    path.status = exactEnd ? PathStatus::Complete : PathStatus::Partial;
    return path;
}

}  // namespace eng
