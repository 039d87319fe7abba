// Seekers and followers in a running world: when answers arrive, walking a path to its end,
// unreachable destinations, re-searching, and direct moves.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/path/path.h"

using namespace eng;

namespace {

// At a speed of 4 one step covers 0.08 units.
constexpr float kStep = 0.02f;

// The floor is 40 nodes of 0.5, so 20 by 20 units. The wall fills x 9.5 to 10.5 and z 0 to 14,
// which leaves a way round only at its upper end.
struct PathWorld : ::testing::Test {
    World world;
    PathGrid* grid = nullptr;
    const Vec3 wallCenter{10, 0.5f, 7}, wallSize{1, 1, 14};

    void SetUp() override {
        registerPathComponents();
        grid = world.createObject("Grid")->addComponent<PathGrid>();
        grid->width = 40;
        grid->depth = 40;
        grid->nodeSize = 0.5f;
        // The wall is placed before the first frame, so the scan the grid makes when it starts
        // already includes it.
        obstacle("Wall", wallCenter, wallSize);
    }

    // The grid takes in an obstacle only when it scans, so one added or moved after that needs
    // another scan to count.
    GameObject* obstacle(const char* name, Vec3 center, Vec3 size) {
        GameObject* o = world.createObject(name);
        o->transform().setPosition(center);
        o->addComponent<PathObstacle>()->size = size;
        return o;
    }

    PathFollower* walker(Vec3 at) {
        GameObject* o = world.createObject("Walker");
        o->transform().setPosition(at);
        return o->addComponent<PathFollower>();
    }

    // This tests the bare footprint in x and z, without the agent's margin. It uses the wall's
    // first position and does not follow it when a test moves it.
    bool insideWall(Vec3 p) const {
        return std::fabs(p.x - wallCenter.x) < wallSize.x / 2 && std::fabs(p.z - wallCenter.z) < wallSize.z / 2;
    }
};

}  // namespace

TEST_F(PathWorld, SeekerAnswersAtTheStartOfTheNextFrame) {
    Seeker* seeker = world.createObject("S")->addComponent<Seeker>();
    int calls = 0;
    Path got;
    // The callback writes to locals by reference, which is sound because they outlive the frame
    // that delivers the answer.
    seeker->startPath({5, 0, 5}, {15, 0, 5}, [&](const Path& p) {
        ++calls;
        got = p;
    });
    // startPath() only queues the search, so neither the callback nor isDone() may change before a
    // frame has run.
    EXPECT_FALSE(seeker->isDone());
    EXPECT_EQ(calls, 0);
    world.frame(kStep);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(seeker->isDone());
    EXPECT_EQ(got.status, PathStatus::Complete);
    EXPECT_EQ(seeker->lastPath().points.size(), got.points.size());

    // A new search replaces one still waiting; only the new one answers.
    int first = 0, second = 0;
    seeker->startPath({5, 0, 5}, {15, 0, 5}, [&](const Path&) { ++first; });
    seeker->startPath({5, 0, 5}, {6, 0, 5}, [&](const Path&) { ++second; });
    world.frame(kStep);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // A seeker destroyed before the answer gets none.
    int late = 0;
    seeker->startPath({5, 0, 5}, {15, 0, 5}, [&](const Path&) { ++late; });
    world.destroy(&seeker->gameObject());
    // Two frames are one more than an answer needs, so a delayed callback would show up as well.
    world.frame(kStep);
    world.frame(kStep);
    EXPECT_EQ(late, 0);
}

TEST_F(PathWorld, SeekerWithoutCallbackFeedsTheFollower) {
    PathFollower* f = walker({5, 0, 5});
    // Such a short interval would bring several searches for the old goal within the ten frames
    // below, if that goal were still alive.
    f->repathRate = 0.05f;
    f->setDestination({5, 0, 18});  // an older goal of its own
    Seeker* seeker = f->gameObject().addComponent<Seeker>();
    // With no callback given, the answer goes to the follower on the same object.
    seeker->startPath({5, 0, 5}, {15, 0, 5});
    world.frame(kStep);
    ASSERT_TRUE(f->hasPath());
    EXPECT_EQ(f->path().points.back(), (Vec3{15, 0, 5}));
    EXPECT_FALSE(f->hasDestination()) << "the handed path replaces the old goal";
    for (int i = 0; i < 10; ++i) world.frame(kStep);
    EXPECT_EQ(f->path().points.back(), (Vec3{15, 0, 5})) << "no search of its own overrides it";
}

