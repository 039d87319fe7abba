// The grid search itself: optimal routes, the corner rule, unreachable goals, capped searches and
// string pulling; then the world-space grid built from scene obstacles.
#include <gtest/gtest.h>

#include <cmath>
#include <queue>

#include "platform/core/engine.h"
#include "platform/path/path.h"
#include "platform/physics/physics.h"

using namespace eng;

namespace {

// An independent cost oracle: plain Dijkstra over the same move rules.
float referenceCost(const GridGraph& g, GridNode s, GridNode t) {
    // Nodes are numbered row by row as z * w + x. With w = 20, node (3, 2) is 43.
    const int w = g.width(), d = g.depth();
    // Infinity marks a node not reached yet, and it is also what the function returns for a goal
    // with no route.
    std::vector<float> dist(w * d, INFINITY);
    using Item = std::pair<float, int>;
    // std::greater turns the queue round so that the cheapest entry comes out first. The pair
    // compares by cost and then by node number.
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    dist[s.z * w + s.x] = 0;
    open.push({0, s.z * w + s.x});
    while (!open.empty()) {
        auto [c, i] = open.top();
        open.pop();
        // A node is pushed again whenever a cheaper way to it turns up. The dearer entries stay in
        // the queue and are skipped here.
        if (c > dist[i]) continue;
        int x = i % w, z = i / w;
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx) {
                if (!dx && !dz) continue;
                // This has to come before the index is computed. The loop does no bounds check of
                // its own and relies on walkable() to refuse positions off the grid; one step past
                // a row's end would otherwise name a node in the next row.
                if (!g.walkable(x + dx, z + dz)) continue;
                // A diagonal step needs both nodes beside it free, the same corner rule that
                // expectLegalSteps() checks.
                if (dx && dz && (!g.walkable(x + dx, z) || !g.walkable(x, z + dz))) continue;
                float nc = c + (dx && dz ? std::sqrt(2.0f) : 1.0f);
                int n = (z + dz) * w + x + dx;
                if (nc < dist[n]) {
                    dist[n] = nc;
                    open.push({nc, n});
                }
            }
    }
    return dist[t.z * w + t.x];
}

// Adds 1 for a straight step and sqrt(2) for a diagonal one, so (0,0), (1,1), (2,1) costs about
// 2.41. It looks only at whether dx and dz are zero, so the figure means something only for steps
// between neighbours. An empty or single-node path costs 0.
float pathCost(const std::vector<GridNode>& nodes) {
    float c = 0;
    for (size_t i = 1; i < nodes.size(); ++i) {
        int dx = std::abs(nodes[i].x - nodes[i - 1].x), dz = std::abs(nodes[i].z - nodes[i - 1].z);
        c += (dx && dz) ? std::sqrt(2.0f) : 1.0f;
    }
    return c;
}

// Every step of a node path is one legal move: to a neighbour, walkable, no corner cut.
void expectLegalSteps(const GridGraph& g, const std::vector<GridNode>& nodes) {
    for (size_t i = 0; i < nodes.size(); ++i) {
        // A failed ASSERT leaves this helper but not the calling test, which goes on to its next
        // check.
        ASSERT_TRUE(g.walkable(nodes[i].x, nodes[i].z)) << "node " << i;
        if (i == 0) continue;
        int dx = nodes[i].x - nodes[i - 1].x, dz = nodes[i].z - nodes[i - 1].z;
        ASSERT_LE(std::abs(dx), 1);
        ASSERT_LE(std::abs(dz), 1);
        // A node repeated in a row would be a step that goes nowhere.
        ASSERT_TRUE(dx || dz);
        if (dx && dz) {
            // The two nodes checked are those that share the corner the diagonal passes through.
            EXPECT_TRUE(g.walkable(nodes[i - 1].x + dx, nodes[i - 1].z)) << "corner cut at step " << i;
            EXPECT_TRUE(g.walkable(nodes[i - 1].x, nodes[i - 1].z + dz)) << "corner cut at step " << i;
        }
    }
}

// A segment in grid units passes only through walkable cells (sampled finely).
bool segmentClear(const GridGraph& g, Vec2 a, Vec2 b) {
    // That is about 50 samples per cell. The added 2 keeps n above zero when both points are the
    // same, so the division below stays valid.
    int n = static_cast<int>(Vec2::distance(a, b) * 50) + 2;
    for (int i = 0; i <= n; ++i) {
        Vec2 p = Vec2::lerp(a, b, static_cast<float>(i) / n);
        // The y of a Vec2 is the grid's z. floor() matters below zero: a plain cast would turn
        // -0.3 into cell 0 and count a point off the grid as inside.
        if (!g.walkable(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)))) return false;
    }
    return true;
}

}  // namespace

