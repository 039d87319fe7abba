/*
 * Drives a box's animator through one integer parameter and turns its clip-end events into
 * callbacks that the box's user sets beforehand. The state is also kept in a field, so the box can
 * still report it when the animator lacks the parameter.
 */
#include "mart/BoxControl.h"

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"

BoxControl* BoxControl::Of(eng::Transform& box) { return box.gameObject().getComponent<BoxControl>(); }

void BoxControl::onCreate() {
    if (!animator) animator = eng::Handle<eng::Animator>(gameObject().getComponentInChildren<eng::Animator>(true));
    stateHash = eng::Animator::stringToHash("state");
    boxPackage = eng::Handle<IPackage>(gameObject().getComponentInChildren<IPackage>(true));
    registerAnimationEvent("OnAppearFinish", [this] { OnAppearFinish(); });
    registerAnimationEvent("OnClosingFinish", [this] { OnClosingFinish(); });
    registerAnimationEvent("OnOpeningFinish", [this] { OnOpeningFinish(); });
}

void BoxControl::onDestroy() {
    // Emptying the callbacks lets go of whatever they captured, and an event that still arrives
    // finds nothing to run.
    onClosingEnd = calleeVoid();
    onOpeningEnd = calleeVoid();
    onAppearEnd = calleeVoid();
}

void BoxControl::Init() { ChangeState(initState); }

void BoxControl::ChangeState(MartBoxState boxState) {
    _state = boxState;
    eng::Animator* anim = animator.get();
    // _state is already stored here, so GetCurState has an answer when this write is skipped.
    if (anim && anim->hasParameter("state")) anim->setInteger(stateHash, static_cast<int>(boxState));
}

MartBoxState BoxControl::GetCurState() const {
    eng::Animator* anim = animator.get();
    if (anim && anim->hasParameter("state")) return static_cast<MartBoxState>(anim->getInteger(stateHash));
    return _state;
}

// Copies first: a callback may set the next one.
void BoxControl::OnAppearFinish() {
    if (calleeVoid cb = onAppearEnd) cb();
}

void BoxControl::OnClosingFinish() {
    if (calleeVoid cb = onClosingEnd) cb();
}

void BoxControl::OnOpeningFinish() {
    if (calleeVoid cb = onOpeningEnd) cb();
}
