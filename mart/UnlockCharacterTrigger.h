#pragma once
// The hire pad of a hire or porter area: standing on it for the entry delay opens the hire window
// for its slot, once per visit.
//
// Scene data fields: "_slot" (ref; default the nearest SlotUnlcokEmployee above the pad).
#include "mart/PlayerPresence.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

class SlotUnlcokEmployee;
namespace eng {
class Collider;
}

class UnlockCharacterTrigger : public eng::Component {
public:
    eng::Handle<SlotUnlcokEmployee> _slot;
    bool inited = false;
    bool _openedUnlockWindow = false;  // the hire window was opened during this visit
    float triggerTime = 0;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerStay(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;
    void onDisable() override;

private:
    PlayerPresence _player;
};
