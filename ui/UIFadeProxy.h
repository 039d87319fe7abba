#pragma once
// Scale-and-fade show and hide effects of a UI component.
#include "foundation/delegate_def.h"
#include "platform/math/math.h"

namespace eng::gui {
class Widget;
}

class UIFadeProxy {
public:
    static inline const eng::Vec2 vecStand{1, 1};
    // Scale 0 -> 1 in 0.33 s (back out), then onDone; alpha 0 -> 1 in 0.17 s.
    static void FadeIn(eng::gui::Widget& com, const calleeVoid& onDone);
    // Scale -> 0 in 0.33 s (back in), then onDone; alpha 1 -> 0 in 0.2 s after 0.13 s.
    static void FadeOut(eng::gui::Widget& com, const calleeVoid& onDone);
};
