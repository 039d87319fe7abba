#pragma once
// An unlockable building or area of the shop: it owns the building object (the host) and the pad
// that sells it (the unlocker), knows its price and the slots that must be open first, and derives
// which of the two is shown from the saved building record. Three states: hidden (a prerequisite
// is still closed), offered (pad shown, price not yet reached) and unlocked (host shown; final).
// UnlockSlot is the one way to unlock; unlocking re-evaluates the slots that depend on this one, so
// chains of free slots open together.
//
// Scene data fields: "_objHost" and "_objUnlocker" (refs to the host and the pad object), "_info"
// ({"slotId": id, "cost": money, "arrPreSlot": [ids]}).
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "state/MartEnums.h"
#include "state/MartRecords.h"

namespace eng {
class GameObject;
}

class SlotBase : public eng::Component {
public:
    eng::Handle<eng::GameObject> _objHost;
    eng::Handle<eng::GameObject> _objUnlocker;
    MartSlotInfo _info;
    // InitState has run once; the pads wait for it.
    bool inited = false;

    // The slots of the current scene in order of registration.
    static std::vector<std::pair<MartBuilding, eng::Handle<SlotBase>>> _dicAllSlots;

    // The registered slot of the id; none when there is none.
    static SlotBase* GetSlotBase(MartBuilding buildingId);
    // InitState on every registered slot, in registry order. Run once at scene start.
    static void InitAllSlotState();
    // InitState on every registered slot that lists `numSlot` among its prerequisites.
    static void UpdateRelaySlot(MartBuilding numSlot);
    // The balance and what was paid in so far reach the price. False for an unregistered id.
    static bool CanFullPayUnlock(MartBuilding slotNum);

    // Evaluates the state, shows host or pad, and unlocks a slot that is already paid or free.
    virtual void InitState();
    // Not unlocked and every prerequisite unlocked.
    bool CanShowUnlock() const;
    // Free or paid in full, and every prerequisite unlocked.
    bool CanUnlockAlready() const;
    void UnlockSlot();
    // Marks the record unlocked, saves "buildings_info" and raises UNLOCK_BUILDING.
    void SaveUnlockState();
    // The pop-in of the host; afterwards the walking grid is scanned again for stands and shelves.
    virtual void PlayerUnlockAni();
    // What follows the unlock: the "build" analytics event.
    virtual void OnUnlockComplete();

    eng::GameObject* objHost() const { return _objHost.get(); }
    eng::GameObject* objUnlocker() const { return _objUnlocker.get(); }
    const MartSlotInfo& Info() const { return _info; }
    MartBuilding slotId() const { return _info.slotId; }

    void onCreate() override;
    void onDestroy() override;

protected:
    void ShowHost(bool unlocked);
    // Scans the walking grid again (the scene's path finder, when it is running).
    void RescanPaths();
    void MovePlayerClearOfHost();

private:
    bool registered_ = false;
};
