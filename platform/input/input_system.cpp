/*
 * Turns queued device and script events into one input state per frame. The calls for pointers,
 * keys and text only append to queue_; onInput() clears the last frame's edges and delta, lets the
 * script add its due events, applies the queue in order, closes the frame with the router and
 * lastly updates the joysticks. In apply() the UI router gets first claim on pointers and a
 * focused text field on typed keys; what they leave changes the held, pressed and released state.
 */
#include "platform/input/input_system.h"

#include <algorithm>
#include <cmath>

#include "platform/input/virtual_joystick.h"
#include "platform/log/log.h"

namespace eng {

void InputSystem::pushPointerDown(Vec2 position, int pointerId) {
    queue_.push_back({Event::Kind::PointerDown, position, pointerId});
}

void InputSystem::pushPointerMove(Vec2 position, int pointerId) {
    queue_.push_back({Event::Kind::PointerMove, position, pointerId});
}

void InputSystem::pushPointerUp(Vec2 position, int pointerId) {
    queue_.push_back({Event::Kind::PointerUp, position, pointerId});
}

void InputSystem::setKey(Key key, bool down) {
    // Count is not a key; it is refused before it could reach the key arrays as an index.
    if (key == Key::Count) return;
    Event e{Event::Kind::Key};
    e.key = key;
    e.down = down;
    queue_.push_back(e);
}

void InputSystem::pushText(std::string utf8) {
    Event e{Event::Kind::Text};
    e.text = std::move(utf8);
    queue_.push_back(std::move(e));
}

// Keys a focused text field keeps from the game. Escape and F1 still reach the game while text is
// being typed.
bool InputSystem::typingKey(Key k) { return k != Key::Escape && k != Key::F1 && k != Key::Count; }

// Queued like the rest, so events pushed earlier are applied first and later ones start from a
// released state.
void InputSystem::releaseAll() { queue_.push_back({Event::Kind::ReleaseAll}); }

void InputSystem::setScreenSize(float width, float height) {
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) {
        Log::warning("input: ignored a screen size that is not positive");
        return;
    }
    screen_ = {width, height};
}

void InputSystem::setStickOverride(Vec2 direction) {
    stickOverride_ = direction;
    ++stickSerial_;
}

void InputSystem::clearStickOverride() { stickOverride_.reset(); }

void InputSystem::play(const InputScript& script, ScriptClock clock) {
    // Runs even when the new script holds an error: the old one ends either way.
    stopScript();
    if (!script.ok()) return;  // its error is already logged
    script_ = Playback{script, 0, clockNow(clock), clock, std::nullopt};
}

void InputSystem::stopScript() {
    // The override is cleared only while a script's hold is open; with none open, one set from
    // elsewhere stays.
    if (script_ && script_->stickUntil) clearStickOverride();
    script_.reset();
}

double InputSystem::clockNow(ScriptClock clock) const {
    return clock == ScriptClock::Scaled ? world_.time().time : world_.time().unscaledTime;
}

SlideState InputSystem::slide() const { return {held_, pressed_, released_, position_, delta_, screen_.x}; }

void InputSystem::addJoystick(VirtualJoystick* stick) {
    Handle<VirtualJoystick> h(stick);
    if (std::find(sticks_.begin(), sticks_.end(), h) == sticks_.end()) sticks_.push_back(h);
}

void InputSystem::removeJoystick(VirtualJoystick* stick) {
    std::erase_if(sticks_, [stick](const Handle<VirtualJoystick>& h) { return !h.alive() || h.get() == stick; });
}

std::vector<VirtualJoystick*> InputSystem::joysticks() const {
    std::vector<VirtualJoystick*> out;
    for (const auto& h : sticks_)
        if (VirtualJoystick* s = h.get()) out.push_back(s);
    return out;
}

void InputSystem::runScript() {
    if (!script_) return;
    Playback& p = *script_;
    const double now = clockNow(p.clock) - p.start;
    const auto& events = p.script.events();
    // A slow frame plays every event that has come due. The 1e-9 absorbs rounding in the clock:
    // ten added steps of 0.1 give 0.9999999999999999, which still fires an event at t = 1.
    while (p.next < events.size() && events[p.next].t <= now + 1e-9) {
        const InputScriptEvent& ev = events[p.next++];
        switch (ev.type) {
            case InputScriptEvent::Type::Joystick:
                setStickOverride(ev.dir);
                // Without "until" the hold is endless, so the script stays active after its last
                // event until stopScript() or a new play().
                p.stickUntil = ev.until ? *ev.until : INFINITY;
                break;
            case InputScriptEvent::Type::PointerDown: pushPointerDown(ev.pos); break;
            case InputScriptEvent::Type::PointerMove: pushPointerMove(ev.pos); break;
            case InputScriptEvent::Type::PointerUp: pushPointerUp(ev.pos); break;
            case InputScriptEvent::Type::Tap: {
                std::optional<Vec2> at = tapResolver_ ? tapResolver_(ev.target) : std::nullopt;
                if (!at) {
                    Log::warning("input script: no shown UI object at \"" + ev.target + "\"; the tap is skipped");
                    break;
                }
                // Both go into the same queue, so pressed_ and released_ can both be true in one
                // frame with held_ already false.
                pushPointerDown(*at);
                pushPointerUp(*at);
                break;
            }
            case InputScriptEvent::Type::Key:
                if (ev.action != KeyAction::Up) setKey(ev.key, true);
                if (ev.action != KeyAction::Down) setKey(ev.key, false);
                break;
            case InputScriptEvent::Type::Text: {
                // A tap on the field gives it focus, as a finger would; then the text is typed.
                std::optional<Vec2> at = tapResolver_ ? tapResolver_(ev.target) : std::nullopt;
                if (!at) {
                    Log::warning("input script: no shown UI object at \"" + ev.target + "\"; the text is not typed");
                    break;
                }
                pushPointerDown(*at);
                pushPointerUp(*at);
                pushText(ev.text);
                break;
            }
        }
    }
    // Checked after the loop, so a joystick event due this frame has already replaced the earlier
    // end: a hold until 3 followed by another from 3 passes over without a gap.
    if (p.stickUntil && now >= *p.stickUntil - 1e-9) {
        clearStickOverride();
        p.stickUntil.reset();
    }
    if (p.next >= events.size() && !p.stickUntil) script_.reset();
}

