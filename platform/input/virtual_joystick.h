#pragma once
// The on-screen joystick. A drag starts the stick where the finger went down; the knob follows the
// finger up to `radius` pixels away, and the axes are that offset over the radius (x right, y up
// the screen). Without a drag, a scripted direction or the arrow/WASD keys drive it. Hidden, it
// reads centred and ignores input.
//
// The InputSystem updates it at the start of each frame, after the frame's events.
#include "platform/core/component.h"
#include "platform/math/math.h"

namespace eng {

class InputSystem;

class VirtualJoystick final : public Component {
public:
    // --- scene data
    float radius = 120.0f;    // pixels from the stick's origin to full deflection
    float deadZone = 0.0f;    // deflections below this fraction of the radius read as centred
    bool useKeyboard = true;  // arrows and WASD when no finger drives the stick
    bool startShown = true;

    float horizontal() const { return axes_.x; }
    float vertical() const { return axes_.y; }
    // (horizontal, vertical); its length is at most 1.
    Vec2 direction() const { return axes_; }

    // Shown, and the component active and enabled.
    bool isActive() const { return shown_ && isActiveAndEnabled(); }
    bool isShown() const { return shown_; }
    void show() { shown_ = true; }
    // Hides and releases.
    void hide();
    // Lets go now: the knob returns and the axes read 0. A finger still down, keys still held or a
    // scripted direction still set are then ignored until they start again (a new press, every
    // move key up, a new scripted direction).
    void release();

    // A finger drives the stick.
    bool isDragging() const { return dragging_; }
    // Where the current drag began, and where the knob is (pixels; for drawing).
    Vec2 origin() const { return origin_; }
    Vec2 knobPosition() const { return knob_; }

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

    // Called by the InputSystem.
    void updateFromInput(const InputSystem& input);

private:
    Vec2 axes_{};
    Vec2 origin_{}, knob_{};
    bool shown_ = true;
    bool dragging_ = false;
    bool ignoreKeys_ = false;
    bool ignoreOverride_ = false;
    unsigned ignoredOverrideSerial_ = 0;
};

}  // namespace eng
