/*
 * Binds one scene-data key for each of the two suitcase components: the suitcase's positions for
 * one, the money pool for the other.
 */
#include "mart/register_suitcase.h"

#include "mart/MartRandomMoneySuitcase.h"
#include "mart/MartSuitcaseControl.h"
#include "platform/core/component_registry.h"

void registerMartSuitcaseComponents() {
    auto& registry = eng::ComponentRegistry::instance();
    registry.add<MartRandomMoneySuitcase>("MartRandomMoneySuitcase").field("suitcasePos", &MartRandomMoneySuitcase::suitcasePos);
    registry.add<MartSuitcaseControl>("MartSuitcaseControl").field("moneyPool", &MartSuitcaseControl::moneyPool);
}
