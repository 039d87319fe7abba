/*
 * Plays a timeline of property changes on an owner widget and the children it finds by path.
 * play() resets the run, update() advances the clock, and both go through applyAt, which writes
 * the values due at a time and queues the labels of hooks it passes. runDueHooks calls the
 * handlers after applyAt has finished, so that they may stop or restart the transition. items_ and
 * runtime_ are parallel lists, with the state of the current run kept in the second.
 */
#include "platform/gui/transition.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/panel.h"

namespace eng::gui {

Transition::Transition(Panel* owner, std::string name) : owner_(owner), name_(std::move(name)) {}

// Each item gets its runtime entry at the same index; applyAt relies on the two lists having equal
// length.
void Transition::addItem(TransitionItem item) {
    items_.push_back(std::move(item));
    runtime_.emplace_back();
}

// The latest end among the items: 0 + 1 and 0.5 + 2 give 2.5. Without items it is 0.
float Transition::totalDuration() const {
    float t = 0;
    for (auto& i : items_) t = std::max(t, i.time + i.duration);
    return t;
}

// Starts from the beginning even if already playing, replacing the old callback without calling
// it. A times of 0 counts as 1; a negative one never reaches zero in update, so it repeats until
// stopped.
void Transition::play(std::function<void()> onComplete, int times, float delay) {
    onComplete_ = std::move(onComplete);
    timesLeft_ = times == 0 ? 1 : times;
    delay_ = std::max(0.0f, delay);
    elapsed_ = 0;
    playing_ = true;
    paused_ = false;
    for (auto& r : runtime_) r = {};
    dueHooks_.clear();
    // Without a delay the state at time 0 is written now and not one frame later.
    if (delay_ <= 0) {
        applyAt(0, false);
        runDueHooks();
    }
}

// Replaces the handler of a label; an empty fn just removes it.
void Transition::setHook(const std::string& label, std::function<void()> fn) {
    for (auto it = hooks_.begin(); it != hooks_.end(); ++it)
        if (it->first == label) {
            hooks_.erase(it);
            break;
        }
    if (fn) hooks_.emplace_back(label, std::move(fn));
}

void Transition::runDueHooks() {
    // A handler may play, stop or set hooks again: run from a copy of what was due.
    std::vector<std::string> due;
    due.swap(dueHooks_);
    for (const std::string& label : due) {
        // Works on a copy, because the handler may change hooks_ while it runs.
        std::function<void()> fn;
        for (auto& [l, f] : hooks_)
            if (l == label) fn = f;
        if (fn) fn();
    }
}

// Does nothing unless playing. With setToComplete the targets get their end values first.
void Transition::stop(bool setToComplete, bool processCallback) {
    if (!playing_) return;
    if (setToComplete) applyAt(totalDuration(), true);
    dueHooks_.clear();  // a stop jumps over its hooks
    playing_ = false;
    // Moved out and cleared before the call, so a callback that calls play() can set a new one
    // without losing it.
    auto fn = std::move(onComplete_);
    onComplete_ = nullptr;
    if (processCallback && fn) fn();
}

Widget* Transition::resolve(const std::string& target) const {
    if (target.empty()) return owner_;
    return owner_->childByPath(target);
}

namespace {
std::vector<float> readValue(Widget* w, TransitionProperty p) {
    switch (p) {
        case TransitionProperty::XY: return {w->x(), w->y()};
        case TransitionProperty::Size: return {w->width(), w->height()};
        case TransitionProperty::Scale: return {w->scale().x, w->scale().y};
        case TransitionProperty::Pivot: return {w->pivot().x, w->pivot().y};
        case TransitionProperty::Rotation: return {w->rotation()};
        case TransitionProperty::Alpha: return {w->alpha()};
        case TransitionProperty::Color: {
            Color c = w->color();
            return {c.r, c.g, c.b, c.a};
        }
        case TransitionProperty::Visible: return {w->visible() ? 1.0f : 0.0f};
        case TransitionProperty::Controller:
        case TransitionProperty::Hook: return {};
    }
    return {};
}

void writeValue(Widget* w, TransitionProperty p, const std::vector<float>& v) {
    // A short list repeats its last number: one value of 0.5 scales both axes by 0.5. An empty
    // list reads as 0.
    auto at = [&](std::size_t i) { return i < v.size() ? v[i] : (v.empty() ? 0.0f : v.back()); };
    switch (p) {
        case TransitionProperty::XY: w->setPosition(at(0), at(1)); break;
        case TransitionProperty::Size: w->setSize(at(0), at(1)); break;
        case TransitionProperty::Scale: w->setScale(at(0), at(1)); break;
        case TransitionProperty::Pivot: w->setPivot(at(0), at(1), w->pivotAsAnchor()); break;
        case TransitionProperty::Rotation: w->setRotation(at(0)); break;
        case TransitionProperty::Alpha: w->setAlpha(at(0)); break;
        case TransitionProperty::Color: w->setColor({at(0), at(1), at(2), v.size() > 3 ? v[3] : 1.0f}); break;
        case TransitionProperty::Visible: w->setVisible(at(0) > 0.5f); break;
        case TransitionProperty::Controller:
        case TransitionProperty::Hook: break;
    }
}
}  // namespace

void Transition::captureStart(TransitionItem& item, Runtime& rt, Widget* w) {
    rt.start = item.hasFrom ? item.from : readValue(w, item.property);
}

// Writes the items that have begun by t and are not done. finalStep also brings in the rest and
// puts them at their end values.
void Transition::applyAt(float t, bool finalStep) {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        TransitionItem& item = items_[i];
        Runtime& rt = runtime_[i];
        if (rt.done) continue;
        if (t < item.time && !finalStep) continue;
        if (item.property == TransitionProperty::Hook) {
            rt.done = true;
            dueHooks_.push_back(item.label);
            continue;
        }
        Widget* w = resolve(item.target);
        if (!w || w->disposed()) {
            rt.done = true;
            continue;
        }
        if (item.property == TransitionProperty::Controller) {
            if (auto* p = dynamic_cast<Panel*>(w))
                if (Controller* c = p->controller(item.controllerName)) c->setSelectedPage(item.page);
            rt.done = true;
            continue;
        }
        if (!rt.started) {
            rt.started = true;
            // Read when the item begins, so an item without a from value continues from wherever
            // earlier items left the widget.
            captureStart(item, rt, w);
        }
        if (item.duration <= 0 || t >= item.time + item.duration || finalStep) {
            writeValue(w, item.property, item.to);
            rt.done = true;
            continue;
        }
        float k = applyEase(item.ease, (t - item.time) / item.duration);
        std::vector<float> v(item.to.size());
        for (std::size_t j = 0; j < v.size(); ++j) {
            // A component missing from the start uses the target and so doesn't move. From 10 to
            // 30 with k at 0.25 gives 15.
            float a = j < rt.start.size() ? rt.start[j] : item.to[j];
            v[j] = a + (item.to[j] - a) * k;
        }
        writeValue(w, item.property, v);
    }
}

