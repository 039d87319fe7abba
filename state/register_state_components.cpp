/*
 * The strings are the names scene data uses, so they must stay the same even when a class is
 * renamed.
 */
#include "state/register_state_components.h"

#include "platform/core/component_registry.h"
#include "state/GameInit.h"
#include "state/GameManager.h"
#include "state/PreloadInit.h"

void registerStateComponents() {
    auto& r = eng::ComponentRegistry::instance();
    r.add<GameInit>("GameInit");
    r.add<GameManager>("GameManager");
    r.add<PreloadInit>("PreloadInit");
}
