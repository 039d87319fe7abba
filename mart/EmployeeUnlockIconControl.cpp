/*
 * Resolves the hire slot when the widget is created and, at start, turns that slot's character
 * type and index into a page name, which goes to MartLaterSteps to be shown.
 */
#include "mart/EmployeeUnlockIconControl.h"

#include "mart/MartLaterSteps.h"
#include "mart/SlotUnlcokEmployee.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"

std::string EmployeeUnlockIconControl::HeadIconPage(MartCharacterType type, int index) {
    if (type == MartCharacterType::PORTER) return "Porter" + std::to_string(index + 1);
    if (type == MartCharacterType::EMPLOYEE) return "Employee" + std::to_string(index + 1);
    return {};
}

void EmployeeUnlockIconControl::onCreate() {
    // A slot already set wins over the search; with neither, onStart does nothing.
    if (slot.get()) return;
    if (auto* s = gameObject().getComponentInParent<SlotUnlcokEmployee>()) slot = eng::Handle<SlotUnlcokEmployee>(s);
}

void EmployeeUnlockIconControl::onStart() {
    SlotUnlcokEmployee* s = slot.get();
    if (!s) return;
    pageName = HeadIconPage(s->characterType, s->characterIndex);
    if (!pageName.empty()) MartLaterSteps::ShowCharacterHeadIcon(transform(), pageName);
}