TEST(PathGridGraph, RouteAroundWallIsLegalAndOptimal) {
    GridGraph g;
    g.resize(20, 20);
    // Both corners of a blocked rectangle are included, so this is the single column x = 10 from z
    // = 0 to 16, with rows 17 to 19 left open.
    g.blockRect(10, 0, 10, 16);  // a wall with a way round its top end
    g.blockRect(4, 8, 7, 8);     // and a small bar on the way
    // The pairs cover a crossing below the wall's end, the same kind of trip backwards, a hop
    // round the small bar and a run from corner to corner.
    struct Case {
        GridNode from, to;
    } cases[] = {{{2, 2}, {17, 2}}, {{17, 0}, {0, 0}}, {{5, 9}, {5, 7}}, {{0, 19}, {19, 0}}};
    for (const Case& c : cases) {
        GridSearchResult r = g.findPath(c.from, c.to);
        ASSERT_TRUE(r.found);
        EXPECT_FALSE(r.partial);
        EXPECT_EQ(r.nodes.front(), c.from);
        EXPECT_EQ(r.nodes.back(), c.to);
        expectLegalSteps(g, r.nodes);
        // Several routes can be equally short, so the cost is compared with the reference and not
        // the nodes themselves.
        EXPECT_NEAR(pathCost(r.nodes), referenceCost(g, c.from, c.to), 1e-3f);
    }
}

