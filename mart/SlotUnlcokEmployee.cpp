/*
 * Brings in the hired person once the base class has done its own unlock step: the scene manager
 * generates the porter or employee, MartLaterSteps starts them with no saved hand, and they are
 * then put at the host.
 */
#include "mart/SlotUnlcokEmployee.h"

#include "foundation/qel_transform_ext.h"
#include "mart/MartLaterSteps.h"
#include "mart/MartSceneManager.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"

void SlotUnlcokEmployee::OnUnlockComplete() {
    SlotBase::OnUnlockComplete();
    MartSceneManager* mgr = MartSceneManager::inst();
    if (!mgr) return;
    eng::GameObject* person = nullptr;
    if (characterType == MartCharacterType::PORTER) {
        person = mgr->GeneratePorter(characterIndex);
        if (person)
            if (MartPorter* p = MartLaterSteps::PorterOf(*person)) MartLaterSteps::StartPorter(*p, nullptr);
    } else if (characterType == MartCharacterType::EMPLOYEE) {
        person = mgr->GenerateEmployee(characterIndex);
        if (person)
            if (MartEmployee* e = MartLaterSteps::EmployeeOf(*person)) MartLaterSteps::StartEmployee(*e, nullptr, true);
    }
    // Placement comes after the start step and needs both a person and a live host.
    if (person && objHost()) QelTransformExt::SyncGlobalPosAndFacing(person->transform(), objHost()->transform());
}
