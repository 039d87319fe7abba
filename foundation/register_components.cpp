/*
 * Adds three component types to the shared registry under string names and binds some of their
 * members as named fields; the dispatcher is added without any.
 */
#include "foundation/register_components.h"

#include "foundation/core.h"
#include "foundation/qel_main_thread_dispatcher.h"
#include "foundation/qel_tagger.h"
#include "platform/core/component_registry.h"

void registerFoundationComponents() {
    auto& registry = eng::ComponentRegistry::instance();
    registry.add<Core>("Core").field("isDebug", &Core::isDebug).field("isEditor", &Core::isEditor);
    registry.add<QelMainThreadDispatcher>("QelMainThreadDispatcher");
    registry.add<QelTagger>("QelTagger").field("qelTag", &QelTagger::qelTag);
}