// On a 2 x 2 grid the only ways from (0,0) to (1,1) are the diagonal, with 2 nodes, or a turn
// through one free side node, with 3.
TEST(PathGridGraph, DiagonalNeedsBothSideNodesFree) {
    struct Case {
        const char* name;
        std::vector<GridNode> blocked;
        bool found;
        size_t nodes;  // path length in nodes when found
    } cases[] = {
        {"open", {}, true, 2},
        {"one side blocked", {{1, 0}}, true, 3},
        {"other side blocked", {{0, 1}}, true, 3},
        {"both sides blocked", {{1, 0}, {0, 1}}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridGraph g;
        g.resize(2, 2);
        for (GridNode b : c.blocked) g.setWalkable(b.x, b.z, false);
        GridSearchResult r = g.findPath({0, 0}, {1, 1});
        EXPECT_EQ(r.found, c.found);
        // A failed search must also return an empty node list, which the last case expects.
        EXPECT_EQ(r.nodes.size(), c.nodes);
        if (r.found) expectLegalSteps(g, r.nodes);
        // The straight line through the shared corner obeys the same rule.
        EXPECT_EQ(g.lineOfSight({0.5f, 0.5f}, {1.5f, 1.5f}), c.blocked.empty());
    }
}

TEST(PathGridGraph, EnclosedGoalFailsWithoutSearching) {
    GridGraph g;
    g.resize(100, 100);
    // A closed ring around (50, 50); diagonal gaps do not let a walker through.
    for (int i = 45; i <= 55; ++i) {
        // The four sides form a closed square 11 nodes wide, centred on the goal.
        g.setWalkable(i, 45, false);
        g.setWalkable(i, 55, false);
        g.setWalkable(45, i, false);
        g.setWalkable(55, i, false);
    }
    // From (45, 45) the only step inwards is the diagonal to (46, 46), and both nodes beside it
    // are blocked.
    g.setWalkable(45, 45, true);  // corners open: still closed for a walker who cannot cut corners
    g.setWalkable(55, 55, true);

    GridSearchResult r = g.findPath({2, 2}, {50, 50});
    EXPECT_FALSE(r.found);
    EXPECT_TRUE(r.nodes.empty());
    // No node is expanded because start and goal lie in different regions, which settles the
    // answer before any search.
    EXPECT_EQ(r.expanded, 0);

    GridSearchOptions partial;
    partial.acceptPartial = true;
    r = g.findPath({2, 2}, {50, 50}, partial);
    ASSERT_TRUE(r.found);
    EXPECT_TRUE(r.partial);
    expectLegalSteps(g, r.nodes);
    // It ends at an outside node as near the goal as any: just outside the ring.
    GridNode end = r.nodes.back();
    EXPECT_NE(g.region(end.x, end.z), g.region(50, 50));
    float d = std::hypot(end.x - 50.0f, end.z - 50.0f);
    // The nearest outside nodes, such as (44, 50), are 6 away. The open ring corners are sqrt(50),
    // about 7.07, away, so the limit of 6.5 rules out stopping there.
    EXPECT_LE(d, 6.5f);
}

TEST(PathGridGraph, ExpansionCapBoundsTheSearch) {
    GridGraph g;
    g.resize(60, 60);
    // Only (30, 59) is left open in this column, so every route has to climb all the way up and
    // come down again.
    g.blockRect(30, 0, 30, 58);  // a long detour
    GridSearchOptions capped;
    // The gap alone is 59 steps from the start, so 50 expansions cannot reach the goal.
    capped.maxExpanded = 50;
    GridSearchResult r = g.findPath({0, 0}, {59, 0}, capped);
    EXPECT_FALSE(r.found);
    EXPECT_LE(r.expanded, 50);

    capped.acceptPartial = true;
    r = g.findPath({0, 0}, {59, 0}, capped);
    ASSERT_TRUE(r.found);
    EXPECT_TRUE(r.partial);
    // Accepting a partial path must not loosen the cap: the route returned comes from the nodes
    // seen within it.
    EXPECT_LE(r.expanded, 50);
    expectLegalSteps(g, r.nodes);
}

TEST(PathGridGraph, SmoothedPathKeepsClearOfBlockedCells) {
    GridGraph g;
    g.resize(30, 30);
    // The first block leaves z 21 to 29 open and the second leaves z 0 to 8, so the route bends
    // like an S.
    g.blockRect(10, 0, 12, 20);
    g.blockRect(18, 9, 20, 29);
    GridSearchResult r = g.findPath({2, 2}, {27, 27});
    ASSERT_TRUE(r.found);
    std::vector<Vec2> pts;
    // smooth() works on points in grid units, and adding 0.5 moves each one from the cell's corner
    // to its centre.
    for (GridNode n : r.nodes) pts.push_back({n.x + 0.5f, n.z + 0.5f});
    std::vector<Vec2> s = g.smooth(pts);
    // The route needs at least 19 + 13 + 19 = 51 steps in z alone, while the pulled string needs
    // only a few corners.
    EXPECT_LT(s.size(), pts.size() / 4);
    EXPECT_EQ(s.front(), pts.front());
    EXPECT_EQ(s.back(), pts.back());
    // Each segment is sampled independently here, so the result does not rest on the graph's own
    // line of sight test.
    for (size_t i = 1; i < s.size(); ++i) EXPECT_TRUE(segmentClear(g, s[i - 1], s[i])) << "segment " << i;

    // On an open floor the whole way is one straight line.
    GridGraph open;
    open.resize(10, 10);
    // The node path mixes 3 diagonal and 6 straight steps, so its 10 nodes zigzag although nothing
    // is in the way.
    r = open.findPath({0, 0}, {9, 3});
    pts.clear();
    for (GridNode n : r.nodes) pts.push_back({n.x + 0.5f, n.z + 0.5f});
    EXPECT_EQ(open.smooth(pts).size(), 2u);
}

// ---------------------------------------------------------------- world-space grid

namespace {

// The tests here call scan() themselves after placing obstacles, mostly without running a frame.
// The layout is the same 20 by 20 floor with its corner at the world origin.
struct GridScene : ::testing::Test {
    World world;
    PathGrid* grid = nullptr;

    void SetUp() override {
        registerPathComponents();
        grid = world.createObject("Grid")->addComponent<PathGrid>();
        grid->origin = {0, 0, 0};
        grid->width = 40;
        grid->depth = 40;
        grid->nodeSize = 0.5f;  // a 20 x 20 floor
        grid->agentRadius = 0.3f;
    }

    // The position is the box's centre, so a box of height 1 standing on the floor needs y = 0.5.
    GameObject* box(const char* name, Vec3 center, Vec3 size) {
        GameObject* o = world.createObject(name);
        o->transform().setPosition(center);
        o->addComponent<PathObstacle>()->size = size;
        return o;
    }

    // No point of the path's segments lies inside the box.
    static bool avoids(const Path& p, Vec3 center, Vec3 size) {
        // Each segment is sampled at 201 points, and height is ignored. A path with fewer than two
        // points passes without a check, so callers assert its status first.
        for (size_t i = 1; i < p.points.size(); ++i)
            for (int k = 0; k <= 200; ++k) {
                Vec3 q = Vec3::lerp(p.points[i - 1], p.points[i], k / 200.0f);
                if (std::fabs(q.x - center.x) < size.x / 2 && std::fabs(q.z - center.z) < size.z / 2) return false;
            }
        return true;
    }
};

}  // namespace

TEST_F(GridScene, PathGoesRoundAWallFromStartToTarget) {
    const Vec3 wallC{10, 0.5f, 7}, wallS{1, 1, 14};
    box("Wall", wallC, wallS);
    grid->scan();
    Vec3 from{5, 0, 5}, to{15, 0, 5};
    Path p = grid->findPath({from, to});
    ASSERT_EQ(p.status, PathStatus::Complete);
    EXPECT_EQ(p.points.front(), from);
    EXPECT_EQ(p.points.back(), to);
    // This tests the wall's own footprint; the agent's radius is not added.
    EXPECT_TRUE(avoids(p, wallC, wallS));
    EXPECT_GT(p.length(), 20.0f);  // up past the wall's end and back down
    // Smoothing leaves few corners.
    EXPECT_LE(p.points.size(), 5u);
}

TEST_F(GridScene, RescanFollowsAMovedObstacle) {
    const Vec3 size{1, 1, 14};
    GameObject* wall = box("Wall", {10, 0.5f, 7}, size);  // from the bottom edge up to z = 14
    grid->scan();
    // The line z = 8 crosses the wall in both of its blocking positions, so a detour is needed
    // each time and its side tells where the wall stands.
    const Vec3 from{5, 0, 8}, to{15, 0, 8};
    // Starting from minus infinity makes an empty path fail the check for a detour above 14.
    auto maxZ = [](const Path& p) {
        float z = -INFINITY;
        for (Vec3 q : p.points) z = std::max(z, q.z);
        return z;
    };
    // Starting from plus infinity does the same for the check below 6.
    auto minZ = [](const Path& p) {
        float z = INFINITY;
        for (Vec3 q : p.points) z = std::min(z, q.z);
        return z;
    };
    EXPECT_GT(maxZ(grid->findPath({from, to})), 14.0f) << "round the top";

    wall->transform().setPosition({10, 0.5f, 37});  // off the floor
    // The wall has gone, yet the path still bends, because the search reads the last scan and not
    // the scene.
    EXPECT_GT(grid->findPath({from, to}).points.size(), 2u) << "the grid only changes on a scan";
    grid->scan();
    // Two points mean a straight line from start to target.
    EXPECT_EQ(grid->findPath({from, to}).points.size(), 2u);

    wall->transform().setPosition({10, 0.5f, 13});  // from z = 6 up to the top edge
    grid->scan();
    Path below = grid->findPath({from, to});
    ASSERT_EQ(below.status, PathStatus::Complete);
    EXPECT_LT(minZ(below), 6.0f) << "round the bottom";
    EXPECT_TRUE(avoids(below, {10, 0.5f, 13}, size));
    // Only the three explicit scans count. No frame runs in this test, so the grid's scan at start
    // does not add to them, and findPath() does not scan by itself.
    EXPECT_EQ(grid->scanCount(), 3);
}

TEST_F(GridScene, SceneObstaclesBlockOnlyOnMaskedLayersAndAboveTheStep) {
    enum Kind { ShapeBox, SolidBox, TriggerBox, Controller };
    struct Case {
        const char* name;
        Kind kind;
        // The object is put on layer 3, so only a mask with bit 3 set, 1 << 3 = 8, takes it in.
        int mask;
        // Height decides two cases: the tile's top is at 0.04, low enough to step on, and the
        // beam's underside is at 2.75, above the walker.
        Vec3 center, size;
        bool blocks;
    } cases[] = {
        {"shape on a masked layer", ShapeBox, 1 << 3, {10, 0.5f, 10}, {2, 1, 2}, true},
        {"shape on a layer not in the mask", ShapeBox, 1 << 2, {10, 0.5f, 10}, {2, 1, 2}, false},
        {"flat floor tile", ShapeBox, 1 << 3, {10, 0.02f, 10}, {2, 0.04f, 2}, false},
        {"beam overhead", ShapeBox, 1 << 3, {10, 3.0f, 10}, {2, 0.5f, 2}, false},
        {"solid collider", SolidBox, 1 << 3, {10, 0.5f, 10}, {2, 1, 2}, true},
        {"solid collider off the mask", SolidBox, 1 << 4, {10, 0.5f, 10}, {2, 1, 2}, false},
        {"trigger area", TriggerBox, 1 << 3, {10, 0.5f, 10}, {2, 1, 2}, false},
        {"another walker", Controller, 1 << 3, {10, 0, 10}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* o = world.createObject(c.name);
        o->setLayer(3);
        o->transform().setPosition(c.center);
        switch (c.kind) {
            case ShapeBox: o->addComponent<Shape>()->size = c.size; break;
            case SolidBox:
            case TriggerBox: {
                auto* b = o->addComponent<BoxCollider>();
                b->size = c.size;
                // Trigger and solid box differ only in this flag, so the flag alone accounts for
                // their different results.
                b->isTrigger = c.kind == TriggerBox;
                break;
            }
            case Controller: o->addComponent<CharacterController>(); break;
        }
        grid->obstacleMask = c.mask;
        grid->scan();
        // The point asked about is the centre of the object's footprint, at floor level.
        EXPECT_EQ(grid->isWalkable({10, 0, 10}), !c.blocks);
        // No frame runs between cases, so the object has to be gone at once or the next scan would
        // still find it.
        world.destroyImmediate(o);
    }
}

TEST_F(GridScene, EndsInsideObstaclesAndEnclosures) {
    // A shelf: a target right at its front lies inside the agent's margin.
    box("Shelf", {10, 0.5f, 10}, {4, 1, 4});
    // A closed pen.
    box("PenN", {4, 0.5f, 17}, {4, 1, 0.4f});
    box("PenS", {4, 0.5f, 13}, {4, 1, 0.4f});
    box("PenW", {2, 0.5f, 15}, {0.4f, 1, 4});
    box("PenE", {6, 0.5f, 15}, {0.4f, 1, 4});
    grid->scan();
    const Vec3 from{10, 0, 2};

    // The shelf's front is at z = 12, so the target is 0.2 away from it, inside the agent's radius
    // of 0.3. The path must still end at exactly the point asked for.
    Path front = grid->findPath({from, {10, 0, 12.2f}});
    ASSERT_EQ(front.status, PathStatus::Complete) << "a stand spot in the margin is reached";
    EXPECT_EQ(front.points.back(), (Vec3{10, 0, 12.2f}));

    // The centre is 2 units from the nearest face, far more than the margin that is forgiven
    // above.
    EXPECT_EQ(grid->findPath({from, {10, 0, 10}}).status, PathStatus::Failed) << "deep inside the shelf";
    EXPECT_EQ(grid->findPath({from, {4, 0, 15}}).status, PathStatus::Failed) << "inside the pen";

    // The third field accepts a partial path. The same request without it failed just above.
    Path partial = grid->findPath({from, {4, 0, 15}, true});
    ASSERT_EQ(partial.status, PathStatus::Partial);
    // Bar and margin reach 2 + 0.2 + 0.3 = 2.5 units from the pen's centre, and the rest of the
    // 3.5 leaves room for whole nodes.
    EXPECT_LT(distanceXZ(partial.points.back(), {4, 0, 15}), 3.5f);
    EXPECT_TRUE(grid->isWalkable(partial.points.back()));

    // Ends off the grid, or not numbers at all.
    EXPECT_EQ(grid->findPath({from, {100, 0, 100}}).status, PathStatus::Failed);
    // Comparisons with NaN come out false, so a bad start can slip through a simple range check.
    // It has to end as a failed path.
    EXPECT_EQ(grid->findPath({{NAN, 0, 0}, {1, 0, 1}}).status, PathStatus::Failed);
}

TEST_F(GridScene, FieldsOutOfRangeAreLoggedAndClamped) {
    LogCapture log;
    grid->nodeSize = 0;
    grid->width = 5000;
    // scan() writes the corrected values back into the fields, which is why they can be read
    // afterwards.
    grid->scan();
    EXPECT_TRUE(log.contains("PathGrid", LogLevel::Error));
    EXPECT_EQ(grid->width, PathGrid::kMaxSide);
    EXPECT_GT(grid->nodeSize, 0.0f);
    // The corrected grid must also be usable, not merely within its limits.
    EXPECT_EQ(grid->findPath({{1, 0, 1}, {3, 0, 3}}).status, PathStatus::Complete);
}

TEST_F(GridScene, LoadsFromSceneData) {
    Json scene = Json::parse(R"({"objects": [
      {"name": "Floor", "components": [{"type": "PathGrid", "origin": [-5, 0, -5], "width": 20, "depth": 20,
                                         "nodeSize": 0.5, "agentRadius": 0.25}]},
      {"name": "Crate", "position": [0, 0.5, 0], "components": [{"type": "PathObstacle", "size": [2, 1, 2]}]}
    ]})");
    ASSERT_TRUE(world.loadSceneData(scene, "test"));
    // The grid is looked up through its own object because the fixture has already made another
    // one.
    auto* loaded = world.find("Floor")->getComponent<PathGrid>();
    ASSERT_NE(loaded, nullptr);
    world.frame(0.02f);  // scans on start
    EXPECT_TRUE(loaded->scanned());
    // The floor runs from -5 to 5, and the crate covers -1 to 1 round the origin. (-4, -4) lies
    // well away from it and inside the edge.
    EXPECT_FALSE(loaded->isWalkable({0, 0, 0}));
    EXPECT_TRUE(loaded->isWalkable({-4, 0, -4}));
}
