#pragma once
// A progress bar: value between min and max shown by a "bar" child (its width, or its fill
// amount when it is an image or loader with a fill method), "bar_v" (height) and an optional
// "title" text child.
#include "platform/gui/panel.h"
#include "platform/tween/tween_ref.h"

namespace eng::gui {

enum class ProgressTitle : std::uint8_t { Percent, ValueAndMax, Value, Max };

class ProgressBar : public Panel {
public:
    ProgressBar();

    double value() const { return value_; }
    void setValue(double v);
    double min() const { return min_; }
    void setMin(double v);
    double max() const { return max_; }
    void setMax(double v);
    // (value - min) / (max - min), clamped; 0 when max <= min.
    float ratio() const;
    ProgressTitle titleType = ProgressTitle::Percent;
    // Eases the value there (a tween of the stage's world; at once without one).
    TweenRef tweenValue(double to, float duration);

    void onConstruct() override;
    void onSizeChanged() override;

private:
    void update();
    double value_ = 50, min_ = 0, max_ = 100;
    float barMaxWidth_ = -1, barMaxHeight_ = -1;
};

}  // namespace eng::gui
