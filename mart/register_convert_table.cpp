/*
 * Links each scene-data key of the conversion table with the member it fills, in one builder
 * chain. Running it describes the type and creates no table. Keys and members are spelled alike
 * but are separate, so a changed key must be changed in scene data too.
 */
#include "mart/register_convert_table.h"

#include "mart/ConvertTableControl.h"
#include "mart/ShelfControl.h"
#include "mart/TriggerDelegate.h"
#include "platform/anim/animator.h"
#include "platform/core/component_registry.h"

void registerMartConvertTableComponents() {
    auto& r = eng::ComponentRegistry::instance();
    r.add<ConvertTableControl>("ConvertTableControl")
        .field("shelfCtrl", &ConvertTableControl::shelfCtrl)
        .field("enterTrigger", &ConvertTableControl::enterTrigger)
        .field("areaTriggerDelegate", &ConvertTableControl::areaTriggerDelegate)
        .field("progress", &ConvertTableControl::progress)
        .field("convCD", &ConvertTableControl::convCD)
        .field("convertStartPos", &ConvertTableControl::convertStartPos)
        .field("convPos", &ConvertTableControl::convPos)
        .field("playerPos", &ConvertTableControl::playerPos)
        .field("animator", &ConvertTableControl::animator)
        .field("needHuman", &ConvertTableControl::needHuman);
}
