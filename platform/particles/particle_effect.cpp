#include "platform/particles/particle_effect.h"

#include <cmath>

#include "platform/core/world.h"

namespace eng {

void ParticleEffect::onEnable() {
    if (playOnEnable) play();
}

void ParticleEffect::play() {
    playing_ = true;
    startedAt_ = world().time().time;
    ++playCount_;
}

void ParticleEffect::stop() { playing_ = false; }

// Worked out from the clock rather than counted per frame, so it holds however the frames fall.
bool ParticleEffect::isPlaying() const {
    if (!playing_) return false;
    return loop || world().time().time - startedAt_ < duration;
}

float ParticleEffect::elapsed() const {
    if (!isPlaying()) return 0.0f;
    float t = static_cast<float>(world().time().time - startedAt_);
    return loop && duration > 0 ? std::fmod(t, duration) : t;
}

}  // namespace eng
