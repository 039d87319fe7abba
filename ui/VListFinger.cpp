/*
 * Moves a list by the swipe deltas it is given and may start a tween at the swipe's end that
 * carries the position on. While _onInertia is set, further moves are ignored. The list is held by
 * handle and looked up again at each tween step, so one that has gone away is skipped.
 */
#include "ui/VListFinger.h"

#include <cmath>

#include "platform/gui/list_view.h"
#include "platform/core/world.h"
#include "platform/tween/tweens.h"

void VListFinger::InitGesture(eng::gui::ListView* list) {
    _lstHost = list;
    _enable = true;
    if (!list) return;
    eng::gui::ScrollPane& pane = list->scrollPane();
    pane.snapToItem = false;
    pane.bouncebackEffect = true;
    pane.touchEffect = true;
    pane.inertiaDisabled = false;
}

// A speed of 400 gives c = 20 and a glide of -20 * 20 * 0.9 / 1.8 = -200; a speed of 2 gives 1.41,
// rounded to 1, and no glide. The minus sign matches OnSwipeMove, which subtracts deltaY.
float VListFinger::GlideDistance(float speedY) {
    // sqrt of the speed with its sign, rounded half to even.
    const float c = std::nearbyint(std::copysign(std::sqrt(std::fabs(speedY)), speedY));
    if (std::fabs(c) < 2) return 0;
    return -c * std::fabs(c) * scaleValue / gValue;
}

void VListFinger::OnTouchBegin() {
    _tEnd.kill();
    // Restored here as well as in the completion, so a glide cut short leaves neither setting
    // behind.
    _onInertia = false;
    if (auto* l = _lstHost.get()) l->scrollPane().touchEffect = true;
}

void VListFinger::OnSwipeMove(float deltaY) {
    auto* l = _lstHost.get();
    if (!_enable || _onInertia || !l) return;
    l->scrollPane().setPosY(l->scrollPane().posY() - deltaY);
}

void VListFinger::OnSwipeEnd(float speedX, float speedY) {
    auto* l = _lstHost.get();
    if (!_enable || !l) return;
    eng::gui::ScrollPane& pane = l->scrollPane();
    // Also true when the content is no taller than the view, so such a list does not glide.
    if (pane.posY() <= 0 || pane.posY() >= pane.contentHeight() - pane.viewHeight()) return;
    if (std::fabs(speedX) >= std::fabs(speedY)) return;
    const float d = GlideDistance(speedY);
    if (d == 0) return;
    pane.touchEffect = false;
    _onInertia = true;
    eng::Handle<eng::gui::ListView> host = _lstHost;
    const float from = pane.posY(), to = from + d;
    eng::World* world = eng::World::active();
    if (!world) return;
    _tEnd = eng::tweenValue(
                *world,
                [host] {
                    auto* list = host.get();
                    return list ? list->scrollPane().posY() : 0.0f;
                },
                [host](float v) {
                    if (auto* list = host.get()) list->scrollPane().setPosY(v);
                },
                to, scaleValue)
                .setEase(eng::Ease::OutCubic)
                .onComplete([this, host] {
                    _onInertia = false;
                    if (auto* list = host.get()) list->scrollPane().touchEffect = true;
                });
    (void)from;
}

void VListFinger::Dispose() {
    // The tween's completion captures this, so the tween has to be killed before the object goes.
    _tEnd.kill();
    _lstHost.reset();
    _enable = false;
}
