/*
 * Turns a value within a range into the size or fill of the bar children and the text of the
 * title. Each setter stores its number and then refreshes all three parts through one update.
 * Sizes are scaled from the full extents measured at construction, so the children must be in
 * place by then.
 */
#include "platform/gui/progress_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/world.h"
#include "platform/gui/image.h"
#include "platform/gui/loader.h"
#include "platform/gui/stage.h"
#include "platform/tween/tween_system.h"

namespace eng::gui {

ProgressBar::ProgressBar() { kind_ = WidgetKind::ProgressBar; }

// NaN and infinity are dropped, leaving the old value. Values outside the range are kept as given;
// only the ratio is clamped.
void ProgressBar::setValue(double v) {
    if (!std::isfinite(v)) return;
    value_ = v;
    update();
}
void ProgressBar::setMin(double v) {
    if (!std::isfinite(v)) return;
    min_ = v;
    update();
}
void ProgressBar::setMax(double v) {
    if (!std::isfinite(v)) return;
    max_ = v;
    update();
}

float ProgressBar::ratio() const {
    if (!(max_ > min_)) return 0;
    return static_cast<float>(std::clamp((value_ - min_) / (max_ - min_), 0.0, 1.0));
}

TweenRef ProgressBar::tweenValue(double to, float duration) {
    World* w = stage() ? stage()->world() : nullptr;
    if (!w || duration <= 0) {
        setValue(to);
        return {};
    }
    // The tween may outlive the bar, so its callbacks hold a handle: once the bar is gone, reading
    // gives 0 and writing does nothing.
    Handle<ProgressBar> self(this);
    TweenRef t = w->ensureSystem<TweenSystem>().value(
        [self] { return self ? static_cast<float>(self->value()) : 0.0f; },
        [self](float v) {
            if (self) self->setValue(v);
        },
        static_cast<float>(to), duration);
    t.setTarget(TweenTarget(static_cast<const EngineObject*>(this)));
    return t;
}

void ProgressBar::onConstruct() {
    Panel::onConstruct();
    // Measured before the first update, which shrinks the bar. Until then the extent is -1 and
    // update leaves the size alone.
    if (Widget* bar = child("bar")) barMaxWidth_ = bar->width();
    if (Widget* bar = child("bar_v")) barMaxHeight_ = bar->height();
    update();
}

void ProgressBar::onSizeChanged() {
    Panel::onSizeChanged();
    // Bars that follow the bar's width through relations keep their full size in step.
    if (Widget* bar = child("bar"); bar && barMaxWidth_ >= 0 && !dynamic_cast<Image*>(bar) && !dynamic_cast<Loader*>(bar))
        barMaxWidth_ = std::max(barMaxWidth_, bar->width());
}

// Changing the title type alone doesn't redraw the text; it shows at the next update.
void ProgressBar::update() {
    float r = ratio();
    if (Widget* bar = child("bar")) {
        if (auto* img = dynamic_cast<Image*>(bar); img && img->fill().method != FillMethod::None) img->setFillAmount(r);
        else if (auto* ld = dynamic_cast<Loader*>(bar); ld && ld->fill().method != FillMethod::None) ld->setFillAmount(r);
        else if (barMaxWidth_ >= 0) bar->setSize(barMaxWidth_ * r, bar->height());
    }
    if (Widget* bar = child("bar_v")) {
        if (auto* img = dynamic_cast<Image*>(bar); img && img->fill().method != FillMethod::None) img->setFillAmount(r);
        else if (barMaxHeight_ >= 0) bar->setSize(bar->width(), barMaxHeight_ * r);
    }
    if (Widget* title = child("title")) {
        char buf[64];
        switch (titleType) {
            // Rounds down, so 0.999 reads 99%. The small addition rescues a product that falls
            // less than 1e-6 short of a whole number.
            case ProgressTitle::Percent: std::snprintf(buf, sizeof buf, "%d%%", static_cast<int>(std::floor(r * 100 + 1e-6))); break;
            case ProgressTitle::ValueAndMax:
                // Shows the unclamped value rounded to the nearest whole number, so 120 of 100
                // reads "120/100" beside a full bar.
                std::snprintf(buf, sizeof buf, "%lld/%lld", static_cast<long long>(std::llround(value_)), static_cast<long long>(std::llround(max_)));
                break;
            case ProgressTitle::Value: std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(std::llround(value_))); break;
            case ProgressTitle::Max: std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(std::llround(max_))); break;
        }
        title->setText(buf);
    }
}

}  // namespace eng::gui
