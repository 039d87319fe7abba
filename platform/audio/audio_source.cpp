#include "platform/audio/audio_source.h"

#include "platform/core/world.h"

namespace eng {

namespace {
AudioSource::Sink& sink() {
    static AudioSource::Sink s;
    return s;
}
}  // namespace

void AudioSource::setSink(Sink s) { sink() = std::move(s); }

void AudioSource::onEnable() {
    if (playOnEnable) play();
}

void AudioSource::play() {
    playing_ = true;
    startedAt_ = world().time().unscaledTime;
    ++playCount_;
    if (sink()) sink()(*this, clip, mute ? 0.0f : volume, false);
}

void AudioSource::playOneShot(const std::string& oneShotClip, float volumeScale) {
    ++oneShotCount_;
    lastOneShot_ = oneShotClip;
    if (sink()) sink()(*this, oneShotClip, mute ? 0.0f : volume * volumeScale, true);
}

void AudioSource::stop() { playing_ = false; }

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    if (loop || clipLength <= 0.0f) return true;
    return world().time().unscaledTime - startedAt_ < clipLength;
}

}  // namespace eng
