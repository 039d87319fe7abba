/*
 * Opens the hire window when the player has stood on the pad long enough. onUpdate sets inited
 * once the slot can be offered and the world UI is ready; entering arms the delay and clears the
 * window flag; stay contacts count the delay down and open the window.
 */
#include "mart/UnlockCharacterTrigger.h"

#include "mart/MartLaterSteps.h"
#include "mart/PlayerPresence.h"
#include "mart/SlotUnlcokEmployee.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "state/MartModel.h"

void UnlockCharacterTrigger::onCreate() {
    if (_slot.get()) return;
    eng::Transform* up = transform().parent();
    if (auto* s = up ? up->gameObject().getComponentInParent<SlotUnlcokEmployee>() : nullptr)
        _slot = eng::Handle<SlotUnlcokEmployee>(s);
}

void UnlockCharacterTrigger::onStart() {
    triggerTime = 0;
    _openedUnlockWindow = false;
}

void UnlockCharacterTrigger::onUpdate() {
    if (inited) return;
    SlotUnlcokEmployee* s = _slot.get();
    const bool stage = !MartLaterSteps::WorldUIStagePresent() || MartLaterSteps::WorldUIStageReady();
    if (s && s->inited && stage && s->CanShowUnlock()) inited = true;
}

void UnlockCharacterTrigger::onDisable() { _player.Reset(); }

void UnlockCharacterTrigger::onTriggerEnter(eng::Collider& other) {
    if (!PlayerPresence::IsPlayer(other) || !_player.Enter()) return;
    _openedUnlockWindow = false;
    triggerTime = MartModel::inst().PLAYER_TRIGGER_DELAY;
}

void UnlockCharacterTrigger::onTriggerStay(eng::Collider& other) {
    if (!PlayerPresence::IsPlayer(other) || !_player.Stay(world()) || !inited || !_slot.get()) return;
    // With a delay of 0.5 and frames of 0.2 the third contact gets through: 0.3, 0.1, then below
    // zero. Time before inited is not counted.
    if (triggerTime > 0) {
        triggerTime -= world().time().deltaTime;
        if (triggerTime > 0) return;
    }
    if (_openedUnlockWindow) return;
    // Stays set until the next entry, so closing the window while still on the pad does not open
    // it again.
    _openedUnlockWindow = true;
    MartLaterSteps::OpenUnlockCharacterWindow(*_slot);
}

void UnlockCharacterTrigger::onTriggerExit(eng::Collider& other) {
    if (PlayerPresence::IsPlayer(other)) _player.Exit();
}
