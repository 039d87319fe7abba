/*
 * Turns raw touch events on a widget into clicks and drags. Each proxy subscribes in its
 * constructor and holds its target through a handle, so a widget that has gone is simply skipped.
 * The listeners capture the proxy's own address: it must not move while subscribed, and Dispose
 * takes them off again.
 */
#include "ui/TouchProxies.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/gui/label.h"
#include "platform/gui/stage.h"

namespace {
// A value brought into [a, b] whichever way round the bounds come (an object smaller than its border
// gives a lower bound above the upper one).
float ClampBetween(float v, float a, float b) { return std::clamp(v, std::min(a, b), std::max(a, b)); }
}  // namespace

AgileClickProxy::AgileClickProxy(eng::gui::Widget* target, std::function<void(eng::Vec2)> onClick)
    : _objTgt(target), _onClick(std::move(onClick)) {
    if (!target) return;
    _down = target->on(eng::gui::PointerEventType::TouchBegin, [this](eng::gui::PointerEvent& e) {
        _lastPosDown = e.position;
        _lastSecDown = Now();
    });
    _up = target->on(eng::gui::PointerEventType::TouchEnd, [this](eng::gui::PointerEvent& e) {
        eng::gui::Widget* w = _objTgt.get();
        if (!w || _lastSecDown < 0 || !IsClick(_lastSecDown, _lastPosDown, Now(), e.position)) return;
        // The callback receives the release point in the widget's own space, not the screen
        // position.
        if (_onClick) _onClick(w->globalToLocal(e.position));
    });
}

// With no active world both press and release read 0, so only the distance decides whether it was
// a click.
double AgileClickProxy::Now() const {
    eng::World* world = eng::World::active();
    return world ? world->time().time : 0.0;
}

// The range is tested per axis, so the allowed area is a square around the press; the time limit
// itself still counts as a click.
bool AgileClickProxy::IsClick(double t0, eng::Vec2 p0, double t1, eng::Vec2 p1) {
    return t1 - t0 <= IVT_CLICK && std::fabs(p1.x - p0.x) < MAX_RANGE && std::fabs(p1.y - p0.y) < MAX_RANGE;
}

void AgileClickProxy::Dispose() {
    if (eng::gui::Widget* w = _objTgt.get()) {
        w->off(_down);
        w->off(_up);
    }
    _objTgt.reset();
    _onClick = nullptr;
}

DragProxy::DragProxy(eng::gui::Widget* target, std::function<void(eng::Vec2)> onDragged)
    : _objTgt(target), _onDragged(std::move(onDragged)) {
    if (!target) return;
    _down = target->on(eng::gui::PointerEventType::TouchBegin, [this](eng::gui::PointerEvent& e) { OnDown(e.position); });
    _move = target->on(eng::gui::PointerEventType::TouchMove, [this](eng::gui::PointerEvent& e) { OnMove(e.position); });
    _up = target->on(eng::gui::PointerEventType::TouchEnd, [this](eng::gui::PointerEvent&) { _isDragging = false; });
}

void DragProxy::OnDown(eng::Vec2 global) {
    eng::gui::Widget* w = _objTgt.get();
    if (!w || !w->touchable()) return;
    _lastPosDown = global;
    _isDragging = true;
    // Capturing keeps moves coming to this widget when the pointer slips off it.
    if (eng::gui::Stage* s = w->stage()) s->capturePointer(w);
}

void DragProxy::OnMove(eng::Vec2 global) {
    eng::gui::Widget* w = _objTgt.get();
    if (!w || !w->touchable() || !_isDragging) return;
    const eng::Vec2 delta = global - _lastPosDown;
    // Steps shorter than 0.00001 are skipped without updating _lastPosDown, so tiny moves add up
    // instead of being lost.
    if (delta.x * delta.x + delta.y * delta.y < 1e-10f) return;
    _lastPosDown = global;
    const eng::Vec2 to = Limit(w->position() + delta);
    w->setPosition(to);
    if (_onDragged) _onDragged(to);
}

eng::Vec2 DragProxy::Limit(eng::Vec2 p) const {
    const eng::gui::Rect& b = _rectLocalBorder;
    const eng::gui::Widget* w = _objTgt.get();
    // An all-zero border means no limit.
    if (!w || (b.x == 0 && b.y == 0 && b.width == 0 && b.height == 0)) return p;
    const eng::Vec2 pv = w->pivot(), sc = w->scale();
    // Scaling about the pivot shifts the visible left edge, and this offset makes up for it. A 40
    // wide widget at scale 2 with pivot 0.5, in a border from 0 to 100, gets fixed.x 20 and
    // actualW 80, so x may run from 20 to 40 and the visible edges stay within 0 and 100.
    const eng::gui::Rect fixed{b.x + pv.x * w->width() * (sc.x - 1), b.y + pv.y * w->height() * (sc.y - 1), b.width, b.height};
    const float actualW = w->width() * sc.x, actualH = w->height() * sc.y;
    return {ClampBetween(p.x, fixed.x + fixed.width - actualW, fixed.x),
            ClampBetween(p.y, fixed.y + fixed.height - actualH, fixed.y)};
}

void DragProxy::Dispose() {
    if (eng::gui::Widget* w = _objTgt.get()) {
        w->off(_down);
        w->off(_move);
        w->off(_up);
    }
    _objTgt.reset();
    _onDragged = nullptr;
}
