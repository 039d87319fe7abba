/*
 * Registers the slot types and the components that work beside them. The slots share three
 * SlotBase fields, which a template registers before each type adds its own; the triggers and the
 * icon control go to the registry directly.
 */
#include "mart/register_slots.h"

#include "mart/EmployeeUnlockIconControl.h"
#include "mart/EnterParkourTrigger.h"
#include "mart/EnterScaleTrigger.h"
#include "mart/SlotBase.h"
#include "mart/SlotEnterParkour.h"
#include "mart/SlotUnlcokEmployee.h"
#include "mart/SlotUnlockNewMap.h"
#include "mart/SlotUpgradeShelf.h"
#include "mart/UnlockAreaTrigger.h"
#include "mart/UnlockCharacterTrigger.h"
#include "platform/core/component_registry.h"

namespace {

// T must derive from SlotBase. The builder is returned so that the caller can go on with the
// type's own fields; a type without extra fields just drops it.
template <class T>
eng::ComponentTypeBuilder<T> addSlot(const char* name) {
    return eng::ComponentRegistry::instance()
        .add<T>(name)
        .field("_objHost", &SlotBase::_objHost)
        .field("_objUnlocker", &SlotBase::_objUnlocker)
        .field("_info", &SlotBase::_info);
}

}  // namespace

void registerMartSlotComponents() {
    auto& reg = eng::ComponentRegistry::instance();
    addSlot<SlotBase>("SlotBase");
    addSlot<SlotEnterParkour>("SlotEnterParkour");
    // The type name is matched as spelled, so changing it here needs the same change in scene
    // data.
    addSlot<SlotUnlcokEmployee>("SlotUnlcokEmployee")
        .field("characterType", &SlotUnlcokEmployee::characterType)
        .field("characterIndex", &SlotUnlcokEmployee::characterIndex);
    addSlot<SlotUnlockNewMap>("SlotUnlockNewMap")
        .field("unlockMap", &SlotUnlockNewMap::unlockMap)
        .field("hideContents", &SlotUnlockNewMap::hideContents);
    addSlot<SlotUpgradeShelf>("SlotUpgradeShelf").field("upgradeShelfBuilding", &SlotUpgradeShelf::upgradeShelfBuilding);
    reg.add<UnlockAreaTrigger>("UnlockAreaTrigger")
        .field("_unlockProgress", &UnlockAreaTrigger::_unlockProgress)
        .field("_slot", &UnlockAreaTrigger::_slot);
    reg.add<UnlockCharacterTrigger>("UnlockCharacterTrigger").field("_slot", &UnlockCharacterTrigger::_slot);
    // The key here is "slot", without the underscore that the two triggers above use.
    reg.add<EmployeeUnlockIconControl>("EmployeeUnlockIconControl").field("slot", &EmployeeUnlockIconControl::slot);
    reg.add<EnterParkourTrigger>("EnterParkourTrigger").field("progress", &EnterParkourTrigger::progress);
    reg.add<EnterScaleTrigger>("EnterScaleTrigger")
        .field("_affects", &EnterScaleTrigger::_affects)
        .field("scale", &EnterScaleTrigger::scale);
}
