#pragma once
// Two touch helpers on a UI object: a quick-tap detector (a press and release within 0.3 s that
// moved less than 20 units on each axis) and a bounded drag that keeps the object inside a border.
#include <functional>

#include "platform/core/handle.h"
#include "platform/gui/geometry.h"

namespace eng::gui {
class Widget;
}

class AgileClickProxy {
public:
    static constexpr double IVT_CLICK = 0.3;
    static constexpr float MAX_RANGE = 20;
    // onClick gets the touch position in the object's space.
    AgileClickProxy(eng::gui::Widget* target, std::function<void(eng::Vec2)> onClick);
    ~AgileClickProxy() { Dispose(); }
    void Dispose();
    // The rule itself: whether a press at (t0, p0) released at (t1, p1) is a click.
    static bool IsClick(double t0, eng::Vec2 p0, double t1, eng::Vec2 p1);

private:
    double Now() const;
    eng::Handle<eng::gui::Widget> _objTgt;
    std::function<void(eng::Vec2)> _onClick;
    double _lastSecDown = -1;
    eng::Vec2 _lastPosDown{};
    int _down = 0, _up = 0;
};

class DragProxy {
public:
    // onDragged gets the object's new position.
    DragProxy(eng::gui::Widget* target, std::function<void(eng::Vec2)> onDragged);
    ~DragProxy() { Dispose(); }
    void Dispose();
    // The border the object is kept against; a zero rectangle lets it move freely.
    void UpdateDragBorder(eng::gui::Rect border) { _rectLocalBorder = border; }
    bool isDragging() const { return _isDragging; }
    // Where a move by `delta` takes the object, limited by the border (also for tests).
    eng::Vec2 Limit(eng::Vec2 position) const;

private:
    void OnDown(eng::Vec2 global);
    void OnMove(eng::Vec2 global);
    eng::Handle<eng::gui::Widget> _objTgt;
    std::function<void(eng::Vec2)> _onDragged;
    eng::gui::Rect _rectLocalBorder{};
    eng::Vec2 _lastPosDown{};
    bool _isDragging = false;
    int _down = 0, _move = 0, _up = 0;
};
