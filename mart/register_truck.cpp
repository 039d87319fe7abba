/*
 * Describes the truck to the component registry, binding its route, speed, waiting area, unloading
 * position and head icon to scene-data keys.
 */
#include "mart/register_truck.h"

#include "mart/MartTruck.h"
#include "platform/core/component_registry.h"

void registerMartTruckComponents() {
    auto& registry = eng::ComponentRegistry::instance();
    registry.add<MartTruck>("MartTruck")
        .field("startPos", &MartTruck::startPos)
        .field("endPos", &MartTruck::endPos)
        .field("speed", &MartTruck::speed)
        .field("truckWaitArea", &MartTruck::truckWaitArea)
        .field("truckUnloadingPos", &MartTruck::truckUnloadingPos)
        .field("headIcon", &MartTruck::headIcon);
}