void InputSystem::apply(const Event& e) {
    if (router_ && (e.kind == Event::Kind::PointerDown || e.kind == Event::Kind::PointerMove ||
                    e.kind == Event::Kind::PointerUp)) {
        // Looks for a pointer the router claimed on its down; the router keeps it until its up or
        // a release of everything, and the game's pointer state sees none of it.
        auto routed = std::find(routedPointers_.begin(), routedPointers_.end(), e.pointerId);
        bool taken = routed != routedPointers_.end();
        switch (e.kind) {
            case Event::Kind::PointerDown:
                // A second finger while the game's pointer is down belongs to neither.
                if (taken || (held_ && e.pointerId != primaryId_)) return;
                if (router_->routePointerDown(e.position, e.pointerId)) {
                    routedPointers_.push_back(e.pointerId);
                    return;
                }
                break;
            case Event::Kind::PointerMove:
                // The router also hears of moves and ups it does not own, with taken false.
                router_->routePointerMove(e.position, e.pointerId, taken);
                if (taken) return;
                break;
            default:
                router_->routePointerUp(e.position, e.pointerId, taken);
                if (taken) {
                    routedPointers_.erase(routed);
                    return;
                }
                break;
        }
    }
    switch (e.kind) {
        case Event::Kind::PointerDown:
            if (held_ && e.pointerId != primaryId_) break;  // a second finger
            // A down while already down (its up was lost) starts a new press.
            held_ = true;
            pressed_ = true;
            primaryId_ = e.pointerId;
            position_ = pressPosition_ = e.position;
            break;
        case Event::Kind::PointerMove:
            if (held_ && e.pointerId != primaryId_) break;
            // Adds up the frame's moves: 100 to 110 to 125 gives 25. With no pointer down only the
            // position follows.
            if (held_) delta_ += e.position - position_;
            position_ = e.position;
            break;
        case Event::Kind::PointerUp:
            if (!held_ || e.pointerId != primaryId_) break;
            delta_ += e.position - position_;
            position_ = e.position;
            held_ = false;
            released_ = true;
            primaryId_ = -1;
            break;
        case Event::Kind::Key: {
            int i = index(e.key);
            // Only downs are taken. An up passes on, so a key the game saw go down can still be
            // released.
            if (e.down && typingKey(e.key) && textFocused()) {
                // The field's key, repeats included; the game never sees it go down.
                if (e.key == Key::Backspace) textRouter_->routeBackspace();
                else if (e.key == Key::Enter) textRouter_->routeSubmit();
                break;
            }
            // Edges come from a change of state, so a repeated down of a held key raises none; a
            // down and up in one frame raise both.
            if (e.down && !keys_[i]) keysDown_[i] = true;
            if (!e.down && keys_[i]) keysUp_[i] = true;
            keys_[i] = e.down;
            break;
        }
        case Event::Kind::Text:
            if (textFocused()) textRouter_->routeText(e.text);
            else Log::warning("input: typed text with no text field in focus is dropped");
            break;
        case Event::Kind::ReleaseAll:
            if (router_)
                for (int id : routedPointers_) router_->routePointerCancel(id);
            routedPointers_.clear();
            if (held_) {
                held_ = false;
                released_ = true;
                primaryId_ = -1;
            }
            for (int i = 0; i < kKeyCount; ++i) {
                if (keys_[i]) keysUp_[i] = true;
                keys_[i] = false;
            }
            break;
    }
}

void InputSystem::onInput() {
    pressed_ = released_ = false;
    delta_ = {};
    keysDown_.fill(false);
    keysUp_.fill(false);

    runScript();
    // Moved out first: a listener may feed more events, which then wait for the next frame.
    std::vector<Event> events = std::move(queue_);
    // A moved-from vector has no guaranteed contents, so it is emptied explicitly.
    queue_.clear();
    for (const Event& e : events) apply(e);
    if (router_) router_->routeFrameEnd();
    if (textFocused()) {
        // A key held when a field took focus stops steering now.
        for (int i = 0; i < kKeyCount; ++i)
            if (keys_[i] && typingKey(static_cast<Key>(i))) {
                keys_[i] = false;
                keysUp_[i] = true;
            }
    }

    // Updated last and from a copy: the sticks read the finished state, and one that registers or
    // removes itself meanwhile cannot upset the loop.
    std::vector<Handle<VirtualJoystick>> sticks = sticks_;
    for (auto& h : sticks)
        if (VirtualJoystick* s = h.get(); s && s->isActiveAndEnabled()) s->updateFromInput(*this);
}

}  // namespace eng
