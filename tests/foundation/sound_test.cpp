/*
 * Drives the process-wide sound tool, the ambient probes and the clip cache against a fresh world
 * and in-memory preferences, and checks the state of the audio sources instead of listening to
 * output. Playback time moves with world frames, so positions are worked out from frame counts at
 * 60 per second. The sound tool and the static cache outlive each test's world, so mixer routes,
 * pitch, blend and cached clips have to be put back by the test that changes them. The fixture
 * itself restores the preferences, the mute switches and the resource root.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "foundation/core.h"
#include "foundation/qel_audio_source_probe.h"
#include "foundation/sound_cache.h"
#include "foundation/sound_tool.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resource_request.h"
#include "platform/resources/resources.h"
#include "app/register_game.h"

namespace {

eng::Prefs& prefs() { return eng::Prefs::instance(); }

// Makes a clip in memory without loading an asset; the length is in seconds.
AudioClipPtr clip(const std::string& path, float length = 1.0f) {
    auto c = std::make_shared<AudioClip>();
    c->path = path;
    c->length = length;
    return c;
}

// Fresh preferences and a new world; the sound tool re-reads its switches as at boot.
class SoundTest : public ::testing::Test {
protected:
    eng::World world;
    SoundTool& sound = SoundTool::inst();
    std::string savedRoot;
    void SetUp() override {
        // The shipped clips, wherever the tests run from.
        savedRoot = eng::Resources::root();
        eng::Resources::setRoot(MART_ASSETS);
        // The empty store has to be in place before the switches are read, or they would come from
        // the preferences of the previous test.
        prefs().openMemory();
        world.makeActive();
        sound.ReadSwitches();
    }
    void TearDown() override {
        // Emptying the store and reading again also unmutes the tool, so a test that muted it does
        // not silence the next one.
        prefs().openMemory();
        sound.ReadSwitches();
        eng::Resources::setRoot(savedRoot);
    }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) world.frame(1.0f / 60);
    }
};

// A probe that listens from a given node instead of the main camera.
class TestProbe final : public QelAudioSourceProbe {
public:
    // Must be set by the test before the first frame in which the probe should hear anything.
    eng::Transform* listener = nullptr;
    eng::Transform* FetchListener() const override { return listener; }
};

}  // namespace

TEST_F(SoundTest, SwitchesAreReadAsOneMeansMutedAndWrittenBack) {
    // One stored value, the mute state it gives and the value found in preferences afterwards. An
    // absent key and the out-of-range 2 both read as not muted and are written back as 0.
    struct Case {
        std::optional<int> stored;
        bool muted;
        int written;
    };
    for (const Case& c : {Case{std::nullopt, false, 0}, Case{0, false, 0}, Case{1, true, 1}, Case{2, false, 0}}) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        // A new store for each case, so that the absent case really has no keys and no value
        // carries over.
        prefs().openMemory();
        if (c.stored) {
            prefs().setInt("sfx_mute", *c.stored);
            prefs().setInt("music_mute", *c.stored);
        }
        sound.ReadSwitches();
        EXPECT_EQ(sound.sfxMute, c.muted);
        EXPECT_EQ(sound.musicMute, c.muted);
        EXPECT_EQ(sound.sfxSource()->mute, c.muted);
        EXPECT_EQ(sound.musicSource()->mute, c.muted);
        // The default of -1 tells a key that was never written from one holding 0.
        EXPECT_EQ(prefs().getInt("sfx_mute", -1), c.written);
        EXPECT_EQ(prefs().getInt("music_mute", -1), c.written);
        EXPECT_FALSE(prefs().hasKey("vibrate"));  // read, never written at creation
    }
    // The last case left both switches off, so a single toggle mutes effects and music together.
    sound.SwitchMute();
    EXPECT_TRUE(sound.IsMute());
    EXPECT_EQ(prefs().getInt("sfx_mute"), 1);
    EXPECT_EQ(prefs().getInt("music_mute"), 1);
    sound.SwitchVibrateMute();
    EXPECT_EQ(prefs().getInt("vibrate"), 1);
}

TEST_F(SoundTest, EffectsLoopOrMixAndStaySilentWhenMuted) {
    eng::AudioSource* sfx = sound.sfxSource();
    ASSERT_NE(sfx, nullptr);
    EXPECT_EQ(sound.soundObject()->name(), "Sound");

    sound.PlaySoundEffect(clip("Sound/engine"), true);
    sound.PlaySoundEffect(clip("Sound/loop2"), true);  // replaces the looping clip
    EXPECT_EQ(sfx->clip, "Sound/loop2");
    EXPECT_TRUE(sfx->loop);
    sound.PlaySoundEffect(clip("Sound/ding"), false);  // mixes over it
    EXPECT_EQ(sfx->clip, "Sound/loop2");
    EXPECT_EQ(sfx->lastOneShot(), "Sound/ding");
    EXPECT_TRUE(sound.SoundPlaying());

    // Counts taken before muting: the three calls below cover the mixed, looping and direct
    // one-shot routes, and none of them may raise either count.
    int plays = sfx->playCount(), shots = sfx->oneShotCount();
    sound.SetSfxMute(true);
    sound.PlaySoundEffect(clip("Sound/ding"), false);
    sound.PlaySoundEffect(clip("Sound/engine"), true);
    sound.PlayOneShot(clip("Sound/ding"), 0.5f);
    EXPECT_EQ(sfx->playCount(), plays);
    EXPECT_EQ(sfx->oneShotCount(), shots);

    // Music still plays on a muted source.
    sound.SetMusicMute(true);
    // Unlike effects, music is started while muted: playing and mute are separate states of the
    // source, so the track runs on silently.
    sound.PlayBGM(clip("Sound/theme"), 0.6f);
    eng::AudioSource* music = sound.musicSource();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->mute);
    EXPECT_TRUE(music->loop);
    EXPECT_FLOAT_EQ(music->volume, 0.6f);
}

TEST_F(SoundTest, MixerGroupsRouteBothSourcesAndSurviveALostObject) {
    sound.setMusicMixer("Music");
    sound.setSfxMixer("SFX");
    EXPECT_EQ(sound.musicSource()->mixerGroup, "Music");
    EXPECT_EQ(sound.sfxSource()->mixerGroup, "SFX");

    // The object is made again, routed and muted as before, when it was lost.
    sound.SetSfxMute(true);
    // Destroys the object behind the tool's back. The next request for a source has to notice the
    // loss and build the object again from the settings the tool keeps.
    world.destroyImmediate(sound.soundObject());
    eng::AudioSource* sfx = sound.sfxSource();
    ASSERT_NE(sfx, nullptr);
    EXPECT_EQ(sfx->mixerGroup, "SFX");
    EXPECT_TRUE(sfx->mute);
    EXPECT_EQ(sound.musicSource()->mixerGroup, "Music");
    EXPECT_EQ(world.find("Sound"), sound.soundObject());
    // The routes live in the tool and not in the world, so they would carry over into later tests.
    sound.setMusicMixer("");
    sound.setSfxMixer("");
}

TEST_F(SoundTest, ProbesFollowTheMusicSwitchAndResumeWhereTheyStopped) {
    eng::GameObject* cam = world.createObject("Listener");
    auto makeProbe = [&](eng::Vec3 at) {
        eng::GameObject* go = world.createObject("Ambient");
        go->transform().setPosition(at);
        eng::AudioSource* src = go->addComponent<eng::AudioSource>();
        src->clip = "Sound/birds";
        src->loop = true;
        src->clipLength = 10.0f;
        TestProbe* p = go->addComponent<TestProbe>();
        p->_minActiveDistance = 5.0f;
        p->listener = &cam->transform();
        return p;
    };
    // The listener stands at the origin and the active distance is 5, so this probe at distance 1
    // plays and the one at 100 does not. The third, at exactly 5, shows that the comparison is
    // strict.
    TestProbe* near = makeProbe({0, 0, 1});
    makeProbe({100, 0, 0});
    makeProbe({0, 0, 5});  // exactly at the distance: out of range
    frame();
    ASSERT_EQ(QelAudioSourceProbe::probes().size(), 3u);
    EXPECT_TRUE(near->isAudioActive());
    // Relies on the list keeping creation order: index 2 is the probe at distance 5.
    EXPECT_EQ(QelAudioSourceProbe::probes()[2]->isAudioActive(), false);

    sound.SetMusicMute(true);
    for (auto* p : QelAudioSourceProbe::probes()) EXPECT_TRUE(p->audioSource()->mute);
    // Made after the switch was thrown, so it has to pick up the muted state by itself instead of
    // being told.
    TestProbe* later = makeProbe({0, 0, 2});
    frame();
    EXPECT_TRUE(later->audioSource()->mute);
    world.destroy(&later->gameObject());
    frame();
    // The fourth probe has taken itself off the list; a stale pointer there would be followed at
    // the next mute change.
    EXPECT_EQ(QelAudioSourceProbe::probes().size(), 3u);

    // With the three frames already run this makes 62, or about 1.03 s of playback, which is why
    // the check below allows 0.05 s around 1.0.
    frame(59);  // about one second in range
    cam->transform().setPosition({0, 0, 50});
    frame();
    EXPECT_FALSE(near->isAudioActive());
    EXPECT_FALSE(near->audioSource()->isPlaying());
    double stoppedAt = near->playbackPosition();
    EXPECT_NEAR(stoppedAt, 1.0, 0.05);
    // Two seconds out of range must not move the remembered position.
    frame(120);
    EXPECT_DOUBLE_EQ(near->playbackPosition(), stoppedAt);
    cam->transform().setPosition({0, 0, 0});
    frame();
    EXPECT_TRUE(near->isAudioActive());
    EXPECT_TRUE(near->audioSource()->isPlaying());
    EXPECT_NEAR(near->playbackPosition(), stoppedAt, 0.001);
    EXPECT_NEAR(near->audioSource()->time(), stoppedAt, 0.001) << "the source itself goes on from there";
}

TEST_F(SoundTest, TheCacheLoadsItsClockClipOncePerRun) {
    world.createObject("GameBoot")->addComponent<Core>();
    SoundCache::Reset();
    // Other requests may already be waiting, so the test compares with this count and not with
    // zero.
    std::size_t before = eng::pendingResourceRequests();
    SoundCache::Init();
    // The second call must not queue the clip again: the count rises by one, not two.
    SoundCache::Init();
    EXPECT_EQ(eng::pendingResourceRequests(), before + 1);
    EXPECT_EQ(SoundCache::clock, nullptr);  // none until the load completes
    frame(2);
    ASSERT_NE(SoundCache::clock, nullptr);
    EXPECT_EQ(SoundCache::clock->path, "Sound/one_min_passed");

    eng::AudioSource* sfx = sound.sfxSource();
    SoundCache::Play(SoundCache::clock);
    EXPECT_EQ(sfx->lastOneShot(), "Sound/one_min_passed");
    int shots = sfx->oneShotCount();
    SoundCache::Play(SoundCache::vip);  // never loaded: nothing plays
    EXPECT_EQ(sfx->oneShotCount(), shots);
    SoundCache::Reset();
}

TEST_F(SoundTest, TheBootRoutesTheMixerGroupsAndLoadsTheClickAndClockClips) {
    std::string savedRoot = eng::Resources::root();
    eng::Resources::setRoot(MART_ASSETS);
    registerAllComponents();
    SoundCache::Reset();
    // Capturing starts before the scene loads, so that warnings logged during the boot itself are
    // counted.
    eng::LogCapture log;
    ASSERT_TRUE(world.loadSceneNow("Preload"));
    frame(3);
    EXPECT_EQ(sound.musicSource()->mixerGroup, "Music");
    EXPECT_EQ(sound.sfxSource()->mixerGroup, "SFX");
    ASSERT_NE(SoundCache::click, nullptr);
    EXPECT_EQ(SoundCache::click->path, "Sound/button_click");
    EXPECT_NE(SoundCache::clock, nullptr);
    EXPECT_EQ(log.count(eng::LogLevel::Warning), 0);
    SoundCache::Reset();
    eng::Resources::setRoot(savedRoot);
}

TEST_F(SoundTest, PausedMusicResumesWhereItWasAndPitchFollowsTheTimeScale) {
    sound.PlayBGM(clip("Sound/theme", 30.0f), 0.8f);
    eng::AudioSource* music = sound.musicSource();
    // Sixty frames bring the track to 1.0 s, the 120 paused frames add nothing, and the 30 after
    // resuming add 0.5 s.
    frame(60);
    sound.PauseBGM();
    double at = music->time();
    EXPECT_NEAR(at, 1.0, 1e-3);
    frame(120);
    EXPECT_NEAR(music->time(), at, 1e-9);
    sound.UnPauseBGM();
    frame(30);
    EXPECT_NEAR(music->time(), at + 0.5, 1e-3);

    sound.setTimeScale(1.5f);
    EXPECT_FLOAT_EQ(music->pitch, 1.5f);
    EXPECT_FLOAT_EQ(sound.sfxSource()->pitch, 1.5f);
    sound.setSpatialBlend(1.0f);
    EXPECT_FLOAT_EQ(music->spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(sound.sfxSource()->spatialBlend, 0.0f) << "only the music source";
    // Back to normal speed and flat sound, since the tool keeps both settings after this test.
    sound.setTimeScale(1.0f);
    sound.setSpatialBlend(0.0f);
    sound.StopBGM();
}

TEST_F(SoundTest, EveryShippedClipIsARealSoundOfItsOwnLength) {
    std::string savedRoot = eng::Resources::root();
    eng::Resources::setRoot(MART_ASSETS);
    // Drops clips that earlier tests may have left, so that the lengths checked here come from
    // loading the files.
    eng::clearSoundCache();
    for (const char* path : {"Sound/button_click", "Sound/one_min_passed", "Sound/windflower", "Sound/windflower01",
                             "Sound/windflower02", "Sound/windflower03"}) {
        // A new capture for each path ties a logged problem to the clip that caused it.
        eng::LogCapture log;
        AudioClipPtr c = AssetManager::Load<AudioClip>(path);
        ASSERT_NE(c, nullptr) << path;
        EXPECT_GT(c->length, 0.03f) << path;
        EXPECT_LT(c->length, 2.0f) << path;
        EXPECT_EQ(log.count(eng::LogLevel::Warning) + log.count(eng::LogLevel::Error), 0) << path;
    }
    eng::clearSoundCache();
    eng::Resources::setRoot(savedRoot);
}
