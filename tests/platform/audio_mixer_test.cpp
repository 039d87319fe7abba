// The mixer and the audio sources over it: decoding, gain, pan, pitch, groups, pause and distance.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/audio/media.h"
#include "platform/core/engine.h"
#include "platform/resources/resources.h"

using namespace eng;

namespace {

// A WAV file in memory: `channels` channels of `bits`-bit samples (16: PCM, 32: float) at `rate`.
std::vector<std::uint8_t> wav(int rate, int channels, int bits, const std::vector<float>& frames) {
    // Each entry of `frames` is written once per channel, so a stereo file carries the same level
    // on both sides and its length stays `frames.size()` frames.
    std::vector<std::uint8_t> data;
    for (float v : frames)
        for (int c = 0; c < channels; ++c) {
            if (bits == 16) {
                // The cast drops the fraction: 0.5 becomes 16383, stored low byte first as ff 3f.
                // Input must lie within -1..1, since nothing clamps it here.
                auto s = static_cast<std::int16_t>(v * 32767.0f);
                data.push_back(static_cast<std::uint8_t>(s & 0xff));
                data.push_back(static_cast<std::uint8_t>((s >> 8) & 0xff));
            } else if (bits == 8) {
                // 8-bit WAV samples are unsigned with silence at 128, so 0.5 is stored as 191.
                data.push_back(static_cast<std::uint8_t>(128 + v * 127.0f));
            } else {
                std::uint8_t b[4];
                std::memcpy(b, &v, 4);
                data.insert(data.end(), b, b + 4);
            }
        }
    auto u32 = [](std::vector<std::uint8_t>& o, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) o.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [](std::vector<std::uint8_t>& o, std::uint16_t v) {
        o.push_back(static_cast<std::uint8_t>(v));
        o.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F'};
    // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the fmt chunk and 8 for the
    // data chunk's header make up the 36.
    u32(out, static_cast<std::uint32_t>(36 + data.size()));
    for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<std::uint8_t>(c));
    u32(out, 16);
    // Format tag 3 is IEEE float and 1 is integer PCM, which covers 8-bit data too.
    u16(out, bits == 32 ? 3 : 1);
    u16(out, static_cast<std::uint16_t>(channels));
    u32(out, static_cast<std::uint32_t>(rate));
    // Bytes per second here and bytes per frame next: 22050 Hz mono at 16 bits gives 44100 and 2.
    u32(out, static_cast<std::uint32_t>(rate * channels * bits / 8));
    u16(out, static_cast<std::uint16_t>(channels * bits / 8));
    u16(out, static_cast<std::uint16_t>(bits));
    for (char c : std::string("data")) out.push_back(static_cast<std::uint8_t>(c));
    u32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// A steady level, so what the mixer outputs is the gain it applied.
SoundDataPtr steady(float level, int frames) {
    auto s = std::make_shared<SoundData>();
    // Samples are interleaved left and right, hence two floats per frame.
    s->samples.assign(static_cast<std::size_t>(frames) * 2, level);
    return s;
}

// Mixing moves the playing voices on by `frames` frames, so some tests call this only to let time
// pass and drop the result.
std::vector<float> mixed(int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    AudioMixer::mix(out.data(), frames);
    return out;
}

// The mixer is static state shared by the tests of a process, so voices are stopped before and
// after each test, and the group volume changed below goes back to 1.
struct MixerTest : ::testing::Test {
    void SetUp() override { AudioMixer::stopAll(); }
    void TearDown() override {
        AudioMixer::stopAll();
        AudioMixer::setGroupVolume("SFX", 1.0f);
    }
};

}  // namespace

TEST(AudioDecode, ReadsEveryCommonWavFormatIntoStereoAtTheMixRate) {
    struct Case {
        const char* name;
        int rate, channels, bits;
    };
    const Case cases[] = {
        {"16-bit mono 22 kHz", 22050, 1, 16},
        {"16-bit stereo 44 kHz", 44100, 2, 16},
        {"8-bit mono 11 kHz", 11025, 1, 8},
        {"float stereo 48 kHz", 48000, 2, 32},
    };
    for (const Case& c : cases) {
        std::vector<float> frames(static_cast<std::size_t>(c.rate / 10), 0.5f);  // 0.1 s
        LogCapture log;
        SoundDataPtr s = decodeSound(wav(c.rate, c.channels, c.bits, frames), c.name);
        ASSERT_NE(s, nullptr) << c.name;
        // The 5 ms margin absorbs rounding: 11025 / 10 gives 1102 frames, slightly under 0.1 s.
        EXPECT_NEAR(s->seconds(), 0.1, 0.005) << c.name;
        float mid = s->samples[s->samples.size() / 2];
        // The margin leaves room for 8-bit steps: 191 stands for about 63/128 = 0.492.
        EXPECT_NEAR(mid, 0.5f, 0.02f) << c.name;
        EXPECT_EQ(log.count(LogLevel::Error), 0) << c.name;
    }
}

TEST(AudioDecode, BadDataIsLoggedByNameAndGivesNothing) {
    std::vector<std::uint8_t> good = wav(22050, 1, 16, std::vector<float>(100, 0.1f));
    // A cut at 30 bytes falls inside the 44-byte header, before any sample data.
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + 30);
    std::vector<std::uint8_t> badFormat = good;
    badFormat[20] = 0x55;  // an audio format nobody knows
    std::vector<std::uint8_t> noChannels = good;
    // Byte 22 is the low byte of the channel count. The file is mono, so the high byte is already
    // 0 and the count becomes zero.
    noChannels[22] = 0;
    const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
        {"empty", {}},
        {"not a wav", {'h', 'e', 'l', 'l', 'o'}},
        {"truncated", truncated},
        {"unknown format", badFormat},
        {"no channels", noChannels},
    };
    for (const auto& [name, bytes] : cases) {
        LogCapture log;
        EXPECT_EQ(decodeSound(bytes, name), nullptr) << name;
        // The name handed to the decoder must appear in the error line, so that a bad asset can be
        // found.
        EXPECT_TRUE(log.contains(name, LogLevel::Error)) << name;
    }
}

