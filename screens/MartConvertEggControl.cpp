/*
 * Animates one egg at a time for the conversion window, by showing and hiding scene objects and
 * setting animator triggers. ConvertStart plays the crack and shows the frying egg, ExcuteSlide
 * tosses it, and ConvertEnd starts the finishing animation, whose end reaches OnConvertComplete
 * through the relay. Delayed steps are tweens targeted at this component and killed in onDestroy,
 * after which their callbacks no longer come.
 */
#include "screens/MartConvertEggControl.h"

#include <string>

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/tween/tweens.h"
#include "screens/ConvertAnimatorEventTriggers.h"

namespace {
void SetShown(const eng::Handle<eng::Transform>& t, bool on) {
    if (eng::Transform* p = t.get()) p->gameObject().setActive(on);
}
}  // namespace

void MartConvertEggControl::onCreate() {
    SetShown(friedEgg1, false);
    SetShown(friedEgg2, false);
    // Read once, before any toss has moved the egg. Later hops start from and return to this
    // point.
    if (eng::Transform* egg = friedEgg1.get()) _eggRestPosition = egg->localPosition();
    if (FriedEggAnimatorEventTrigger* relay = friedEggAnimatorEventTrigger.get())
        relay->onConvertComplete += calleeOf(this, &MartConvertEggControl::OnConvertComplete);
}

void MartConvertEggControl::onDestroy() {
    if (FriedEggAnimatorEventTrigger* relay = friedEggAnimatorEventTrigger.get())
        relay->onConvertComplete -= calleeOf(this, &MartConvertEggControl::OnConvertComplete);
    eng::killTweens(*this);
}

void MartConvertEggControl::ConvertStart(const calleeVoid& onComplete) {
    _nextConvertOperateAniIndex = 0;
    eng::Handle<MartConvertEggControl> self(this);
    // For EGG_BREAK_SECONDS only the breaking egg shows; then the frying egg replaces it and the
    // caller is told. The handle is tested in both steps because the table may be gone by then.
    eng::tweenSequence(world())
        .setTarget(eng::TweenTarget(this))
        .appendCallback([self] {
            if (MartConvertEggControl* c = self.get()) {
                SetShown(c->friedEgg1, false);
                SetShown(c->friedEgg2, false);
                SetShown(c->eggBreak, true);
            }
        })
        .appendInterval(EGG_BREAK_SECONDS)
        .appendCallback([self, onComplete] {
            MartConvertEggControl* c = self.get();
            if (!c) return;
            SetShown(c->friedEgg1, true);
            SetShown(c->eggBreak, false);
            // A toss from the egg before may have been cut short, so the new egg is put back at
            // rest.
            if (eng::Transform* egg = c->friedEgg1.get()) egg->setLocalPosition(c->_eggRestPosition);
            if (onComplete) onComplete();
        });
}

void MartConvertEggControl::ExcuteSlide() {
    // The index runs 0, 1, 0, so the triggers go "Work1", "Work2", "Work1". ConvertStart resets it
    // for each egg.
    if (eng::Animator* a = animator.get()) a->setTrigger("Work" + std::to_string(_nextConvertOperateAniIndex + 1));
    _nextConvertOperateAniIndex = (_nextConvertOperateAniIndex + 1) % 2;
    // The toss itself: the egg hops out of the pan and lands again.
    if (eng::Transform* egg = friedEgg1.get()) {
        // A new slide can come within the 0.26 seconds of a hop. The old hop is killed and the egg
        // put back, so hops neither compete nor add up in height. The target is the egg's object,
        // not this component, so the intro and finish sequences are not the ones aimed at.
        eng::killTweens(egg->gameObject());
        egg->setLocalPosition(_eggRestPosition);
        const eng::Vec3 up = _eggRestPosition + eng::Vec3{0, 0.35f, 0};
        eng::tweenSequence(world())
            .setTarget(eng::TweenTarget(&egg->gameObject()))
            .append(eng::tweenMoveLocal(*egg, up, 0.12f).setEase(eng::Ease::OutQuad))
            .append(eng::tweenMoveLocal(*egg, _eggRestPosition, 0.14f).setEase(eng::Ease::InQuad));
    }
}

void MartConvertEggControl::ConvertEnd(const calleeVoid& onComplete) {
    // Stored because the end is reported later, by the relay's event, and not by this call.
    _onConvertComplete = onComplete;
    eng::Animator* a = animator.get();
    FriedEggAnimatorEventTrigger* relay = friedEggAnimatorEventTrigger.get();
    if (!a || !relay) {
        // Without the pan's animation nothing would ever finish the egg: finish it now.
        eng::Log::error("@MartConvertEggControl \"" + gameObject().name() + "\" has no pan animator or relay");
        SetShown(dish, true);
        OnConvertComplete();
        return;
    }
    eng::Handle<MartConvertEggControl> self(this);
    eng::tweenSequence(world()).setTarget(eng::TweenTarget(this)).appendCallback([self] {
        MartConvertEggControl* c = self.get();
        if (!c) return;
        if (eng::Animator* an = c->animator.get()) an->setTrigger("ConvertComplete");
        SetShown(c->dish, true);
    });
}

void MartConvertEggControl::OnConvertComplete() {
    SetShown(friedEgg1, false);
    SetShown(friedEgg2, true);
    SetShown(dish, false);
    // Taken first: the callback may start the next egg, which stores a new one.
    calleeVoid done = std::move(_onConvertComplete);
    // Emptied explicitly, so a further event without a new ConvertEnd finds nothing to call.
    _onConvertComplete = calleeVoid();
    if (done) done();
}
