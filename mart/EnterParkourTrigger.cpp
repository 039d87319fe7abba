/*
 * Counts down twice while the player is on the door: first triggerTime, the entry delay, then
 * _stayTime, the standing time. Each counted step redraws the progress, and the last one changes
 * the scene instead. Entering sets the first timer, leaving refills the second.
 */
#include "mart/EnterParkourTrigger.h"

#include "mart/GameCharacter.h"
#include "mart/GameTool.h"
#include "mart/MartLaterSteps.h"
#include "mart/PlayerPresence.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "state/MartModel.h"
#include "state/SceneName.h"

void EnterParkourTrigger::onStart() {
    _stayTime = MartModel::inst().IDLE_TO_PARKOUR_STAY_TIME;
    triggerTime = 0;
    DrawProgress();
}

void EnterParkourTrigger::DrawProgress() {
    if (_stayTime < 0) _stayTime = 0;
    // The fill grows as the time left shrinks: with a stay time of 2 s and 0.5 s left it is 1 -
    // 0.5 / 2 = 0.75.
    progressFill = 1.0f - _stayTime / MartModel::inst().IDLE_TO_PARKOUR_STAY_TIME;
    if (eng::Transform* w = progress.get()) MartLaterSteps::DrawEnterParkourProgress(*w, progressFill);
}

void EnterParkourTrigger::onDisable() { _player.Reset(); }

void EnterParkourTrigger::onTriggerEnter(eng::Collider& other) {
    if (!PlayerPresence::IsPlayer(other) || !_player.Enter()) return;
    triggerTime = MartModel::inst().PLAYER_TRIGGER_DELAY;
}

void EnterParkourTrigger::onTriggerStay(eng::Collider& other) {
    // A spent _stayTime blocks further steps, so the scene change is requested once and not again
    // on every step that follows.
    if (!PlayerPresence::IsPlayer(other) || !_player.Stay(world()) || _stayTime <= 0) return;
    const float dt = world().time().deltaTime;
    if (triggerTime > 0) {
        triggerTime -= dt;
        if (triggerTime > 0) return;
    }
    const GameCharacter* player = other.gameObject().getComponentInParent<GameCharacter>();
    if (player && player->moving) return;  // walking across pauses the count
    _stayTime -= dt;
    if (_stayTime <= 0) {
        _stayTime = 0;
        GameTool::ChangeScene(SceneName::StanckGame, IdleLeaveType::ENTER_PARKOUR);
        return;
    }
    DrawProgress();
}

void EnterParkourTrigger::onTriggerExit(eng::Collider& other) {
    if (!PlayerPresence::IsPlayer(other) || !_player.Exit()) return;
    _stayTime = MartModel::inst().IDLE_TO_PARKOUR_STAY_TIME;
    DrawProgress();
}
