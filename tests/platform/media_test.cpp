// The recorded stand-ins for sound, particles and haptics: what they count and when they stop.
#include <gtest/gtest.h>

#include "platform/audio/media.h"
#include "platform/core/engine.h"

using namespace eng;

// One effect runs through the whole test, so its state and play count carry over from each step to
// the next.
TEST(MediaParticles, StopsAfterItsDurationUnlessLooping) {
    World world;
    auto* fx = world.createObject("Fx")->addComponent<ParticleEffect>();
    fx->duration = 0.5f;
    EXPECT_TRUE(fx->isPlaying()) << "plays when enabled";
    EXPECT_EQ(fx->playCount(), 1);
    // Four steps of 0.1 s reach 0.4 s, still short of the 0.5 s duration.
    for (int i = 0; i < 4; ++i) world.frame(0.1f);
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_NEAR(fx->elapsed(), 0.4f, 1e-4f);
    // Two more frames bring the sum to about 0.6 s, so float rounding near 0.5 cannot decide the
    // result.
    world.frame(0.1f);
    world.frame(0.1f);
    EXPECT_FALSE(fx->isPlaying());

    // It runs on game time: paused, it holds.
    world.time().timeScale = 0;
    fx->play();
    for (int i = 0; i < 10; ++i) world.frame(0.1f);
    EXPECT_TRUE(fx->isPlaying());
    world.time().timeScale = 1;

    fx->loop = true;
    // This is 1.2 s, more than two full cycles, so elapsed() can only be below 0.5 if it starts
    // again with each cycle.
    for (int i = 0; i < 12; ++i) world.frame(0.1f);
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_LT(fx->elapsed(), 0.5f);
    fx->stop();
    EXPECT_FALSE(fx->isPlaying());

    // Shown again, it plays again.
    fx->gameObject().setActive(false);
    fx->gameObject().setActive(true);
    EXPECT_TRUE(fx->isPlaying());
    // The three plays are the first enable, the explicit play() and this second enable. Looping
    // round did not add to the count.
    EXPECT_EQ(fx->playCount(), 3);
}

TEST(MediaAudio, CountsPlaysAndEndsAfterTheClip) {
    World world;
    auto* src = world.createObject("Sound")->addComponent<AudioSource>();
    src->clip = "Sounds/click";
    src->clipLength = 0.3f;
    src->mute = true;
    std::vector<std::pair<std::string, float>> heard;
    // The sink is set on the class, not on one source, and it holds a reference to the local list.
    // It has to be cleared before that list goes out of scope.
    AudioSource::setSink([&](const AudioSource&, const std::string& clip, float volume, bool) {
        heard.push_back({clip, volume});
    });
    EXPECT_FALSE(src->isPlaying());
    src->play();
    EXPECT_TRUE(src->isPlaying()) << "a muted source still plays";
    src->playOneShot("Sounds/coin", 0.5f);
    EXPECT_EQ(src->playCount(), 1);
    EXPECT_EQ(src->oneShotCount(), 1);
    EXPECT_EQ(src->lastOneShot(), "Sounds/coin");
    world.time().timeScale = 0;  // sound runs on real time
    // 0.4 s of frames outlasts the 0.3 s clip although game time stands still.
    for (int i = 0; i < 4; ++i) world.frame(0.1f);
    EXPECT_FALSE(src->isPlaying());

    src->loop = true;
    src->play();
    for (int i = 0; i < 10; ++i) world.frame(0.1f);
    EXPECT_TRUE(src->isPlaying());
    src->stop();
    EXPECT_FALSE(src->isPlaying());
    AudioSource::setSink({});
    // The sink heard play(), the one-shot and the looped play(), in that order. The repeats of the
    // loop did not reach it again. The assert also guards the index below.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[1].first, "Sounds/coin");
    // The one-shot asked for 0.5, but the source's mute brings it to 0 before the sink sees it.
    EXPECT_EQ(heard[1].second, 0.0f) << "muted";
}

TEST(MediaHaptics, RecordsPulsesOnlyWhileEnabled) {
    // The record and the enabled flag are static, so the test clears what earlier tests may have
    // left and switches pulses back on afterwards.
    Haptics::resetRecord();
    Haptics::pulse(HapticKind::Medium);
    Haptics::setEnabled(false);
    Haptics::pulse(HapticKind::Heavy);
    Haptics::setEnabled(true);
    EXPECT_EQ(Haptics::pulseCount(), 1);
    // The dropped Heavy pulse must leave both the count and the last kind untouched.
    EXPECT_EQ(Haptics::lastKind(), HapticKind::Medium);
    Haptics::resetRecord();
    EXPECT_EQ(Haptics::pulseCount(), 0);
    EXPECT_FALSE(Haptics::lastKind());
}

TEST(MediaRegistration, ComponentsLoadFromSceneData) {
    // The scene names its components by type string, so the types have to be registered before the
    // load.
    registerMediaComponents();
    World world;
    Json scene = Json::parse(R"({"objects": [{"name": "Fx", "components": [
        {"type": "ParticleEffect", "duration": 2, "color": "#ff000080", "count": 5, "playOnEnable": false},
        {"type": "AudioSource", "clip": "Sounds/bgm", "loop": true, "mixerGroup": "Music"},
        {"type": "AudioListener"}]}]})");
    ASSERT_TRUE(world.loadSceneData(scene, "test"));
    GameObject* o = world.find("Fx");
    auto* fx = o->getComponent<ParticleEffect>();
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->duration, 2.0f);
    EXPECT_EQ(fx->count, 5);
    EXPECT_FALSE(fx->isPlaying());
    // The last two hex digits, 80, are 128 of 255, an alpha of about 0.502.
    EXPECT_NEAR(fx->color.a, 128 / 255.0f, 1e-4f);
    auto* src = o->getComponent<AudioSource>();
    ASSERT_NE(src, nullptr);
    EXPECT_EQ(src->mixerGroup, "Music");
    EXPECT_TRUE(src->loop);
    EXPECT_NE(o->getComponent<AudioListener>(), nullptr);
}
