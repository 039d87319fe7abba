/*
 * Decodes WAV bytes to stereo float samples at kRate, caches them by path, and sums the playing
 * voices into the buffer SDL's audio callback asks for. loadSound passes a resource's bytes to
 * decodeSound; the shared pointer it returns is held by the cache and by the voices playing it, so
 * clearing the cache does not cut a sound off. Voices, group volumes and the id counter sit in one
 * MixerState, whose mutex is taken by the control calls and by mix. The device handle and the
 * sound cache are outside that lock, so open, close and loadSound belong on one thread.
 */
#include "platform/audio/audio_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/log/log.h"
#include "platform/resources/resources.h"

namespace eng {

// Samples are already resampled to kRate here, so 22050 frames give 0.5 seconds whatever rate the
// file had.
double SoundData::seconds() const { return static_cast<double>(frames()) / AudioMixer::kRate; }

namespace {

// Longer than any clip a game ships; keeps a hostile header from asking for gigabytes.
constexpr std::size_t kMaxSoundBytes = 64u << 20;

}  // namespace

// Lets SDL parse the file, converts the result to float stereo at kRate, then copies it into a
// SoundData. Each failure goes through fail, which logs the reason and returns null.
SoundDataPtr decodeSound(std::span<const std::uint8_t> bytes, std::string_view label) {
    auto fail = [&](const std::string& why) {
        Log::error("sound \"" + std::string(label) + "\" could not be decoded: " + why);
        return SoundDataPtr{};
    };
    if (bytes.empty()) return fail("no data");
    if (bytes.size() > kMaxSoundBytes) return fail("larger than " + std::to_string(kMaxSoundBytes >> 20) + " MB");
    // The size limit above keeps this cast within int. SDL reads straight from the caller's bytes,
    // which must stay alive until loading ends.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return fail(SDL_GetError());
    SDL_AudioSpec spec{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    // The argument 1 makes SDL close rw whether or not loading succeeds, so no return below has to
    // free it.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len)) return fail(SDL_GetError());
    std::unique_ptr<Uint8, void (*)(Uint8*)> wav(buf, [](Uint8* p) { SDL_FreeWAV(p); });
    if (spec.channels < 1 || spec.freq <= 0) return fail("no channels or no rate");
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 2, AudioMixer::kRate) < 0)
        return fail(SDL_GetError());
    // The conversion works in place in a buffer len_mult times the input.
    std::size_t room = static_cast<std::size_t>(len) * static_cast<std::size_t>(std::max(cvt.len_mult, 1));
    // The limit is 1 GiB. Since room is at least len, it also keeps len within the int that
    // cvt.len takes.
    if (room > kMaxSoundBytes * 16) return fail("too long once converted");
    std::vector<Uint8> work(room);
    std::copy(buf, buf + len, work.begin());
    cvt.buf = work.data();
    cvt.len = static_cast<int>(len);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return fail(SDL_GetError());
    // SDL_ConvertAudio sets len_cvt; when no conversion was needed it has not run, and the input
    // length stands.
    std::size_t outBytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : len;
    auto sound = std::make_shared<SoundData>();
    // Dividing and multiplying by 2 drops a lone last float, so samples hold whole frames: 28
    // bytes are 7 floats and become 6.
    sound->samples.resize(outBytes / sizeof(float) / 2 * 2);
    std::memcpy(sound->samples.data(), work.data(), sound->samples.size() * sizeof(float));
    // Damaged files can carry NaNs or huge values; the mixer's output stays in range either way.
    for (float& s : sound->samples)
        if (!std::isfinite(s)) s = 0.0f;
    return sound;
}

namespace {
std::map<std::string, SoundDataPtr, std::less<>>& soundCache() {
    static std::map<std::string, SoundDataPtr, std::less<>> cache;
    return cache;
}
}  // namespace

