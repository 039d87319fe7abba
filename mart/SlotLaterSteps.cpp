// The MartLaterSteps entries that the unlock slots fill.
#include "mart/MartLaterSteps.h"
#include "mart/SlotBase.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"

namespace MartLaterSteps {

void InitAllSlotState() { SlotBase::InitAllSlotState(); }

eng::Transform* SlotHost(MartBuilding building) {
    SlotBase* slot = SlotBase::GetSlotBase(building);
    eng::GameObject* host = slot ? slot->objHost() : nullptr;
    return host ? &host->transform() : nullptr;
}

}  // namespace MartLaterSteps
