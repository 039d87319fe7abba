#pragma once
// Haptic feedback. Records each pulse (a counter and the last kind, for tests and the headless
// run) and hands it to an optional sink, where a device build makes the phone buzz.
#include <functional>
#include <optional>

namespace eng {

enum class HapticKind { Selection, Light, Medium, Heavy, Success, Warning, Failure };

class Haptics {
public:
    // Plays one pulse when enabled; nothing otherwise.
    static void pulse(HapticKind kind);
    static void setEnabled(bool on);
    static bool enabled();

    static int pulseCount();
    static std::optional<HapticKind> lastKind();
    // Clears the record (tests); the enabled switch and the sink stay.
    static void resetRecord();
    static void setSink(std::function<void(HapticKind)> sink);
};

}  // namespace eng