void Transition::update(float dt, float unscaledDt) {
    if (!playing_ || paused_) return;
    float step = (ignoreEngineTimeScale ? unscaledDt : dt) * timeScale;
    if (delay_ > 0) {
        delay_ -= step;
        if (delay_ > 0) return;
        // Time beyond the delay counts towards the play: with 0.1 left and a step of 0.25, the
        // timeline starts at 0.15.
        step = -delay_;
        delay_ = 0;
    }
    elapsed_ += step;
    float total = totalDuration();
    if (elapsed_ < total) {
        applyAt(elapsed_, false);
        runDueHooks();
        return;
    }
    // The final step makes sure a long frame can't skip items or hooks near the end.
    applyAt(total, true);
    runDueHooks();
    // A hook may have stopped or restarted the play.
    if (!playing_ || elapsed_ < total) return;
    if (timesLeft_ > 0) --timesLeft_;
    if (timesLeft_ == 0) {
        playing_ = false;
        auto fn = std::move(onComplete_);
        onComplete_ = nullptr;
        if (fn) fn();
        return;
    }
    // Next play: restart the timeline, carrying the overshoot.
    // Start values found on the first play are kept, so every play moves the same way.
    elapsed_ = total > 0 ? std::fmod(elapsed_ - total, total) : 0;
    // Clears done but not started, which is what keeps the captured start values.
    for (auto& r : runtime_) r.done = false;
    applyAt(elapsed_, false);
    runDueHooks();
}

}  // namespace eng::gui
