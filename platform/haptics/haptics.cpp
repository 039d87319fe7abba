/*
 * Keeps one process-wide haptic record behind static calls: a pulse updates the count and last
 * kind, then goes to the sink if one is set.
 */
#include "platform/haptics/haptics.h"

namespace eng {

namespace {
struct HapticState {
    bool enabled = true;
    int count = 0;
    std::optional<HapticKind> last;
    std::function<void(HapticKind)> sink;
};
HapticState& state() {
    static HapticState s;
    return s;
}
}  // namespace

void Haptics::pulse(HapticKind kind) {
    HapticState& s = state();
    // A pulse while disabled leaves no trace: neither the record nor the sink sees it.
    if (!s.enabled) return;
    ++s.count;
    s.last = kind;
    if (s.sink) s.sink(kind);
}

void Haptics::setEnabled(bool on) { state().enabled = on; }
bool Haptics::enabled() { return state().enabled; }
int Haptics::pulseCount() { return state().count; }
std::optional<HapticKind> Haptics::lastKind() { return state().last; }

void Haptics::resetRecord() {
    state().count = 0;
    state().last.reset();
}

void Haptics::setSink(std::function<void(HapticKind)> sink) { state().sink = std::move(sink); }

}  // namespace eng
