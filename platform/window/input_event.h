#pragma once
// Raw input from the window, in the order it happened, for the input system to consume.
#include <string>

namespace eng {

// Text: characters typed while text input is on (Window::setTextInput), UTF-8, after any input
// method has composed them.
enum class InputEventType { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Text };

enum class RawKey { Unknown, Left, Right, Up, Down, W, A, S, D, Escape, Space, F1, Backspace, Enter };

struct InputEvent {
    InputEventType type = InputEventType::PointerMove;
    // Pointer position in pixels of the rendered picture, origin at the bottom-left, y up (the
    // same space as Camera screen points). Positions over the letterbox bars fall outside
    // 0..width / 0..height.
    float x = 0, y = 0;
    int pointer = 0;         // 0: the mouse; 1, 2, ...: touches, kept while the finger is down
    int button = 0;          // mouse 1 left, 2 middle, 3 right; touches 1
    bool pressed = false;    // PointerMove: whether that pointer is down
    bool cancelled = false;  // PointerUp sent because the window lost focus or was minimised
    RawKey key = RawKey::Unknown;
    bool repeat = false;     // KeyDown from key auto-repeat
    std::string text;        // Text
    double time = 0;         // seconds since the window system started
};

}  // namespace eng