TEST_F(MixerTest, GainPanAndGroupVolumeScaleTheOutput) {
    struct Case {
        const char* name;
        float gain, pan, group;
        float left, right;
    };
    // Panning only lowers the far side: at pan 0.5 the right keeps 0.5 and the left drops to 0.5 *
    // (1 - 0.5) = 0.25. Gain and group volume multiply both sides, as in 0.5 * 0.25 = 0.125.
    const Case cases[] = {
        {"centre", 1.0f, 0.0f, 1.0f, 0.5f, 0.5f},
        {"half gain", 0.5f, 0.0f, 1.0f, 0.25f, 0.25f},
        {"hard left", 1.0f, -1.0f, 1.0f, 0.5f, 0.0f},
        {"half right", 1.0f, 0.5f, 1.0f, 0.25f, 0.5f},
        {"group at a quarter", 1.0f, 0.0f, 0.25f, 0.125f, 0.125f},
    };
    for (const Case& c : cases) {
        // The 1000-frame voice of the previous case has played only 16 frames and would otherwise
        // add to this one.
        AudioMixer::stopAll();
        AudioMixer::setGroupVolume("SFX", c.group);
        AudioMixer::play(steady(0.5f, 1000), {.gain = c.gain, .pan = c.pan, .group = "SFX"});
        std::vector<float> out = mixed(16);
        // Indices 10 and 11 are the left and right samples of frame 5.
        EXPECT_NEAR(out[10], c.left, 1e-5f) << c.name;
        EXPECT_NEAR(out[11], c.right, 1e-5f) << c.name;
    }
}