TEST_F(PathWorld, FollowerWalksRoundTheWallToTheEnd) {
    const Vec3 start{5, 0, 5}, target{15, 0, 5};
    PathFollower* f = walker(start);
    f->maxSpeed = 4.0f;
    f->setDestination(target);
    // Right after setDestination() the search is only pending: there is no path yet, and the
    // follower must not report that it has arrived.
    EXPECT_TRUE(f->pathPending());
    EXPECT_FALSE(f->hasPath());
    EXPECT_FALSE(f->reachedEndOfPath());

    world.frame(kStep);
    ASSERT_TRUE(f->hasPath());
    EXPECT_FALSE(f->pathPending());
    const float planned = f->remainingDistance();
    // The straight way is 10 units. Going by the wall's end at z = 14 takes at least 2 * sqrt(5² +
    // 9²), about 20.6.
    EXPECT_GT(planned, 20.0f);

    Vec3 last = f->transform().position();
    int frames = 0;
    // The limit of 2000 frames is 40 s of walking, so a follower that gets stuck fails the test
    // instead of hanging it.
    while (!f->reachedEndOfPath() && frames < 2000) {
        world.frame(kStep);
        ++frames;
        Vec3 now = f->transform().position();
        ASSERT_FALSE(insideWall(now)) << "frame " << frames;
        // A frame may cover at most 4 * 0.02 = 0.08 units. A new path that snapped the walker back
        // to a node would break this.
        ASSERT_LE(distanceXZ(now, last), f->maxSpeed * kStep + 1e-4f) << "no jumps, frame " << frames;
        EXPECT_NEAR(now.y, 0.0f, 1e-6f);
        last = now;
    }
    EXPECT_TRUE(f->reachedEndOfPath());
    // About as long as the walk planned (re-searches on the way do not send it back).
    EXPECT_NEAR(frames * kStep * f->maxSpeed, planned, 1.0f);
    // It walks on to the end point itself and stops there.
    for (int i = 0; i < 20; ++i) world.frame(kStep);
    // reachedEndOfPath() can turn true a little before the end point. The 20 extra frames allow up
    // to 1.6 units of walking to close that gap.
    EXPECT_LT(distanceXZ(f->transform().position(), target), 1e-3f);
    EXPECT_EQ(f->velocity(), Vec3{});
    EXPECT_NEAR(f->remainingDistance(), 0.0f, 1e-3f);
}

TEST_F(PathWorld, FollowerFacesTheWayItMoves) {
    PathFollower* f = walker({2, 0, 16});
    f->setDestination({18, 0, 16});  // straight along +x above the wall
    // The 0.6 s give the walker time to turn before its facing is compared.
    for (int i = 0; i < 30; ++i) world.frame(kStep);
    Vec3 fwd = f->transform().forward();
    EXPECT_NEAR(fwd.x, 1.0f, 1e-3f);
    EXPECT_NEAR(f->velocity().x, f->maxSpeed, 1e-3f);
    EXPECT_NEAR(f->velocity().z, 0.0f, 1e-3f);
}

TEST_F(PathWorld, CanMoveOffHoldsThePlaceButKeepsThePath) {
    PathFollower* f = walker({5, 0, 5});
    f->canMove = false;
    f->setDestination({15, 0, 5});
    // Searching goes on while movement is off: the path arrives, but position and velocity must
    // stay exactly as they were.
    for (int i = 0; i < 10; ++i) world.frame(kStep);
    EXPECT_TRUE(f->hasPath());
    EXPECT_EQ(f->transform().position(), (Vec3{5, 0, 5}));
    EXPECT_EQ(f->velocity(), Vec3{});
    f->canMove = true;
    // One frame is enough to move, since the path was kept and needs no new search.
    world.frame(kStep);
    EXPECT_NE(f->transform().position(), (Vec3{5, 0, 5}));
}

TEST_F(PathWorld, UnreachableDestinationLeavesNoPathAndNoMove) {
    // A closed pen round the destination.
    obstacle("PenN", {4, 0.5f, 17}, {4, 1, 0.4f});
    // The four bars are 4 long and 0.4 thick, and they overlap at the corners, so no gap leads to
    // (4, 15).
    obstacle("PenS", {4, 0.5f, 13}, {4, 1, 0.4f});
    obstacle("PenW", {2, 0.5f, 15}, {0.4f, 1, 4});
    obstacle("PenE", {6, 0.5f, 15}, {0.4f, 1, 4});
    const Vec3 start{15, 0, 3};
    PathFollower* f = walker(start);
    f->repathRate = 0.1f;
    f->setDestination({4, 0, 15});
    // One second at an interval of 0.1 s covers about ten searches, and none of them may nudge the
    // walker.
    for (int i = 0; i < 50; ++i) world.frame(kStep);  // several re-searches
    EXPECT_FALSE(f->hasPath());
    EXPECT_FALSE(f->reachedEndOfPath());
    // Without a path the distance is infinite, not 0, so a caller comparing it with a small range
    // does not take this for an arrival.
    EXPECT_TRUE(std::isinf(f->remainingDistance()));
    EXPECT_EQ(f->transform().position(), start);

    // Asked to, it walks to the nearest reachable place instead.
    f->acceptPartialPath = true;
    // This asks for a search at once instead of waiting for the interval. The answer still comes
    // with the next frame.
    f->searchPath();
    world.frame(kStep);
    ASSERT_TRUE(f->hasPath());
    EXPECT_EQ(f->path().status, PathStatus::Partial);
}

