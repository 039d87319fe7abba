/*
 * Animates one conversion in three phases that the caller drives: ConvertStart resets the props
 * and plays the intro, ExcuteRotate poses them from an angle and a progress value, and ConvertEnd
 * drains the juice and shows the can. The two timed phases are tween sequences targeted at the
 * control; their callbacks reach it through a handle and do nothing once it is gone. The rest pose
 * recorded in onCreate is the base for later poses, so it has to be taken first. A part whose
 * handle is empty is skipped.
 */
#include "screens/MartConvertTomatoControl.h"

#include <algorithm>

#include "mart/GameTool.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/tween/tweens.h"

namespace {
void SetShown(const eng::Handle<eng::Transform>& t, bool on) {
    if (eng::Transform* p = t.get()) p->gameObject().setActive(on);
}
// Height above the rest position, in the parent's local space, from which the lumps drop in.
constexpr float kDropHeight = 1.2f;
}  // namespace

void MartConvertTomatoControl::onCreate() {
    if (eng::Transform* p = lumpsParent.get()) {
        p->gameObject().setActive(false);
        // Read before anything turns or moves the parent: ConvertStart and ExcuteRotate build on
        // these two values, so a later reading would take a displaced pose for the rest pose.
        lumpsParentEulerAnglesYStart = p->localEulerAngles().y;
        _lumpsRestPosition = p->localPosition();
    }
    if (eng::Transform* j = juice.get()) {
        j->gameObject().setActive(false);
        // The y scale is the fill level, 0 for empty and 1 for full; x and z keep the column's
        // width.
        j->setLocalScale({1, 0, 1});
    }
}

// The sequences and the drop tween name this control as their target, so one call reaches them
// all.
void MartConvertTomatoControl::onDestroy() { eng::killTweens(*this); }

// The reset happens in the sequence's first callback, not in this call itself. onComplete follows
// after INTRO_SECONDS and is not called if the control has gone by then.
void MartConvertTomatoControl::ConvertStart(const calleeVoid& onComplete) {
    eng::Handle<MartConvertTomatoControl> self(this);
    eng::tweenSequence(world())
        .setTarget(eng::TweenTarget(this))
        .appendCallback([self] {
            MartConvertTomatoControl* c = self.get();
            if (!c) return;
            if (eng::Transform* p = c->lumpsParent.get()) {
                // Hidden and shown again: the drop-in starts over.
                p->gameObject().setActive(false);
                p->gameObject().setActive(true);
                p->setLocalEulerAngles({0, c->lumpsParentEulerAnglesYStart, 0});
                p->setLocalPosition(c->_lumpsRestPosition + eng::Vec3{0, kDropHeight, 0});
                // Runs beside the sequence rather than as a step of it, so its 0.6 seconds fall
                // within the 1.433 of the intro. OutBack overshoots the rest position a little
                // before settling.
                eng::tweenMoveLocal(*p, c->_lumpsRestPosition, 0.6f).setEase(eng::Ease::OutBack).setTarget(eng::TweenTarget(c));
            }
            // A fresh batch of lumps for every can.
            for (auto& h : c->lumps)
                if (eng::Transform* l = h.get()) {
                    l->setLocalScale(eng::Vec3{1, 1, 1} * LUMP_SCALE);
                    // Only y is put back, since ExcuteRotate changes only y; x and z are the
                    // lump's own place in the heap.
                    eng::Vec3 lp = l->localPosition();
                    l->setLocalPosition({lp.x, 0, lp.z});
                }
            if (eng::Transform* j = c->juice.get()) {
                j->gameObject().setActive(false);
                j->setLocalScale({1, 0, 1});
            }
            if (eng::Animator* a = c->lumpsParentAnimator.get()) a->setEnabled(true);
        })
        .appendInterval(INTRO_SECONDS)
        .appendCallback([self, onComplete] {
            MartConvertTomatoControl* c = self.get();
            if (!c) return;
            // Switched off before onComplete, because a running animator could overwrite the pose
            // that ExcuteRotate sets from then on.
            if (eng::Animator* a = c->lumpsParentAnimator.get()) a->setEnabled(false);
            if (onComplete) onComplete();
        });
}

