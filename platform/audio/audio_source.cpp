/*
 * Picks the listener a world is heard from and drives the mixer voices of each source. Whether a
 * clip is playing comes from the source's own clock, startOffset_ plus the time since startedAt_
 * multiplied by clockPitch_, so a clip that gave no voice still runs for its clipLength. Starting,
 * seeking and resuming a clip go through startVoice, and placement works out gain and pan for
 * clips and one-shots alike. onLateUpdate ends clips that ran out, rebases the clock when pitch
 * changes and sends new values to the mixer.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_listener.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace eng {

namespace {
AudioSource::Sink& sink() {
    static AudioSource::Sink s;
    return s;
}
}  // namespace

// The list is shared by all worlds and ordered by enabling, so it is walked from the back and
// listeners of other worlds are passed over. Handles that no longer resolve are dropped first.
AudioListener* AudioListener::current(const World& world) {
    std::erase_if(enabled_, [](const Handle<AudioListener>& h) { return !h; });
    for (auto it = enabled_.rbegin(); it != enabled_.rend(); ++it)
        if (AudioListener* l = it->get(); l && &l->world() == &world) return l;
    return nullptr;
}

void AudioListener::onEnable() { enabled_.push_back(Handle<AudioListener>(this)); }

void AudioListener::onDisable() {
    std::erase_if(enabled_, [this](const Handle<AudioListener>& h) { return !h || h.get() == this; });
}

AudioSource::~AudioSource() {
    if (voice_) AudioMixer::stop(voice_);
    for (const OneShot& s : oneShots_) AudioMixer::stop(s.voice);
}

void AudioSource::setSink(Sink s) { sink() = std::move(s); }

void AudioSource::onEnable() {
    if (playOnEnable) play();
}

double AudioSource::now() const { return world().time().unscaledTime; }

void AudioSource::placement(float scale, float& gain, float& pan) const {
    gain = mute ? 0.0f : std::clamp(volume * scale, 0.0f, 1.0f);
    pan = 0.0f;
    float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    if (blend <= 0.0f || gain <= 0.0f) return;
    const AudioListener* listener = AudioListener::current(world());
    if (!listener) return;
    Vec3 d = transform().position() - listener->transform().position();
    float dist = d.length();
    float lo = std::max(minDistance, 1e-3f);
    float hi = std::max(maxDistance, lo);
    // Inverse-distance roll-off from minDistance, silent past maxDistance.
    float att = dist <= lo ? 1.0f : (dist >= hi ? 0.0f : lo / dist);
    // At almost no distance there is no usable direction, so the sound stays centred and the
    // division by zero is avoided.
    float side = dist > 1e-4f ? Vec3::dot(d / dist, listener->transform().right()) : 0.0f;
    // Blend moves the gain from unplaced to fully placed: at distance 4 with minDistance 1, att is
    // 0.25, and a blend of 0.5 scales the gain by 0.625.
    gain *= 1.0f + (att - 1.0f) * blend;
    pan = side * blend;
}

// Replaces the clip's voice without touching the clock, which callers set first. If the sound does
// not load, voice_ stays 0 and clipLength keeps its value.
void AudioSource::startVoice(double offset) {
    if (voice_) AudioMixer::stop(voice_);
    voice_ = 0;
    SoundDataPtr sound = loadSound(clip);
    if (sound) clipLength = static_cast<float>(sound->seconds());
    float gain, pan;
    placement(1.0f, gain, pan);
    appliedGain_ = gain;
    appliedPan_ = pan;
    appliedPitch_ = pitch;
    voice_ = AudioMixer::play(sound, {.gain = gain, .pan = pan, .pitch = pitch, .loop = loop, .offset = offset,
                                      .group = mixerGroup});
}

void AudioSource::play() {
    playing_ = true;
    paused_ = false;
    startedAt_ = now();
    startOffset_ = 0;
    clockPitch_ = pitch;
    ++playCount_;
    startVoice(0);
    // The sink gets the volume before distance and clamping, and is told even when no voice
    // started.
    if (sink()) sink()(*this, clip, mute ? 0.0f : volume, false);
}

void AudioSource::playOneShot(const std::string& oneShotClip, float volumeScale) {
    ++oneShotCount_;
    lastOneShot_ = oneShotClip;
    float gain, pan;
    placement(volumeScale, gain, pan);
    std::erase_if(oneShots_, [](const OneShot& s) { return !AudioMixer::isActive(s.voice); });
    // The scale is kept with the voice so that refreshVoices can work out its gain again as the
    // source or listener moves.
    if (AudioMixer::VoiceId v = AudioMixer::play(loadSound(oneShotClip), {.gain = gain, .pan = pan, .pitch = pitch,
                                                                           .group = mixerGroup}))
        oneShots_.push_back({v, volumeScale});
    if (sink()) sink()(*this, oneShotClip, mute ? 0.0f : volume * volumeScale, true);
}

void AudioSource::stop() {
    playing_ = false;
    paused_ = false;
    if (voice_) AudioMixer::stop(voice_);
    voice_ = 0;
    for (const OneShot& s : oneShots_) AudioMixer::stop(s.voice);
    oneShots_.clear();
}

double AudioSource::time() const {
    if (!playing_) return 0;
    if (paused_) return startOffset_;
    double t = startOffset_ + (now() - startedAt_) * clockPitch_;
    // With offset 2, 3 seconds elapsed and pitch 1.5 the clock reads 6.5; a 4 second clip gives
    // 2.5 when looping and 4 when not.
    if (clipLength > 0.0f) t = loop ? std::fmod(t, static_cast<double>(clipLength)) : std::min(t, double(clipLength));
    return t;
}

// While paused this moves the point unPause resumes from. On a stopped source it has no lasting
// effect, as play starts again from 0.
void AudioSource::setTime(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    startOffset_ = seconds;
    startedAt_ = now();
    clockPitch_ = pitch;
    if (playing_ && !paused_) startVoice(seconds);
}

void AudioSource::pause() {
    if (!isPlaying() || paused_) return;
    // Must be read before paused_ is set, since time() then returns startOffset_ itself.
    startOffset_ = time();
    paused_ = true;
    if (voice_) AudioMixer::stop(voice_);
    voice_ = 0;
}

void AudioSource::unPause() {
    if (!paused_) return;
    paused_ = false;
    startedAt_ = now();
    clockPitch_ = pitch;
    startVoice(startOffset_);
}

// A paused clip still counts as playing, and a clipLength of 0 or less runs until stop.
bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    if (paused_ || loop || clipLength <= 0.0f) return true;
    return startOffset_ + (now() - startedAt_) * clockPitch_ < clipLength;
}

void AudioSource::onLateUpdate() {
    if (voice_ && !isPlaying()) {
        AudioMixer::stop(voice_);
        voice_ = 0;
    }
    if (!voice_ && oneShots_.empty()) return;
    if (pitch != clockPitch_ && playing_ && !paused_) {
        // Set since the last frame: the new rate counts from this frame's start.
        double from = std::max(startedAt_, now() - world().time().unscaledDeltaTime);
        // Counts the stretch before this frame at the old pitch: started at 10, with from at 12
        // and pitch 1.5, it adds 3 clip seconds.
        startOffset_ += (from - startedAt_) * clockPitch_;
        startedAt_ = from;
        clockPitch_ = pitch;
    }
    refreshVoices();
}

void AudioSource::refreshVoices() {
    float gain, pan;
    placement(1.0f, gain, pan);
    // The clip's voice is updated only on a change, which spares the mixer lock on quiet frames.
    if (voice_ && (gain != appliedGain_ || pan != appliedPan_ || pitch != appliedPitch_)) {
        AudioMixer::set(voice_, gain, pan, pitch);
        appliedGain_ = gain;
        appliedPan_ = pan;
        appliedPitch_ = pitch;
    }
    std::erase_if(oneShots_, [](const OneShot& s) { return !AudioMixer::isActive(s.voice); });
    for (const OneShot& s : oneShots_) {
        float g, p;
        placement(s.scale, g, p);
        AudioMixer::set(s.voice, g, p, pitch);
    }
}

}  // namespace eng
