#pragma once
// A touch-drag scroller for vertical lists: the pane follows the finger, and a quick swipe glides on
// by a distance that grows with the square root of the swipe's speed.
#include "platform/core/handle.h"
#include "platform/tween/tween_ref.h"

namespace eng::gui {
class ListView;
}

class VListFinger {
public:
    static constexpr float PickInsti = 4.0f;
    static constexpr float PickInstiRatio = 0.46631f;
    static constexpr float gValue = 1.8f;
    static constexpr float scaleValue = 0.9f;

    void InitGesture(eng::gui::ListView* list);
    void Enable(bool on) { _enable = on; }
    void Dispose();
    ~VListFinger() { Dispose(); }

    // The glide of a swipe of vertical speed `speedY` (units a second): none (0) when too slow.
    static float GlideDistance(float speedY);
    // The swipe's end with its speeds: glides unless at an end or mostly sideways.
    void OnSwipeEnd(float speedX, float speedY);
    void OnTouchBegin();
    void OnSwipeMove(float deltaY);
    bool gliding() const { return _onInertia; }

private:
    eng::Handle<eng::gui::ListView> _lstHost;
    eng::TweenRef _tEnd;
    bool _enable = false;
    bool _onInertia = false;
};
