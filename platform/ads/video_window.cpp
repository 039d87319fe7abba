#include "platform/ads/video_window.h"

namespace eng::ads {

// The UI toolkit is not in the engine yet, so no window can be drawn; a show then fails, which
// the game treats as a video without a reward.
bool presentVideoWindow(double countdownSeconds, std::function<void()> onClose) {
    (void)countdownSeconds;
    (void)onClose;
    return false;
}

}  // namespace eng::ads