TEST_F(MixerTest, PitchChangesHowLongAOneShotLastsAndLoopsGoOn) {
    AudioMixer::VoiceId normal = AudioMixer::play(steady(0.1f, 1000), {});
    AudioMixer::VoiceId fast = AudioMixer::play(steady(0.1f, 1000), {.pitch = 2.0f});
    AudioMixer::VoiceId looped = AudioMixer::play(steady(0.1f, 1000), {.loop = true});
    // After 600 output frames the normal voice has used 600 of its 1000 frames, while the fast one
    // needed 1200 and has run out.
    mixed(600);
    EXPECT_TRUE(AudioMixer::isActive(normal));
    EXPECT_FALSE(AudioMixer::isActive(fast)) << "twice the rate, half the time";
    // 1200 frames in all: past the end of the normal voice, and past the loop point of the looped
    // one.
    mixed(600);
    EXPECT_FALSE(AudioMixer::isActive(normal));
    EXPECT_TRUE(AudioMixer::isActive(looped));
    AudioMixer::stop(looped);
    EXPECT_EQ(AudioMixer::activeVoices(), 0);
    std::vector<float> out = mixed(4);
    EXPECT_EQ(out[0], 0.0f);
}

TEST_F(MixerTest, AnOffsetStartsPartWayAndLoudMixesStayInRange) {
    // Starting at 0.5 s of a one-second sound leaves half of it.
    AudioMixer::VoiceId v = AudioMixer::play(steady(0.9f, AudioMixer::kRate), {.offset = 0.5});
    // Stopping 10 frames short of the remaining half second and then mixing 20 more brackets the
    // end to within 10 frames.
    mixed(AudioMixer::kRate / 2 - 10);
    EXPECT_TRUE(AudioMixer::isActive(v));
    mixed(20);
    EXPECT_FALSE(AudioMixer::isActive(v));
    // Three voices at 0.9 add up to 2.7, which the mixer must limit to 1.
    for (int i = 0; i < 3; ++i) AudioMixer::play(steady(0.9f, 100), {});
    std::vector<float> out = mixed(8);
    EXPECT_FLOAT_EQ(out[0], 1.0f) << "clipped, not wrapped";
}

TEST_F(MixerTest, TheSilentDriverOpensForHeadlessRuns) {
    ASSERT_TRUE(AudioMixer::open("dummy"));
    EXPECT_TRUE(AudioMixer::isOpen());
    AudioMixer::close();
    EXPECT_FALSE(AudioMixer::isOpen());
}

