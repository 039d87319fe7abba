#include "platform/consent/consent_window.h"

namespace eng::consent {

// The UI toolkit is not in the engine yet, so no window can be drawn; the SDK then ends the consent
// step with an error, which the game treats like an answer.
bool presentConsentWindow(std::function<void(bool accepted)> onAnswer) {
    (void)onAnswer;
    return false;
}

}  // namespace eng::consent
