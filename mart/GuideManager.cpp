/*
 * Passes the guide's requests on to the arrow, the pointer and the camera probe, and starts the
 * behaviour tree that makes them. The aids are held by handles, and a request whose handle is
 * empty does nothing. The arrow follows its target in the late update, and the display's hint is
 * worked out anew in the update. FlyCameraTo talks to the tree through one shared variable and two
 * events.
 */
#include "mart/GuideManager.h"

#include <memory>

#include "mart/GameTool.h"
#include "mart/GuideCamProbe.h"
#include "mart/GuideModel.h"
#include "mart/PlayerGuidePointer.h"
#include "platform/core/transform.h"
#include "state/MartModel.h"

void GuideManager::onCreate() {
    SingletonMonoBase<GuideManager>::onCreate();
    _btGuide = eng::Handle<eng::BehaviourTree>(gameObject().getComponent<eng::BehaviourTree>());
}

void GuideManager::Init() {
    if (_hasInited) return;
    // Set even when the object has no tree, so a second Init does nothing in either case.
    _hasInited = true;
    if (eng::BehaviourTree* tree = _btGuide.get()) tree->start();
}

void GuideManager::ShowGuideArrowOn(eng::Transform& target) {
    ShowGuideArrowAt(target.position());
    // Must come after ShowGuideArrowAt, which resets _arrowTarget; the other way round the arrow
    // would stay at the first position.
    _arrowTarget = eng::Handle<eng::Transform>(&target);
}

void GuideManager::onLateUpdate() {
    eng::GameObject* arrow = _objGuideArrow.get();
    eng::Transform* target = _arrowTarget.get();
    if (arrow && target && arrow->activeSelf()) arrow->transform().setPosition(target->position());
}

void GuideManager::ShowGuideArrowAt(eng::Vec3 position) {
    _arrowTarget.reset();
    eng::GameObject* arrow = _objGuideArrow.get();
    if (!arrow) return;
    arrow->setActive(true);
    arrow->transform().setPosition(position);
}

void GuideManager::GuidePlayer2(eng::Vec3 position) {
    if (PlayerGuidePointer* p = _pointer.get()) p->Guide2Pos(position);
}

void GuideManager::GuidePlayer2(eng::Transform& target) {
    if (PlayerGuidePointer* p = _pointer.get()) p->Guide2(target);
}

void GuideManager::DoCameraGuideMove(eng::Vec3 posTarget) {
    if (GuideCamProbe* probe = probeCamGuide.get()) probe->DoGuide(posTarget);
}

void GuideManager::Prepare4NewGuide() {
    _arrowTarget.reset();
    if (eng::GameObject* arrow = _objGuideArrow.get()) arrow->setActive(false);
    if (PlayerGuidePointer* p = _pointer.get()) {
        p->StopFollowing();
        p->gameObject().setActive(false);
    }
}

void GuideManager::UpdateCurrUIGuide() {
    GuideModel& guide = GuideModel::inst();
    MartModel& mart = MartModel::inst();
    // The hint shows while the upgrade step is unfinished, the building behind the button is
    // unlocked and a character upgrade can be paid for now. When one of these stops being true it
    // goes back to NONE. Running this on each update raises no stream of messages, as the setter
    // ignores an unchanged value.
    const bool show = !guide.HasGuideFinish(GuideId::GUIDE_UPGRADE) && mart.HasBuildingUnlock(mart.SHOW_UPGRADE_UI_BTN) &&
                      GameTool::HasUpgradeContent(MartUpgradeGroup::CHARACTER, true);
    guide.setCurrUIGuideId(show ? GuideId::GUIDE_UPGRADE : GuideId::NONE);
}

void GuideManager::onUpdate() { UpdateCurrUIGuide(); }

bool GuideManager::FlyCameraTo(eng::Transform& target, const calleeVoid& onStay, const calleeVoid& onBack) {
    eng::BehaviourTree* tree = _btGuide.get();
    if (!tree || !tree->hasVariable(DYNAMIC_TRANS)) return false;
    // Each handler takes itself away on its first call; the ids are shared with the lambdas.
    auto stayId = std::make_shared<int>(0);
    // registerEvent returns the id after the lambda has been built, so the lambda can't capture
    // the id by value; it reads it through the shared pointer when the event comes.
    auto backId = std::make_shared<int>(0);
    eng::Handle<eng::BehaviourTree> treeH(tree);
    *stayId = tree->registerEvent(EVENT_CAMERA_STAY, [treeH, stayId, onStay] {
        if (eng::BehaviourTree* t = treeH.get()) t->unregisterEvent(*stayId);
        onStay();
    });
    *backId = tree->registerEvent(EVENT_CAMERA_BACK, [treeH, backId, onBack] {
        if (eng::BehaviourTree* t = treeH.get()) t->unregisterEvent(*backId);
        onBack();
    });
    // Set last, so both handlers are already listening when the tree's camera branch can see the
    // target.
    tree->setVariable(DYNAMIC_TRANS, &target);
    return true;
}
