/*
 * Turns a player cube's entry into a trigger volume into a run event: one class starts the end
 * road, the other wins the run and opens its chest, both only while gameStart is set.
 */
#include "runner/EndRoadTrigger.h"

#include "platform/anim/animator.h"
#include "platform/physics/collider.h"
#include "runner/ParkourManager.h"
#include "runner/PlayerControl.h"
#include "runner/ResourceDefine.h"

void EndRoadTrigger::onTriggerEnter(eng::Collider& other) {
    ParkourModel& model = ParkourModel::inst();
    if (!model.gameStart || model.onEndRoad || !other.compareTag(RunnerTags::PLAYER_CUBE)) return;
    model.endRoadMode = endRoadMode;
    model.onEndRoad = true;
    // The model is filled in first, so OnEnterEndRoad can already read the mode and the flag from
    // it.
    if (ParkourManager* m = ParkourManager::inst()) m->OnEnterEndRoad();
}

void OpenChestTrigger::OpenChest() {
    eng::GameObject* c = chest.get();
    if (!c) return;
    if (auto* a = c->getComponentInChildren<eng::Animator>(true)) a->setBool("isOpen", true);
}

void OpenChestTrigger::onTriggerEnter(eng::Collider& other) {
    if (!ParkourModel::inst().gameStart || !other.compareTag(RunnerTags::PLAYER_CUBE)) return;
    if (PlayerControl* p = PlayerControl::inst()) p->DoGameSuccess(true);
    OpenChest();
}
