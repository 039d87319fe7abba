#pragma once
// Audio, particles and haptics in one include, and the registration of their components.
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/haptics/haptics.h"
#include "platform/particles/particle_effect.h"

namespace eng {

// Registers "AudioSource", "AudioListener" and "ParticleEffect". Safe to call more than once.
void registerMediaComponents();

}  // namespace eng
