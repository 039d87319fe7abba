/*
 * Turns the pointer, a scripted direction or the move keys into one axes vector per frame.
 * updateFromInput takes the first source that applies, in that order, so a drag overrides the
 * other two. release zeroes the axes at once and notes which inputs are still active, and later
 * updates skip those until they start afresh. Enabling registers the stick with the InputSystem;
 * disabling releases it, then unregisters it.
 */
#include "platform/input/virtual_joystick.h"

#include "platform/core/world.h"
#include "platform/input/input_system.h"

namespace eng {

namespace {
Vec2 keyDirection(const InputSystem& in) {
    auto on = [&](Key a, Key b) { return in.key(a) || in.key(b); };
    // Opposite keys cancel to 0. Two perpendicular keys give a length of about 1.41, which the
    // caller clamps to 1.
    Vec2 d{(on(Key::Right, Key::D) ? 1.0f : 0.0f) - (on(Key::Left, Key::A) ? 1.0f : 0.0f),
           (on(Key::Up, Key::W) ? 1.0f : 0.0f) - (on(Key::Down, Key::S) ? 1.0f : 0.0f)};
    return d;
}

bool anyMoveKey(const InputSystem& in) {
    for (Key k : {Key::Left, Key::Right, Key::Up, Key::Down, Key::W, Key::A, Key::S, Key::D})
        if (in.key(k)) return true;
    return false;
}

Vec2 clampLength(Vec2 v, float max) {
    float len = v.length();
    return len > max && len > 0 ? v * (max / len) : v;
}
}  // namespace

void VirtualJoystick::onCreate() {
    shown_ = startShown;
    world().ensureSystem<InputSystem>();
}

void VirtualJoystick::onEnable() { world().ensureSystem<InputSystem>().addJoystick(this); }

void VirtualJoystick::onDisable() {
    release();
    if (auto* in = world().system<InputSystem>()) in->removeJoystick(this);
}

void VirtualJoystick::hide() {
    shown_ = false;
    release();
}

void VirtualJoystick::release() {
    axes_ = {};
    dragging_ = false;
    knob_ = origin_;
    if (auto* in = world().system<InputSystem>()) {
        ignoreKeys_ = anyMoveKey(*in);
        if (in->stickOverride()) {
            ignoreOverride_ = true;
            ignoredOverrideSerial_ = in->stickOverrideSerial();
        }
    }
}

void VirtualJoystick::updateFromInput(const InputSystem& in) {
    if (!shown_) {
        axes_ = {};
        dragging_ = false;
        return;
    }
    // A drag begins only with a press, so a finger that was let go of stays ignored.
    if (in.pointerPressed()) {
        dragging_ = true;
        // The press position, not the current one: a finger that goes down and moves 30 pixels
        // within one frame already deflects the stick by 30.
        origin_ = in.pointerPressPosition();
    }
    // A press and release within one frame ends the drag here, before it can move the axes.
    if (dragging_ && !in.pointerHeld()) dragging_ = false;
    if (!anyMoveKey(in)) ignoreKeys_ = false;
    if (ignoreOverride_ && (!in.stickOverride() || in.stickOverrideSerial() != ignoredOverrideSerial_))
        ignoreOverride_ = false;

    Vec2 a{};
    float r = radius > 0 ? radius : 1.0f;
    if (dragging_) {
        Vec2 offset = clampLength(in.pointerPosition() - origin_, r);
        knob_ = origin_ + offset;
        // With a radius of 120, a finger 60 pixels above the origin gives (0, 0.5), and one 180
        // pixels to the right is clamped to (1, 0).
        a = {offset.x / r, -offset.y / r};  // screen y grows downward
    } else {
        knob_ = origin_;
        if (in.stickOverride() && !ignoreOverride_) a = clampLength(*in.stickOverride(), 1.0f);
        else if (useKeyboard && !ignoreKeys_) a = clampLength(keyDirection(in), 1.0f);
    }
    if (a.length() < deadZone) a = {};
    axes_ = a;
}

}  // namespace eng
