/*
 * Runs a scale tween and an alpha tween side by side on a component, with the completion callback
 * tied to the scale tween, which ends last or together with the alpha.
 */
#include "ui/UIFadeProxy.h"

#include "platform/gui/tweens.h"
#include "platform/gui/widget.h"

void UIFadeProxy::FadeIn(eng::gui::Widget& com, const calleeVoid& onDone) {
    com.setScale(0, 0);
    eng::gui::tweenScale(com, vecStand, 0.33f).setEase(eng::Ease::OutBack).onComplete([onDone] {
        if (onDone) onDone();
    });
    com.setAlpha(0);
    eng::gui::tweenAlpha(com, 1, 0.17f);
}

void UIFadeProxy::FadeOut(eng::gui::Widget& com, const calleeVoid& onDone) {
    eng::gui::tweenScale(com, {0, 0}, 0.33f).setEase(eng::Ease::InBack).onComplete([onDone] {
        if (onDone) onDone();
    });
    com.setAlpha(1);
    // Delay and duration add up to 0.33 s, so the alpha reaches zero together with the scale.
    eng::gui::tweenAlpha(com, 0, 0.2f).setDelay(0.13f);
}
