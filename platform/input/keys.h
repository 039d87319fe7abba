#pragma once
// The keys the game reads: arrows and WASD move the joystick, Escape closes windows, Space and F1
// for tools, Backspace and Enter edit a focused text field. The app maps its own key codes onto these.
#include <optional>
#include <string_view>

namespace eng {

enum class Key { Left, Right, Up, Down, W, A, S, D, Escape, Space, F1, Backspace, Enter, Count };

constexpr int kKeyCount = static_cast<int>(Key::Count);

// "Escape", "Space", "Left"/"ArrowLeft", ..., "W", "Backspace", "Enter"/"Return" (any letter case);
// none for other names.
std::optional<Key> keyFromName(std::string_view name);
const char* keyName(Key key);

}  // namespace eng
