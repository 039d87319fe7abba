#pragma once
// A walkability grid and the searches on it: A* over eight moves, where a diagonal step needs both
// of its side neighbours free (a walker never cuts round a corner), line-of-sight tests, string
// pulling and connected regions.
//
// Grid units: node (x, z) covers the cell [x, x+1) x [z, z+1); its centre is (x + 0.5, z + 0.5).
// Searches reuse scratch buffers inside the graph: one search at a time, main thread only.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/math/math.h"

namespace eng {

struct GridNode {
    int x = 0, z = 0;
    bool operator==(const GridNode&) const = default;
};

struct GridSearchOptions {
    // At most this many nodes are expanded (0: no cap beyond the grid itself); a search never
    // runs longer than that.
    int maxExpanded = 0;
    // When the goal cannot be reached, end at the reachable node nearest to it instead of failing.
    bool acceptPartial = false;
};

struct GridSearchResult {
    std::vector<GridNode> nodes;  // start to end; empty when nothing was found
    bool found = false;           // some path was found (to the goal, or a partial one)
    bool partial = false;         // it ends at the reachable node nearest the goal, not the goal
    int expanded = 0;             // nodes taken off the open list
};

class GridGraph {
public:
    // Every node walkable after a resize.
    void resize(int width, int depth);
    int width() const { return width_; }
    int depth() const { return depth_; }
    int nodeCount() const { return width_ * depth_; }

    bool inBounds(int x, int z) const { return x >= 0 && z >= 0 && x < width_ && z < depth_; }
    // Out-of-bounds nodes read as blocked.
    bool walkable(int x, int z) const { return inBounds(x, z) && walkable_[index(x, z)] != 0; }
    void setWalkable(int x, int z, bool on);
    // Blocks the nodes of the inclusive rectangle, clipped to the grid.
    void blockRect(int x0, int z0, int x1, int z1);
    void setAllWalkable();

    // Connected region of a walkable node (nodes with the same id reach each other); -1 when blocked.
    int region(int x, int z) const;

    GridSearchResult findPath(GridNode start, GridNode goal, const GridSearchOptions& options = {}) const;

    // True when the segment a-b (grid units) crosses only walkable cells; passing exactly through a
    // cell corner needs both cells beside the corner walkable, as a diagonal step does.
    bool lineOfSight(Vec2 a, Vec2 b) const;
    // Keeps the first and last point and the points where the line of sight from the previous kept
    // point breaks.
    std::vector<Vec2> smooth(const std::vector<Vec2>& points) const;

    // The walkable node whose centre lies nearest to p within maxDistance (grid units), optionally
    // only in one region (-1: any). None when there is no such node.
    std::optional<GridNode> nearestWalkable(Vec2 p, float maxDistance, int inRegion = -1) const;
    // The node of `region` nearest to p, looking at the whole grid.
    std::optional<GridNode> nearestInRegion(Vec2 p, int region) const;

private:
    int index(int x, int z) const { return z * width_ + x; }
    void refreshRegions() const;
    GridSearchResult reconstruct(int endIndex, int expanded, bool partial) const;

    int width_ = 0, depth_ = 0;
    std::vector<std::uint8_t> walkable_;
    mutable std::vector<int> region_;
    mutable bool regionsDirty_ = true;
    // Search scratch: a node's cost and parent count only when its stamp is the current search's.
    mutable std::vector<std::int32_t> cost_;
    mutable std::vector<int> parent_;
    mutable std::vector<std::uint32_t> seen_;
    mutable std::vector<std::uint32_t> closed_;
    // The open list as a ring of buckets by f (see findPath); each bucket a stack of nodes.
    mutable std::vector<std::vector<int>> buckets_;
    mutable std::uint32_t searchId_ = 0;
};

}  // namespace eng
