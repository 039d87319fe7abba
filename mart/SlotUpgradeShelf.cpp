/*
 * Passes the unlock on to the box shelf named by upgradeShelfBuilding; an id without a shelf logs
 * a warning instead.
 */
#include "mart/SlotUpgradeShelf.h"

#include "mart/ShelfControl.h"
#include "platform/log/log.h"

void SlotUpgradeShelf::OnUnlockComplete() {
    SlotBase::OnUnlockComplete();
    if (ShelfControl* shelf = ShelfControl::GetShelfControl(upgradeShelfBuilding))
        shelf->OnUpgradeShelfBoxCount();
    else
        eng::Log::warning("SlotUpgradeShelf " + EnumName(slotId()) + ": no box shelf " + EnumName(upgradeShelfBuilding));
}