SoundDataPtr loadSound(const std::string& path) {
    auto& cache = soundCache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    SoundDataPtr sound;
    if (auto bytes = Resources::loadBytes(path)) {
        // Finds the first character that is not whitespace. An empty or blank file has none and
        // still goes to decodeSound, which logs the error.
        auto first = std::find_if(bytes->begin(), bytes->end(), [](std::uint8_t c) { return !std::isspace(c); });
        // A JSON record stands in for a clip that has no audio (tests): silent, not an error.
        if (first == bytes->end() || *first != '{') sound = decodeSound(*bytes, path);
    }
    // Null results are stored too, so the lookup above answers for them until clearSoundCache
    // runs.
    cache.emplace(path, sound);
    return sound;
}

void clearSoundCache() { soundCache().clear(); }

// ---------------------------------------------------------------- mixer

namespace {

// One playing sound. The position is fractional because it advances by pitch, and gain, pan and
// pitch have been through sane before they get here.
struct Voice {
    AudioMixer::VoiceId id;
    SoundDataPtr sound;
    double position;  // frames
    float gain, pan, pitch;
    bool loop;
    std::string group;
};

// The lock guards voices, groups and nextId; device and audioInit are used without it by open,
// close and isOpen.
struct MixerState {
    std::mutex lock;
    std::vector<Voice> voices;
    std::map<std::string, float, std::less<>> groups;
    AudioMixer::VoiceId nextId = 1;
    SDL_AudioDeviceID device = 0;
    bool audioInit = false;
};

MixerState& state() {
    static MixerState s;
    return s;
}

// SDL gives the length in bytes, and a stereo float frame takes 8: 8192 bytes ask for 1024 frames.
void SDLCALL deviceCallback(void*, Uint8* stream, int len) {
    AudioMixer::mix(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float) * 2));
}

// The caller must hold the lock, and the pointer is good only until voices changes.
Voice* findVoice(MixerState& s, AudioMixer::VoiceId id) {
    for (auto& v : s.voices)
        if (v.id == id) return &v;
    return nullptr;
}

// Clamping alone would let a NaN through, so non-finite values take the fallback, infinities
// included.
float sane(float v, float lo, float hi, float fallback) { return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback; }

}  // namespace

