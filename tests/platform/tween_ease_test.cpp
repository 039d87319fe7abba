/*
 * Checks the easing functions as plain maths, from progress 0..1 to eased progress, and then one
 * keyed curve on a real tween. Endpoints are compared exactly because a tween has to land on its
 * end value without rounding error; values in between are compared with a small tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tween_test_util.h"

using namespace eng;

namespace {

// This list is kept by hand, so a new ease gets the endpoint check only once it is added here.
constexpr Ease kAll[] = {Ease::Linear,   Ease::InQuad,    Ease::OutQuad, Ease::InOutQuad, Ease::InCubic,
                         Ease::OutCubic, Ease::InQuart,   Ease::OutQuart, Ease::InOutQuart, Ease::InBack,
                         Ease::OutBack,  Ease::OutCirc,   Ease::InSine,  Ease::OutSine};

TEST(TweenEase, EveryEaseStartsAtExactlyZeroAndEndsAtExactlyOne) {
    for (Ease e : kAll) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_EQ(applyEase(e, 0.0f), 0.0f);
        EXPECT_EQ(applyEase(e, 1.0f), 1.0f);
        // Progress outside 0..1 is clamped to the nearer end, so a step past the end cannot
        // overshoot, not even with the back eases.
        EXPECT_EQ(applyEase(e, -0.5f), 0.0f);
        EXPECT_EQ(applyEase(e, 1.5f), 1.0f);
    }
}

TEST(TweenEase, MidpointValues) {
    struct Case {
        Ease ease;
        float at, expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},        {Ease::InQuad, 0.5f, 0.25f},       {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},  {Ease::InOutQuad, 0.75f, 0.875f},  {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},    {Ease::InQuart, 0.5f, 0.0625f},    {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.25f, 0.03125f}, {Ease::InOutQuart, 0.75f, 0.96875f},
        {Ease::InBack, 0.5f, -0.0876975f}, {Ease::OutBack, 0.5f, 1.0876975f}, {Ease::OutCirc, 0.5f, 0.8660254f},
        {Ease::InSine, 0.5f, 0.2928932f},  {Ease::OutSine, 0.5f, 0.7071068f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(applyEase(c.ease, c.at), c.expected, 1e-5f);
    }
}

// An out ease is its in ease turned around: out(t) = 1 - in(1 - t). For quad at 0.25 that is 1 -
// 0.5625 = 0.4375.
TEST(TweenEase, OutEasesMirrorTheirInEases) {
    const std::pair<Ease, Ease> pairs[] = {{Ease::InQuad, Ease::OutQuad},   {Ease::InCubic, Ease::OutCubic},
                                           {Ease::InQuart, Ease::OutQuart}, {Ease::InBack, Ease::OutBack},
                                           {Ease::InSine, Ease::OutSine}};
    for (auto [in, out] : pairs)
        for (float t = 0.05f; t < 1.0f; t += 0.1f) EXPECT_NEAR(applyEase(out, t), 1.0f - applyEase(in, 1.0f - t), 1e-5f);
}

// With an overshoot of 0 the back ease reduces to the cubic one, 0.875 at half time. A larger
// overshoot lifts the value further above 1.
TEST(TweenEase, BackOvershootIsAdjustable) {
    EXPECT_NEAR(applyEase(Ease::OutBack, 0.5f, 0.0f), applyEase(Ease::OutCubic, 0.5f), 1e-6f);
    EXPECT_GT(Easing(Ease::OutBack, 3.0f).evaluate(0.5f), Easing(Ease::OutBack).evaluate(0.5f));
}

using TweenCurveEase = tween_test::TweenFixture;

TEST_F(TweenCurveEase, AKeyedCurveShapesTheTween) {
    // Out and back: the curve peaks at half time and returns to 0.
    Curve outAndBack{{{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}}};
    // The curve's own end decides where the tween lands: it finishes at value 0, so x is back at
    // its start and not at the end value 8.
    tweenMove(tr(), {8, 0, 0}, 1.0f).setEase(outAndBack);
    frames(2);
    EXPECT_FLOAT_EQ(x(), 8.0f);
    frames(2);
    EXPECT_FLOAT_EQ(x(), 0.0f);
}

}  // namespace
