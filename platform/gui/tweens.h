#pragma once
// Tweens of a widget's alpha, scale and position through the engine's tween library (on the
// widget's stage's world); each tween is addressed by the widget and stops when it is freed.
// Without a world they set the end value at once and return an empty handle.
#include "platform/gui/widget.h"
#include "platform/tween/tween_ref.h"

namespace eng::gui {

TweenRef tweenAlpha(Widget& w, float to, float duration);
TweenRef tweenScale(Widget& w, Vec2 to, float duration);
TweenRef tweenPosition(Widget& w, Vec2 to, float duration);
// Kills the widget's tweens (completing them first when asked).
int killTweens(Widget& w, bool complete = false);

}  // namespace eng::gui
