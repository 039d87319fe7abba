#pragma once
// The consent window, drawn with the UI toolkit: a short text and two buttons. `onAnswer` gets
// whether the player accepted. Returns false when no window can be drawn in this build, and then
// never calls `onAnswer`.
#include <functional>

namespace eng::consent {

bool presentConsentWindow(std::function<void(bool accepted)> onAnswer);

}  // namespace eng::consent
