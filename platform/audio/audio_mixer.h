#pragma once
// Decoded sounds and the software mixer that plays them through SDL2 audio.
//
// The mixer runs on SDL's audio thread; every call here is made on the main thread and takes a
// short lock. Without an open device (tests, a machine with no sound) voices are kept and can be
// mixed by hand with mix(); nothing else changes.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// A sound decoded to 32-bit float stereo frames at AudioMixer::kRate.
struct SoundData {
    std::vector<float> samples;  // interleaved left, right
    std::size_t frames() const { return samples.size() / 2; }
    double seconds() const;
};
using SoundDataPtr = std::shared_ptr<const SoundData>;

// Decodes WAV bytes (any format SDL reads: PCM 8/16/32-bit, float, ADPCM). None, with an error
// line naming `label`, when they are not a readable sound.
SoundDataPtr decodeSound(std::span<const std::uint8_t> bytes, std::string_view label);
// The sound at a resource path ("Sound/button_click" finds Sound/button_click.wav), decoded once
// and cached. None when the resource is missing (the loader's warning) or not a sound (an error
// line); a path that failed is not tried again.
SoundDataPtr loadSound(const std::string& path);
// Forgets the cache (tests that change the resources root).
void clearSoundCache();

class AudioMixer {
public:
    static constexpr int kRate = 44100;
    using VoiceId = std::uint32_t;  // 0 is never a voice

    struct VoiceParams {
        float gain = 1.0f;    // 0..1 before the group's volume
        float pan = 0.0f;     // -1 left .. 1 right
        float pitch = 1.0f;   // playback rate; 2 plays an octave up in half the time
        bool loop = false;
        double offset = 0;    // seconds into the sound to start from
        std::string group;    // mixer group (volume); empty: none
    };

    // Opens the output device through SDL's audio driver `driver` (none: SDL_AUDIODRIVER or SDL's
    // choice; "dummy" is the silent one). False, with a warning, when no device opens.
    static bool open(const char* driver = nullptr);
    static void close();
    static bool isOpen();

    // Starts a voice; 0 when the sound is none or empty.
    static VoiceId play(SoundDataPtr sound, const VoiceParams& params);
    static void stop(VoiceId id);
    static void stopAll();
    // Changes a playing voice's gain, pan and pitch.
    static void set(VoiceId id, float gain, float pan, float pitch);
    // The voice is still sounding (a one-shot that ran out is not).
    static bool isActive(VoiceId id);
    static int activeVoices();

    static void setGroupVolume(const std::string& group, float volume);
    static float groupVolume(const std::string& group);

    // Mixes the next `frames` stereo frames into `out` (overwritten): what the device asks for.
    static void mix(float* out, int frames);
};

}  // namespace eng
