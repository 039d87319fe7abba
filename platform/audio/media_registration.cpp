/*
 * Makes the audio components and the particle effect known to the shared ComponentRegistry by
 * name, pairing field names with pointers to the members that hold them. The first call does the
 * work and later ones return at once.
 */
#include "platform/audio/media.h"
#include "platform/core/component_registry.h"

namespace eng {

void registerMediaComponents() {
    // A plain flag with no lock, so calls are expected from one thread.
    static bool done = false;
    if (done) return;
    done = true;
    auto& r = ComponentRegistry::instance();
    // A new AudioSource member needs its own field entry here to be registered. The strings are
    // separate from the members, so renaming a member leaves its registered name unchanged.
    r.add<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("mute", &AudioSource::mute)
        .field("mixerGroup", &AudioSource::mixerGroup)
        .field("playOnEnable", &AudioSource::playOnEnable)
        .field("clipLength", &AudioSource::clipLength)
        .field("pitch", &AudioSource::pitch)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance);
    // Has no fields to register: its only data is the static list of enabled listeners.
    r.add<AudioListener>("AudioListener");
    r.add<ParticleEffect>("ParticleEffect")
        .field("duration", &ParticleEffect::duration)
        .field("loop", &ParticleEffect::loop)
        .field("playOnEnable", &ParticleEffect::playOnEnable)
        .field("color", &ParticleEffect::color)
        .field("count", &ParticleEffect::count)
        .field("startSize", &ParticleEffect::startSize)
        .field("startLifetime", &ParticleEffect::startLifetime)
        .field("endColor", &ParticleEffect::endColor)
        .field("rate", &ParticleEffect::rate)
        .field("maxParticles", &ParticleEffect::maxParticles)
        .field("endSize", &ParticleEffect::endSize)
        .field("startSpeed", &ParticleEffect::startSpeed)
        .field("spread", &ParticleEffect::spread)
        .field("shapeRadius", &ParticleEffect::shapeRadius)
        .field("gravity", &ParticleEffect::gravity)
        .field("variation", &ParticleEffect::variation);
}

}  // namespace eng
