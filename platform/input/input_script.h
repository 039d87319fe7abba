#pragma once
// Scripted input for headless runs and tests: timed events read from JSON and played into the
// InputSystem as if they came from the device.
//
//   [{"t": 1.0, "type": "joystick", "dir": [0, 1], "until": 3.0},
//    {"t": 4.0, "type": "pointerDown", "pos": [540, 1500]},
//    {"t": 4.1, "type": "pointerMove", "pos": [600, 1500]},
//    {"t": 4.2, "type": "pointerUp", "pos": [600, 1500]},
//    {"t": 5.0, "type": "key", "key": "Escape", "action": "press"},
//    {"t": 6.0, "type": "tap", "target": "MartScene/btnUpgrade"},
//    {"t": 7.0, "type": "text", "target": "GM_UI_MART/txtMoney", "text": "500"}]
//
// t: seconds from the start of playback. A joystick event holds the stick at dir (x right, y up)
// until "until" (or until the next joystick event when absent). Key actions: "down", "up", and
// "press" (down and up within one frame). A tap presses and releases, within one frame, the
// centre of the UI object at the target path (see InputSystem::setTapResolver); a path that
// names no shown object logs a warning and taps nothing. A text event taps its target (a text field
// takes focus that way) and types the text, UTF-8 of at most kMaxScriptText bytes; Backspace and
// Enter key events then edit the focused field. The list may also sit under {"events": [...]}.
// A malformed script logs one error naming the event and holds no events.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component_registry.h"
#include "platform/input/keys.h"
#include "platform/math/math.h"

namespace eng {

enum class KeyAction { Press, Down, Up };

// The longest text one text event may type, in bytes.
constexpr std::size_t kMaxScriptText = 1024;

struct InputScriptEvent {
    enum class Type { Joystick, PointerDown, PointerMove, PointerUp, Key, Tap, Text };
    double t = 0;
    Type type = Type::Joystick;
    Vec2 dir{};                    // joystick
    std::optional<double> until;   // joystick
    Vec2 pos{};                    // pointer, pixels from the top-left corner
    Key key = Key::Escape;         // key
    KeyAction action = KeyAction::Press;
    std::string target;            // tap, text: a UI object's path
    std::string text;              // text: what is typed
};

class InputScript {
public:
    InputScript() = default;
    // Parses JSON text; `label` names the script in the error line.
    static InputScript parse(std::string_view text, std::string_view label = "input script");
    static InputScript fromJson(const Json& data, std::string_view label = "input script");
    // Loads a resource (Resources path without extension).
    static InputScript load(std::string_view resourcePath);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // In time order (events of equal time keep their order).
    const std::vector<InputScriptEvent>& events() const { return events_; }
    bool empty() const { return events_.empty(); }

private:
    std::vector<InputScriptEvent> events_;
    std::string error_;
};

}  // namespace eng
