#pragma once
// A walkable grid laid over the floor, built from the scene's obstacles, and the path searches on it.
//
// The grid lies in the plane y = origin.y; node (x, z) is the square of side nodeSize whose lowest
// corner is origin + (x * nodeSize, 0, z * nodeSize). A node is blocked when its centre lies inside
// an obstacle box widened by agentRadius, unless the box lies wholly below maxStep above the floor
// or wholly above agentHeight. scan() rebuilds the nodes; nothing rescans by itself after the first
// scan, so whoever moves an obstacle calls scan() again.
#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"
#include "platform/path/grid_graph.h"
#include "platform/path/path_obstacle.h"
#include "platform/path/path_types.h"

namespace eng {

class PathGrid final : public Component {
public:
    // --- scene data
    Vec3 origin{};               // lowest corner of the grid
    int width = 100;             // nodes along x
    int depth = 100;             // nodes along z
    float nodeSize = 0.5f;       // world units per node
    int obstacleMask = 0;        // layers whose colliders and Shapes block (bit n: layer n);
                                 // PathObstacles always do
    float agentRadius = 0.3f;    // obstacles are widened by this much
    float agentHeight = 2.0f;    // boxes starting above this height over the floor are passed under
    float maxStep = 0.1f;        // boxes no higher than this over the floor are walked over
    float maxSnapDistance = 1.5f;  // an end in a blocked spot joins the grid at a free node this near
    int maxSearchNodes = 0;      // expansion cap of one search (0: the whole grid)
    bool smoothPath = true;      // straighten paths where the line of sight allows
    bool scanOnStart = true;
    bool useSceneObstacles = true;  // PathObstacles, and colliders and Shapes on the obstacle layers

    static constexpr int kMaxSide = 1024;

    // Rebuilds the walkable nodes from the obstacles. Fields out of range are logged and clamped.
    void scan();
    bool scanned() const { return scanned_; }
    int scanCount() const { return scanCount_; }

    // Extra obstacle sources (physics colliders, tests), read by each scan along with the scene's.
    void addObstacleSource(ObstacleSource source) { sources_.push_back(std::move(source)); }
    void clearObstacleSources() { sources_.clear(); }

    // Searches now (scanning first when the grid was never scanned). See PathQuery and Path.
    Path findPath(const PathQuery& query);

    // --- mapping between the world and nodes
    bool contains(Vec3 p) const;  // inside the grid's rectangle (height ignored)
    std::optional<GridNode> nodeAt(Vec3 p) const;
    Vec3 nodeCenter(GridNode n) const;
    // Walkable node under p; outside the grid is not walkable.
    bool isWalkable(Vec3 p) const;
    Vec2 toGrid(Vec3 p) const;
    Vec3 toWorld(Vec2 g) const;
    const GridGraph& graph() const { return graph_; }
    GridGraph& graph() { return graph_; }

    void onEnable() override;
    void onDisable() override;
    void onStart() override;

private:
    void validate();

    GridGraph graph_;
    std::vector<ObstacleSource> sources_;
    std::vector<Aabb> boxes_;  // scratch of the last scan
    bool scanned_ = false;
    int scanCount_ = 0;
};

}  // namespace eng
