// The particle emitter: what it emits, how particles move, grow, fade and die.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/media.h"
#include "platform/core/engine.h"

using namespace eng;

namespace {

// Each test gets a fresh world with a hidden effect, fills in the fields it needs and then calls
// show(), which starts the play.
struct ParticlesTest : ::testing::Test {
    World world;
    ParticleEffect* fx = nullptr;
    void SetUp() override {
        GameObject* go = world.createObject("Fx");
        go->setActive(false);  // set up before it plays
        fx = go->addComponent<ParticleEffect>();
        // Without variation the particles follow the set values, so sizes, heights and counts can
        // be worked out by hand.
        fx->variation = 0;
    }
    void show() { fx->gameObject().setActive(true); }
    void frames(int n, float step = 0.02f) {
        for (int i = 0; i < n; ++i) world.frame(step);
    }
};

}  // namespace

TEST_F(ParticlesTest, EmitsItsBurstAndItsRateUpToItsLimit) {
    // The live count expected is burst + rate * seconds, held to max: 10 + 20 * 0.5 = 20, while 30
    // + 100 * 0.5 = 80 is cut to 40.
    struct Case {
        const char* name;
        int burst;
        float rate;
        int max;
        float seconds;
        int live;
    };
    const Case cases[] = {
        {"burst only", 12, 0, 100, 0.5f, 12},
        {"rate only", 0, 50, 100, 0.5f, 25},
        {"burst and rate", 10, 20, 100, 0.5f, 20},
        {"capped", 30, 100, 40, 0.5f, 40},
    };
    for (const Case& c : cases) {
        // Hiding drops the particles of the case before, so each case counts from zero.
        fx->gameObject().setActive(false);
        fx->count = c.burst;
        fx->rate = c.rate;
        fx->maxParticles = c.max;
        // Lifetime and duration both outlast the 0.5 s run, so no particle dies and emission does
        // not end early.
        fx->startLifetime = 5;
        fx->duration = 5;
        show();
        // Adding 0.5 rounds to the nearest frame. A quotient such as 24.999 would otherwise be cut
        // to 24.
        frames(static_cast<int>(c.seconds / 0.02f + 0.5f));
        // One particle of slack covers a rate emission that falls just before or after the last
        // frame.
        EXPECT_NEAR(fx->liveCount(), c.live, 1) << c.name;
    }
}

TEST_F(ParticlesTest, ParticlesFlyFallGrowFadeAndDie) {
    fx->count = 1;
    fx->spread = 0;  // straight up
    fx->startSpeed = 10;
    fx->gravity = 1;
    fx->startLifetime = 1;
    fx->startSize = 0.2f;
    fx->endSize = 1.0f;
    fx->color = {1, 0.5f, 0, 1};
    fx->endColor = {1, 1, 1, 0};
    fx->transform().setPosition({3, 0, 0});
    show();
    frames(25);  // 0.5 s
    ASSERT_EQ(fx->liveCount(), 1);
    // This refers into the live list, so it is read before more frames run. Height should be near
    // 5 - 1.23 = 3.77. The stepped fall is 9.81 * 0.0004 * 325 = 1.28, about 0.05 more, which the
    // tolerance of 0.1 allows.
    const Particle& p = fx->particles()[0];
    // Semi-implicit steps of 0.02 s: close to 10 t - 9.81 t² / 2.
    EXPECT_NEAR(p.position.y, 10 * 0.5f - 0.5f * 9.81f * 0.25f, 0.1f);
    EXPECT_NEAR(p.position.x, 3.0f, 1e-4f);
    // At half its life the size is midway from 0.2 to 1.0, and alpha is midway from 1 to 0.
    EXPECT_NEAR(fx->sizeOf(p), 0.6f, 1e-3f);
    EXPECT_NEAR(fx->colorOf(p).a, 0.5f, 1e-3f);
    EXPECT_NEAR(fx->colorOf(p).g, 0.5f, 1e-3f) << "the tint is white: the colour holds";
    // 51 frames make 1.02 s, just past the lifetime of 1 s.
    frames(26);
    EXPECT_EQ(fx->liveCount(), 0);
}

TEST_F(ParticlesTest, ALoopBurstsEachCycleAndStoppingOrHidingClears) {
    fx->count = 5;
    fx->loop = true;
    fx->duration = 0.2f;
    fx->startLifetime = 10;
    show();
    frames(25);  // 0.5 s: cycles 0, 1 and 2 began
    // Bursts at 0, 0.2 and 0.4 s give 3 * 5 particles, and the long lifetime keeps them all.
    EXPECT_EQ(fx->liveCount(), 15);
    fx->stop();
    EXPECT_EQ(fx->liveCount(), 0);
    fx->play();
    fx->gameObject().setActive(false);
    EXPECT_EQ(fx->liveCount(), 0);
    int seen = 0;
    ParticleEffect::forEachLive(world, [&](const ParticleEffect&) { ++seen; });
    EXPECT_EQ(seen, 0);
}

TEST_F(ParticlesTest, WithoutLoopItStopsEmittingButLetsItsParticlesLive) {
    fx->count = 3;
    fx->rate = 50;
    fx->duration = 0.2f;
    fx->startLifetime = 1;
    show();
    // 0.22 s is just past the duration. More than the burst of 3 must be alive, since the rate
    // added its own.
    frames(11);
    EXPECT_FALSE(fx->isPlaying());
    int afterDuration = fx->liveCount();
    EXPECT_GT(afterDuration, 3);
    // The total is now 0.42 s, under the 1 s lifetime, so the count may neither grow nor shrink.
    frames(10);
    EXPECT_EQ(fx->liveCount(), afterDuration);
    int seen = 0;
    ParticleEffect::forEachLive(world, [&](const ParticleEffect& e) { seen += e.liveCount(); });
    EXPECT_EQ(seen, afterDuration);
}

TEST_F(ParticlesTest, BadDataEmitsNothingRatherThanNonsense) {
    fx->count = 10;
    fx->startLifetime = -1;
    show();
    EXPECT_EQ(fx->liveCount(), 0);
    fx->startLifetime = 1;
    fx->maxParticles = -5;
    // play() starts afresh with the changed fields, while the effect stays visible.
    fx->play();
    EXPECT_EQ(fx->liveCount(), 0);
    fx->maxParticles = 10;
    fx->startSpeed = std::nanf("");
    fx->play();
    frames(2);
    // A speed that is not a number does not stop the burst: all ten appear, and their positions
    // must still be finite.
    ASSERT_EQ(fx->liveCount(), 10);
    EXPECT_TRUE(std::isfinite(fx->particles()[0].position.y));
}