TEST_F(PathWorld, NewDestinationMidWalkContinuesFromWhereItIs) {
    PathFollower* f = walker({2, 0, 16});
    f->setDestination({18, 0, 16});
    for (int i = 0; i < 25; ++i) world.frame(kStep);
    Vec3 mid = f->transform().position();
    f->setDestination({2, 0, 18});
    EXPECT_TRUE(f->pathPending());
    world.frame(kStep);
    Vec3 after = f->transform().position();
    // Switching paths in mid-walk must not move the walker further than one normal step.
    EXPECT_LE(distanceXZ(after, mid), f->maxSpeed * kStep + 1e-4f);
    for (int i = 0; i < 400 && !f->reachedEndOfPath(); ++i) world.frame(kStep);
    EXPECT_TRUE(f->reachedEndOfPath());
    // The loop ends as soon as arrival is reported, which may be up to 0.2 units before the end
    // point.
    EXPECT_LT(distanceXZ(f->transform().position(), {2, 0, 18}), 0.2f + 1e-3f);
}

TEST_F(PathWorld, RepathPicksUpARescannedGrid) {
    PathFollower* f = walker({5, 0, 8});
    // The walker stands still, so a change in the remaining distance can only come from a new
    // path.
    f->canMove = false;
    f->repathRate = 0.2f;
    f->setDestination({15, 0, 8});
    world.frame(kStep);
    ASSERT_TRUE(f->hasPath());
    // Round the wall's end it is at least 2 * sqrt(5² + 6²), about 15.6.
    EXPECT_GT(f->remainingDistance(), 15.0f);

    // Centred on z = 40 the wall spans 33 to 47, beyond the floor that ends at 20.
    world.find("Wall")->transform().setPosition({10, 0.5f, 40});
    grid->scan();
    // 0.3 s is longer than the 0.2 s interval, so at least one search uses the new scan and finds
    // the straight 10 units.
    for (int i = 0; i < 15; ++i) world.frame(kStep);
    EXPECT_NEAR(f->remainingDistance(), 10.0f, 1e-3f);
}

TEST_F(PathWorld, DirectMoveAndTeleport) {
    PathFollower* f = walker({5, 0, 5});
    f->move({0.5f, 0, -0.25f});
    EXPECT_EQ(f->transform().position(), (Vec3{5.5f, 0, 4.75f}));
    // A direct move may step into the agent's margin by a wall (stand spots lie there).
    f->move({3.9f, 0, 0});
    // The wall's face is at x = 9.5, so 9.4 leaves only 0.1 to it.
    EXPECT_NEAR(f->transform().position().x, 9.4f, 1e-5f);

    f->setDestination({15, 0, 5});
    world.frame(kStep);
    ASSERT_TRUE(f->hasPath());
    // The old path starts in the wrong place after the jump, so it is dropped. The destination
    // stays, and a new search from the new position is queued.
    f->teleport({15, 0, 18});
    EXPECT_FALSE(f->hasPath());
    EXPECT_TRUE(f->pathPending());
    world.frame(kStep);
    EXPECT_TRUE(f->hasPath());
    EXPECT_EQ(f->path().points.front(), (Vec3{15, 0, 18}));
}

TEST(PathSystemAlone, NoGridGivesAFailedPathAndAWarning) {
    World world;
    LogCapture log;
    Seeker* s = world.createObject("S")->addComponent<Seeker>();
    // Starting from Complete means that Failed can only come from the callback, which proves that
    // it ran.
    PathStatus status = PathStatus::Complete;
    s->startPath({0, 0, 0}, {1, 0, 1}, [&](const Path& p) { status = p.status; });
    world.frame(kStep);
    EXPECT_EQ(status, PathStatus::Failed);
    EXPECT_TRUE(log.contains("PathGrid", LogLevel::Warning));
}
