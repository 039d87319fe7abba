/*
 * Adds four component types to the shared registry, each under its class name, with one chained
 * field call per member exposed by name. The string and the member pointer are separate, so
 * renaming a member in C++ leaves the registered name as it was until the string is changed too.
 */
#include "foundation/register_scene_helpers.h"

#include "foundation/auto_fps.h"
#include "foundation/delay_destroy.h"
#include "foundation/follow_player.h"
#include "foundation/particle_end_pos_fixer.h"
#include "platform/core/component_registry.h"

void registerFoundationSceneHelpers() {
    auto& registry = eng::ComponentRegistry::instance();
    registry.add<FollowPlayer>("FollowPlayer")
        .field("target", &FollowPlayer::target)
        .field("rotateWithTarget", &FollowPlayer::rotateWithTarget)
        .field("smoothTime", &FollowPlayer::smoothTime);
    registry.add<DelayDestroy>("DelayDestroy").field("delayTime", &DelayDestroy::delayTime);
    registry.add<ParticleEndPosFixer>("ParticleEndPosFixer")
        .field("objEnd", &ParticleEndPosFixer::objEnd)
        .field("posEnd", &ParticleEndPosFixer::posEnd)
        .field("timeDelay", &ParticleEndPosFixer::timeDelay)
        .field("ani", &ParticleEndPosFixer::ani);
    registry.add<AutoFPS>("AutoFPS").field("MaxFPS", &AutoFPS::MaxFPS);
}
