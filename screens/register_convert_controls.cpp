/*
 * Ties component names and field keys to the C++ classes and members of the egg and tomato
 * conversion controls, through the shared component registry. The two controls expose fields; the
 * three animator event triggers are registered by name alone.
 */
#include "screens/register_convert_controls.h"

#include "platform/anim/animator.h"
#include "platform/core/component_registry.h"
#include "screens/ConvertAnimatorEventTriggers.h"
#include "screens/MartConvertEggControl.h"
#include "screens/MartConvertTomatoControl.h"

void registerConvertControlComponents() {
    auto& r = eng::ComponentRegistry::instance();
    // Each key is a string given apart from its member pointer, so renaming a member in C++ leaves
    // the key as it was. Changing the string changes the key that scene data must use.
    r.add<MartConvertEggControl>("MartConvertEggControl")
        .field("animator", &MartConvertEggControl::animator)
        .field("friedEgg1", &MartConvertEggControl::friedEgg1)
        .field("friedEgg2", &MartConvertEggControl::friedEgg2)
        .field("eggBreak", &MartConvertEggControl::eggBreak)
        .field("dish", &MartConvertEggControl::dish)
        .field("friedEggAnimatorEventTrigger", &MartConvertEggControl::friedEggAnimatorEventTrigger);
    // This chain returns to the same component entry, so the fields up to the semicolon belong to
    // the tomato control.
    r.add<MartConvertTomatoControl>("MartConvertTomatoControl")
        .field("machineAnimator", &MartConvertTomatoControl::machineAnimator)
        .field("juice", &MartConvertTomatoControl::juice)
        .field("lumps", &MartConvertTomatoControl::lumps)
        .field("lumpsParent", &MartConvertTomatoControl::lumpsParent)
        .field("lumpsParentAnimator", &MartConvertTomatoControl::lumpsParentAnimator)
        .field("cannedTomato", &MartConvertTomatoControl::cannedTomato)
        .field("handle", &MartConvertTomatoControl::handle)
        .field("handleAnimator", &MartConvertTomatoControl::handleAnimator);
    r.add<EggBreakAnimatorEventTrigger>("EggBreakAnimatorEventTrigger");
    r.add<FriedEggAnimatorEventTrigger>("FriedEggAnimatorEventTrigger");
    r.add<TomatoLumpsAnimatorEventTrigger>("TomatoLumpsAnimatorEventTrigger");
}
