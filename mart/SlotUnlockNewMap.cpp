#include "mart/SlotUnlockNewMap.h"

#include "mart/MartLaterSteps.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "state/MartModel.h"

namespace {

// The animator "state" of the new part (2: appear) and of its covers (3: go). Objects without an
// animator are shown or hidden at once.
void playState(eng::GameObject* go, int state, bool shownAfter) {
    if (!go) return;
    if (shownAfter && !go->activeSelf()) go->setActive(true);
    if (eng::Animator* anim = go->getComponent<eng::Animator>())
        anim->setInteger("state", state);
    else if (!shownAfter)
        go->setActive(false);
}

}  // namespace

void SlotUnlockNewMap::InitState() {
    SlotBase::InitState();
    if (!MartModel::inst().HasBuildingUnlock(slotId())) return;
    if (unlockMap.get()) unlockMap->setActive(true);
    for (auto& h : hideContents)
        if (h.get()) h->setActive(false);
}

void SlotUnlockNewMap::OnUnlockComplete() {
    SlotBase::OnUnlockComplete();
    if (!unlockMap.get()) {
        OnCameraStay();
        OnCameraBack();
        return;
    }
    if (MartLaterSteps::GuideFlyCameraTo(unlockMap->transform(), calleeOf(this, &SlotUnlockNewMap::OnCameraStay),
                                         calleeOf(this, &SlotUnlockNewMap::OnCameraBack)))
        return;
    // No camera flight: the new part appears at once.
    OnCameraStay();
    OnCameraBack();
}

void SlotUnlockNewMap::OnCameraStay() {
    playState(unlockMap.get(), 2, true);
    for (auto& h : hideContents) playState(h.get(), 3, false);
}

void SlotUnlockNewMap::OnCameraBack() { RescanPaths(); }
