// Routes and voyagers: sampling by distance, clips, baking, turning and arrivals.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game_test_support.h"
#include "runner/PathRoute.h"
#include "runner/PathVoyager.h"
#include "runner/RoadCilp.h"
#include "runner/VoyagerBase.h"

namespace {

// Checks distance sampling, baking and travel on small straight routes, then the splicing of road
// clips. makeRoute writes points and distances straight into the route's lists, with each point's
// z equal to its distance, so a voyager's z reads directly as the distance it has travelled. The
// sampling tests query a route by hand, while the voyager tests enter or assign a route and then
// step the world. SetUp starts a fresh game before each test, so objects do not carry over.
class RouteTest : public gametest::GameWorldTest {
protected:
    void SetUp() override { startFresh(3); }
    // The distances must be in ascending order, because the last one is taken as the total length.
    // An empty list gives a route of length 0 with no points, and clips defaults to a single clip
    // starting at 0.
    PathRoute& makeRoute(std::vector<float> dists, std::vector<float> clips = {0}) {
        auto* go = world.createObject("Route");
        auto* r = go->addComponent<PathRoute>();
        for (float d : dists) {
            r->_lstKeyPos.push_back({0, 0, d});
            r->_lstDistanceFromBegin.push_back(d);
        }
        r->_lstClipDistanceFromBegin = clips;
        r->_totalLength = dists.empty() ? 0 : dists.back();
        return *r;
    }
};

TEST_F(RouteTest, DistanceFindsItsSegmentAndRatio) {
    PathRoute& r = makeRoute({0, 2, 5, 9});
    struct Case { float d; int prev, next; float ratio; };
    // Distance 6 lies between the points at 5 and 9, so the ratio is (6 - 5) / (9 - 5) = 0.25.
    // Distances outside the route hold at ratio 0 or 1, and the exact end 9 belongs to the last
    // segment, so nextIdx stays a valid index.
    for (Case c : {Case{6, 2, 3, 0.25f}, Case{-1, 0, 1, 0}, Case{12, 2, 3, 1}, Case{0, 0, 1, 0}, Case{9, 2, 3, 1}}) {
        std::shared_ptr<RouteInfo> info;
        r.CalculateRatio(c.d, info);
        EXPECT_EQ(info->prevIdx, c.prev) << c.d;
        EXPECT_EQ(info->nextIdx, c.next) << c.d;
        EXPECT_NEAR(info->ratioBetweenIdx, c.ratio, 1e-5f) << c.d;
    }
    // Reusing a sample from far ahead still finds an earlier distance.
    std::shared_ptr<RouteInfo> info;
    r.CalculateRatio(8, info);
    r.CalculateRatio(1, info);
    EXPECT_EQ(info->prevIdx, 0);
    EXPECT_NEAR(info->ratioBetweenIdx, 0.5f, 1e-5f);
}

TEST_F(RouteTest, ClipOfADistance) {
    PathRoute& r = makeRoute({0, 30, 60}, {0, 20, 45});
    // A boundary belongs to the clip that starts there: 19.9 is still clip 0, while 20 is clip 1.
    // Distances before the start or past the end take the nearest clip.
    for (auto [d, clip] : std::vector<std::pair<float, int>>{{19.9f, 0}, {20, 1}, {59, 2}, {75, 2}, {-3, 0}})
        EXPECT_EQ(r.GetClipIdxByDistance(d), clip) << d;
    EXPECT_EQ(r.GetClipDistance(1), 20);
    // An index past the three clips reads as distance 0.
    EXPECT_EQ(r.GetClipDistance(7), 0);
    PathRoute& one = makeRoute({0, 10});
    for (float d : {-5.0f, 0.0f, 5.0f, 50.0f}) EXPECT_EQ(one.GetClipIdxByDistance(d), 0);
}

TEST_F(RouteTest, BakingSkipsPointsTooCloseToTheLast) {
    auto* go = world.createObject("Route");
    auto* r = go->addComponent<PathRoute>();
    // The 0.03 step is too short to keep. The answer lists indices into the points passed in, not
    // into the route's own list.
    auto skipped = r->AppendPos({{0, 0, 0}, {0.03f, 0, 0}, {1, 0, 0}});
    EXPECT_EQ(skipped, std::vector<int>{1});
    EXPECT_EQ(r->_lstKeyPos.size(), 2u);
    EXPECT_NEAR(r->_totalLength, 1.0f, 1e-5f);
    // A second clip that starts on the last point shares it.
    skipped = r->AppendPos({{1, 0, 0}, {3, 0, 0}});
    EXPECT_EQ(skipped, std::vector<int>{0});
    // The second clip begins at distance 1, where the first ended, although its first point was
    // skipped. Its remaining 2 units bring the length to 3.
    EXPECT_EQ(r->_lstClipDistanceFromBegin, (std::vector<float>{0, 1}));
    EXPECT_NEAR(r->_totalLength, 3.0f, 1e-5f);
}

TEST_F(RouteTest, VoyagerTurnsTheShortWayAndRollsBackToTheStart) {
    PathRoute& r = makeRoute({0, 10});
    auto* go = world.createObject("Ship");
    auto* v = go->addComponent<VoyagerBase>();
    v->route = eng::Handle<PathRoute>(&r);
    v->_turnSmoothTime = 0.01f;
    go->transform().setRotation(eng::Quat::euler(0, 350, 0));
    // From 350 to 10 degrees the short way is 20 degrees through 0.
    eng::Vec3 toward = eng::Quat::euler(0, 10, 0) * eng::Vec3::forward();
    for (int i = 0; i < 10; ++i) {
        world.frame(kFrame);
        v->RudderTurning(toward);
        float y = go->transform().eulerAngles().y;
        // Angles wrap at 360, so the allowed arc needs two ranges: 349 upwards and 0 to 10.5.
        EXPECT_TRUE(y >= 349.0f || y <= 10.5f) << y;  // never the long way round through 180
    }
    EXPECT_NEAR(eng::deltaAngle(go->transform().eulerAngles().y, 10.0f), 0.0f, 0.5f);
    v->distanceFromBegin = 0.5f;
    // Going back 1 from 0.5 would give -0.5; the distance stops at the start instead.
    v->Rollback(1);
    v->SetPosition();
    EXPECT_NEAR(go->transform().position().z, 0.0f, 1e-5f);
}

TEST_F(RouteTest, ArrivalIsReportedOnceAndEmptyRoutesAreSafe) {
    PathRoute& r = makeRoute({0, 4});
    auto* go = world.createObject("Boat");
    auto* pv = go->addComponent<PathVoyager>();
    pv->EnterRoute(&r, 0);
    pv->speed = 10;
    int arrivals = 0;
    pv->OnArrivalEnd += calleeVoid([&] { ++arrivals; });
    // At speed 10 the 4 units take 0.4 seconds. The rest of the run would expose an arrival
    // reported again while standing at the end.
    run(2.0f);
    EXPECT_EQ(arrivals, 1);
    EXPECT_NEAR(go->transform().position().z, 4.0f, 1e-4f);
    // Teleporting back to the start makes the voyager able to arrive a second time.
    pv->Teleport(0);
    run(1.0f);
    EXPECT_EQ(arrivals, 2);

    // Looping on a route of no length, and a route with no points at all, move nothing.
    PathRoute& flat = makeRoute({0, 0});
    pv->EnterRoute(&flat, 0);
    pv->_isLoopPath = true;
    run(0.2f);
    // Wrapping a distance by a zero length could produce NaN, which would then spread into
    // positions.
    EXPECT_FALSE(std::isnan(pv->distance()));
    PathRoute& none = makeRoute({});
    pv->EnterRoute(&none, 0);
    run(0.2f);
    std::shared_ptr<RouteInfo> info;
    none.CalculateRatio(3, info);
    // Even without points the call fills in a sample, so it can be read without a null check.
    EXPECT_EQ(info->prevIdx, 0);
    EXPECT_EQ(none.GetClipIdxByDistance(3), 0);
}

TEST_F(RouteTest, ChainPartsTrailTheHead) {
    PathRoute& r = makeRoute({0, 20});
    auto* head = world.createObject("Head");
    auto* chain = head->addComponent<ChainVoyager>();
    auto* part = world.createObject("Part");
    chain->_lstBodyObj = {eng::Handle<eng::GameObject>(part)};
    chain->_lstBodyItv = {3};
    chain->EnterRoute(&r, 10);
    // The speed is so low that one step moves the head far less than the tolerance: 10 - 3 leaves
    // the part at 7.
    chain->speed = 0.001f;
    step();
    EXPECT_NEAR(part->transform().position().z, 7.0f, 0.01f);
}

}  // namespace

