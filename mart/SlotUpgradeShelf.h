#pragma once
// A shelf-upgrade area (401-409): unlocking it lifts the box limit of its box shelf.
//
// Scene data fields: those of SlotBase, plus "upgradeShelfBuilding" (the box shelf's id).
#include "mart/SlotBase.h"

class SlotUpgradeShelf : public SlotBase {
public:
    MartBuilding upgradeShelfBuilding = MartBuilding::NONE;

    void OnUnlockComplete() override;
};