namespace {

// A source playing a two-second tone from a scratch resources root, heard from "Ear".
struct SourceTest : MixerTest {
    std::filesystem::path dir;
    std::string savedRoot;
    World world;
    AudioSource* src = nullptr;
    GameObject* ear = nullptr;
    void SetUp() override {
        MixerTest::SetUp();
        // The process id keeps test processes running side by side out of each other's files.
        dir = std::filesystem::temp_directory_path() / ("audio_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Sound");
        // 44100 frames at 22050 Hz make the two seconds that the timing tests count on.
        std::vector<std::uint8_t> bytes = wav(22050, 1, 16, std::vector<float>(44100, 0.25f));
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before any source loads it.
        std::ofstream(dir / "Sound" / "tone.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        savedRoot = Resources::root();
        Resources::setRoot(dir.string());
        // Cleared after the root has changed, so that the clip is read from the scratch directory.
        clearSoundCache();
        ear = world.createObject("Ear");
        ear->addComponent<AudioListener>();
        src = world.createObject("Speaker")->addComponent<AudioSource>();
        // Clips are named relative to the resources root and without the .wav extension.
        src->clip = "Sound/tone";
    }
    void TearDown() override {
        clearSoundCache();
        Resources::setRoot(savedRoot);
        std::filesystem::remove_all(dir);
        MixerTest::TearDown();
    }
    void frames(int n, float step = 0.1f) {
        for (int i = 0; i < n; ++i) world.frame(step);
    }
};

}  // namespace

TEST_F(SourceTest, PausingHoldsThePlaceAndResumingGoesOnFromIt) {
    src->play();
    frames(3);
    src->pause();
    // The source's clock follows world frames, not mixed audio: three frames of 0.1 s give 0.3
    // although nothing was mixed.
    EXPECT_NEAR(src->time(), 0.3, 1e-6);
    frames(10);
    EXPECT_TRUE(src->isPlaying()) << "a paused clip has not run out";
    EXPECT_NEAR(src->time(), 0.3, 1e-6);
    src->unPause();
    frames(2);
    EXPECT_NEAR(src->time(), 0.5, 1e-6);
    // 0.5 s plus 16 frames of 0.1 s is 2.1 s, just past the end of the clip.
    frames(16);
    EXPECT_FALSE(src->isPlaying()) << "2 s in all";
}

TEST_F(SourceTest, PitchSpeedsTheClipUpFromWhereItIs) {
    src->play();
    frames(5);  // 0.5 s at pitch 1
    src->pitch = 2.0f;
    frames(5);  // 1 s more of the clip
    EXPECT_NEAR(src->time(), 1.5, 1e-5);
    // At pitch 2 each frame covers 0.2 s of the clip, so 1.5 + 0.6 passes the 2 s end.
    frames(3);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(SourceTest, SpatialSoundsFadeWithDistanceAndPanToTheirSide) {
    struct Case {
        const char* name;
        float blend;
        Vec3 at;
        float gain, pan;
    };
    // With the ear at the origin, a fully placed source 10 m away is heard at 1/10. The blend
    // weighs that against the flat sound: 0.5 * 1 + 0.5 * 0.1 = 0.55, and the pan of -1 is halved
    // likewise.
    const Case cases[] = {
        {"flat, far away", 0.0f, {20, 0, 0}, 1.0f, 0.0f},
        {"placed, inside the near distance", 1.0f, {0, 0, 0.5f}, 1.0f, 0.0f},
        {"placed, 10 m to the right", 1.0f, {10, 0, 0}, 0.1f, 1.0f},
        {"half placed, 10 m to the left", 0.5f, {-10, 0, 0}, 0.55f, -0.5f},
        {"placed, beyond the far distance", 1.0f, {0, 0, 80}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        src->spatialBlend = c.blend;
        src->transform().setPosition(c.at);
        src->loop = true;
        src->play();
        // Gain and pan must already be right when play() returns, before any frame has run.
        EXPECT_NEAR(src->heardGain(), c.gain, 1e-4f) << c.name;
        EXPECT_NEAR(src->heardPan(), c.pan, 1e-4f) << c.name;
    }
    // The listener moving is followed while the clip sounds.
    src->spatialBlend = 1.0f;
    src->transform().setPosition({10, 0, 0});
    src->play();
    // The source is now 1 m to the right of the ear: full gain, yet still panned fully right. The
    // change is picked up by the next frame.
    ear->transform().setPosition({9, 0, 0});
    frames(1);
    EXPECT_NEAR(src->heardGain(), 1.0f, 1e-4f);
    EXPECT_NEAR(src->heardPan(), 1.0f, 1e-4f);
    // Muting mid-clip silences it without stopping it.
    src->mute = true;
    frames(1);
    EXPECT_EQ(src->heardGain(), 0.0f);
    EXPECT_TRUE(src->isPlaying());
}

TEST_F(SourceTest, TheClipsOwnLengthDecidesWhenItEndsAndItIsReallyMixed) {
    // A deliberately wrong length, which play() must replace with that of the decoded clip.
    src->clipLength = 9.0f;
    src->play();
    EXPECT_NEAR(src->clipLength, 2.0f, 1e-3f);
    std::vector<float> out = mixed(8);
    EXPECT_NEAR(out[4], 0.25f, 0.01f);
    src->stop();
    // Stopping the source must also end its voice in the mixer, so the very next mix is silent.
    out = mixed(8);
    EXPECT_EQ(out[4], 0.0f);
}