namespace {

TEST_F(RouteTest, RoadClipsSpliceEntranceOntoTheLastExit) {
    auto* a = world.createObject("ClipA");
    auto* aOut = world.createObject("Out", &a->transform());
    aOut->transform().setLocalPosition({0, 0, 10});
    aOut->transform().setLocalEulerAngles({0, 90, 0});
    auto* clipA = a->addComponent<RoadCilp>();
    auto* b = world.createObject("ClipB");
    auto* bIn = world.createObject("In", &b->transform());
    bIn->transform().setLocalPosition({0, 0, -1});
    world.createObject("Out", &b->transform())->transform().setLocalPosition({0, 0, 6});
    auto* clipB = b->addComponent<RoadCilp>();
    clipA->Init();
    clipB->Init();
    EXPECT_EQ(clipA->exitCount(), 1);
    EXPECT_EQ(clipA->GetExit(3), nullptr);
    // Splicing moves the whole clip until its entrance meets the exit. The entrance lies 1 behind
    // the clip's root, so the root itself ends up 1 beyond the exit, turned by the exit's 90
    // degrees.
    clipB->Splicing(*clipA->GetExit(0), 0);
    EXPECT_NEAR(eng::Vec3::distance(bIn->transform().position(), aOut->transform().position()), 0.0f, 1e-4f);
    EXPECT_NEAR(eng::deltaAngle(b->transform().eulerAngles().y, 90.0f), 0.0f, 1e-3f);
    // The clip's path runs from its entrance to its exit and can be flattened.
    clipB->InitPath();
    clipB->SetPathCreator();
    ASSERT_TRUE(clipB->mainPath);
    // Path points are in the clip's own space, so they keep these values although the clip has
    // been moved and turned.
    EXPECT_EQ(clipB->mainPath->path.point(0), (eng::Vec3{0, 0, -1}));
    EXPECT_EQ(clipB->mainPath->path.point(3), (eng::Vec3{0, 0, 6}));
    clipB->mainPath->path.setPoint(1, {0.5f, 2, 1});
    clipB->SetPathPointY();
    EXPECT_EQ(clipB->mainPath->path.point(1).y, 0.0f);
}

}  // namespace
