/*
 * Boils each frame's slide and arrow keys down to one PlayerState; a slide past the threshold wins
 * over the keys.
 */
#include "runner/InputControl.h"

#include <cmath>

#include "platform/core/world.h"
#include "platform/input/input_system.h"

PlayerState InputControl::ReadState() {
    eng::InputSystem* input = world().system<eng::InputSystem>();
    if (!input) return PlayerState::NONE;
    const eng::SlideState s = input->slide();
    float dx = 0;
    if (bUseMouse) {
        if (s.pressed) {
            touchBegin = true;
            _lastPos = s.position;
        }
        // On the press frame _lastPos was just set, so dx is 0 and the first touch cannot jump.
        if (touchBegin) {
            dx = s.position.x - _lastPos.x;
            _lastPos = s.position;
        }
        // Cleared after dx is taken, so the last movement before release still counts through the
        // dx test below.
        if (s.released || !s.held) touchBegin = false;
    } else {
        if (touchBegin && !s.held) touchBegin = false;
        else if (!touchBegin && s.held) {
            touchBegin = true;
            _lastPos = s.position;
        }
        if (touchBegin) dx = s.delta.x;
    }
    const float w = s.screenWidth > 0 ? s.screenWidth : input->screenSize().x;
    if (touchBegin || dx != 0) {
        // The threshold grows with the screen: at a SLIDE_FILT_VALUE of 0.01, a width of 720 needs
        // more than 7.2 in one frame.
        if (std::fabs(dx) <= ParkourModel::inst().SLIDE_FILT_VALUE * w) {
            // A still finger holds; the keys may still steer.
        } else {
            return dx < 0 ? PlayerState::UP : PlayerState::DOWN;
        }
    }
    const bool left = input->key(eng::Key::Left), right = input->key(eng::Key::Right);
    if (left != right) return left ? PlayerState::UP : PlayerState::DOWN;
    return PlayerState::NONE;
}

void InputControl::onUpdate() { ParkourModel::inst().playerState = ReadState(); }