void MartConvertTomatoControl::ExcuteTouchBegin() {
    if (eng::Animator* a = handleAnimator.get()) a->setInteger("State", 1);
}

void MartConvertTomatoControl::ExcuteTouchEnd() {
    if (eng::Animator* a = handleAnimator.get()) a->setInteger("State", 0);
}

// The pose is computed afresh from the two arguments and nothing is added up between calls, so
// repeating a call gives the same pose. At angle 0 the handle sits at x = HANDLE_RADIUS, and it
// circles the y axis from there.
void MartConvertTomatoControl::ExcuteRotate(float angle, float convertProgress) {
    if (eng::Transform* h = handle.get())
        h->setLocalPosition(eng::Quat::angleAxis(angle, eng::Vec3::up()) * eng::Vec3{HANDLE_RADIUS, 0, 0});
    if (eng::Transform* j = juice.get()) {
        // Only ever switches the juice on; hiding it again is left to ConvertStart and ConvertEnd.
        if (convertProgress > 0) j->gameObject().setActive(true);
        j->setLocalScale({1, convertProgress, 1});
    }
    if (eng::Transform* p = lumpsParent.get()) p->setLocalEulerAngles({0, lumpsParentEulerAnglesYStart + angle, 0});
    const int n = static_cast<int>(lumps.size());
    for (int k = 1; k <= n; ++k) {
        eng::Transform* l = lumps[static_cast<std::size_t>(k - 1)].get();
        if (!l) continue;
        // Lump k of n is gone once progress reaches k / n, so they vanish in list order. With four
        // lumps at progress 0.25, the first has scale 0, the second (1 - 0.5) * 0.777 = 0.3885 and
        // the fourth 0.75 * 0.777, about 0.583. The min keeps a finished lump at 0 instead of
        // letting its scale turn negative.
        const float share = static_cast<float>(k) / static_cast<float>(n);
        const float s = (1.0f - std::min(convertProgress / share, 1.0f)) * LUMP_SCALE;
        l->setLocalScale({s, s, s});
        const eng::Vec3 lp = l->localPosition();
        // The height is replaced, not increased, and is the same for each lump: 0.15 at half
        // progress, LUMP_RISE at the end.
        l->setLocalPosition({lp.x, convertProgress * LUMP_RISE, lp.z});
    }
    GameTool::Vibrate(1);
}

// The steps take 1.334 + 0.333 = 1.667 seconds before onComplete is called.
void MartConvertTomatoControl::ConvertEnd(const calleeVoid& onComplete) {
    eng::Handle<MartConvertTomatoControl> self(this);
    eng::SequenceRef seq = eng::tweenSequence(world());
    seq.setTarget(eng::TweenTarget(this));
    seq.appendCallback([self] {
        MartConvertTomatoControl* c = self.get();
        if (!c) return;
        if (eng::Transform* h = c->handle.get()) h->setLocalPosition({0, 0, 0});
        if (eng::Animator* a = c->machineAnimator.get()) a->setTrigger("ConvertEnd");
        SetShown(c->lumpsParent, false);
        SetShown(c->cannedTomato, true);
    });
    // Without a juice column an equal wait takes the tween's place, so the can stays up just as
    // long.
    if (eng::Transform* j = juice.get()) seq.append(eng::tweenScale(*j, eng::Vec3{1, 0, 1}, JUICE_DRAIN_SECONDS));
    else seq.appendInterval(JUICE_DRAIN_SECONDS);
    seq.appendCallback([self] {
        if (MartConvertTomatoControl* c = self.get()) SetShown(c->juice, false);
    });
    seq.appendInterval(CAN_SHOW_SECONDS);
    seq.appendCallback([self, onComplete] {
        MartConvertTomatoControl* c = self.get();
        if (!c) return;
        // The can is hidden before onComplete, so a caller that starts the next conversion there
        // finds it already put away.
        SetShown(c->cannedTomato, false);
        if (onComplete) onComplete();
    });
}