bool AudioMixer::open(const char* driver) {
    MixerState& s = state();
    if (s.device) return true;
    if (driver) SDL_setenv("SDL_AUDIODRIVER", driver, 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warning(std::string("no sound: SDL audio did not start: ") + SDL_GetError());
        return false;
    }
    s.audioInit = true;
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    // The silent driver sleeps a buffer's length between callbacks, and closing waits out that
    // sleep: a short buffer keeps a headless run's exit quick. Real devices get a safe margin.
    want.samples = driver && std::strcmp(driver, "dummy") == 0 ? 256 : 1024;
    want.callback = deviceCallback;
    SDL_AudioSpec have{};
    // The last 0 allows no changes to the format, so SDL converts for the hardware and the
    // callback can count on float stereo at kRate.
    s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!s.device) {
        Log::warning(std::string("no sound: no audio device opened: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.audioInit = false;
        return false;
    }
    // SDL opens devices paused; callbacks start here.
    SDL_PauseAudioDevice(s.device, 0);
    return true;
}

// Closing the device waits for a running callback, which takes the mixer lock, so holding that
// lock here could deadlock. Voices are kept and go on if a device is opened again.
void AudioMixer::close() {
    MixerState& s = state();
    if (s.device) SDL_CloseAudioDevice(s.device);
    s.device = 0;
    if (s.audioInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.audioInit = false;
}

bool AudioMixer::isOpen() { return state().device != 0; }

AudioMixer::VoiceId AudioMixer::play(SoundDataPtr sound, const VoiceParams& p) {
    if (!sound || sound->frames() == 0) return 0;
    MixerState& s = state();
    std::lock_guard g(s.lock);
    VoiceId id = s.nextId++;
    // Skips 0 when the counter wraps, since 0 means no voice.
    if (s.nextId == 0) s.nextId = 1;
    double frames = static_cast<double>(sound->frames());
    double start = std::isfinite(p.offset) && p.offset > 0 ? p.offset * kRate : 0.0;
    // A looping start wraps into the clip: an offset of 7 seconds in a 3 second clip starts at 1
    // second.
    if (p.loop) start = std::fmod(start, frames);
    else if (start >= frames) return 0;  // nothing left to hear
    s.voices.push_back({id, std::move(sound), start, sane(p.gain, 0, 1, 0), sane(p.pan, -1, 1, 0),
                        sane(p.pitch, 0, 16, 1), p.loop, p.group});
    return id;
}

void AudioMixer::stop(VoiceId id) {
    MixerState& s = state();
    std::lock_guard g(s.lock);
    std::erase_if(s.voices, [id](const Voice& v) { return v.id == id; });
}

void AudioMixer::stopAll() {
    MixerState& s = state();
    std::lock_guard g(s.lock);
    s.voices.clear();
}

void AudioMixer::set(VoiceId id, float gain, float pan, float pitch) {
    MixerState& s = state();
    std::lock_guard g(s.lock);
    if (Voice* v = findVoice(s, id)) {
        v->gain = sane(gain, 0, 1, 0);
        v->pan = sane(pan, -1, 1, 0);
        v->pitch = sane(pitch, 0, 16, 1);
    }
}

// Ended one-shots are removed by mix, so if nothing calls mix they stay active here.
bool AudioMixer::isActive(VoiceId id) {
    MixerState& s = state();
    std::lock_guard g(s.lock);
    return id != 0 && findVoice(s, id) != nullptr;
}

int AudioMixer::activeVoices() {
    MixerState& s = state();
    std::lock_guard g(s.lock);
    return static_cast<int>(s.voices.size());
}

// Volumes are kept by name and looked up on each mix, so a change reaches voices already playing,
// and a group can be set before it has any.
void AudioMixer::setGroupVolume(const std::string& group, float volume) {
    MixerState& s = state();
    std::lock_guard g(s.lock);
    s.groups[group] = sane(volume, 0, 1, 1);
}

float AudioMixer::groupVolume(const std::string& group) {
    MixerState& s = state();
    std::lock_guard g(s.lock);
    auto it = s.groups.find(group);
    return it == s.groups.end() ? 1.0f : it->second;
}

void AudioMixer::mix(float* out, int frames) {
    if (!out || frames <= 0) return;
    std::fill(out, out + static_cast<std::size_t>(frames) * 2, 0.0f);
    MixerState& s = state();
    std::lock_guard g(s.lock);
    for (Voice& v : s.voices) {
        auto it = v.group.empty() ? s.groups.end() : s.groups.find(v.group);
        float gain = v.gain * (it == s.groups.end() ? 1.0f : it->second);
        // Linear pan: the centre keeps both sides at full gain.
        float gl = gain * std::min(1.0f, 1.0f - v.pan);
        // A pan of 0.5 gives the left side 0.5 of the gain and leaves the right at full gain.
        float gr = gain * std::min(1.0f, 1.0f + v.pan);
        const float* src = v.sound->samples.data();
        const double n = static_cast<double>(v.sound->frames());
        for (int i = 0; i < frames; ++i) {
            if (v.position >= n) {
                if (!v.loop) break;
                // Taking the remainder keeps the overshoot: in a 100 frame loop, position 100.5
                // becomes 0.5, so the loop does not drift.
                v.position = std::fmod(v.position, n);
            }
            // Linear interpolation between neighbouring frames (pitch moves in fractions).
            auto i0 = static_cast<std::size_t>(v.position);
            // After the last frame a loop blends into its first one, while a one-shot blends with
            // itself and so never reads past the end.
            std::size_t i1 = i0 + 1 < v.sound->frames() ? i0 + 1 : (v.loop ? 0 : i0);
            float t = static_cast<float>(v.position - static_cast<double>(i0));
            float l = src[i0 * 2] + (src[i1 * 2] - src[i0 * 2]) * t;
            float r = src[i0 * 2 + 1] + (src[i1 * 2 + 1] - src[i0 * 2 + 1]) * t;
            out[i * 2] += l * gl;
            out[i * 2 + 1] += r * gr;
            // At pitch 0 the position stands still, so the voice stays until it is stopped or its
            // pitch changes.
            v.position += v.pitch;
        }
    }
    std::erase_if(s.voices, [](const Voice& v) { return !v.loop && v.position >= static_cast<double>(v.sound->frames()); });
    // Clamping waits until the voices are summed, because several in range can add up to more than
    // 1.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace eng
