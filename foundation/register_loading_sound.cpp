/*
 * Adds one component type to the shared registry and binds its distance member under the member's
 * own name, leading underscore included.
 */
#include "foundation/register_loading_sound.h"

#include "foundation/qel_audio_source_probe.h"
#include "platform/core/component_registry.h"

void registerFoundationLoadingSound() {
    auto& registry = eng::ComponentRegistry::instance();
    registry.add<QelAudioSourceProbe>("QelAudioSourceProbe").field("_minActiveDistance", &QelAudioSourceProbe::_minActiveDistance);
}
