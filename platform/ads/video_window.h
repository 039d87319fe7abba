#pragma once
// The full-screen video window, drawn with the UI toolkit: a stand-in video with a countdown of
// `countdownSeconds` and a close button. `onClose` runs once, on the main thread, when the player
// closes it. Returns false when no window can be drawn in this build, and then never calls `onClose`.
#include <functional>

namespace eng::ads {

bool presentVideoWindow(double countdownSeconds, std::function<void()> onClose);

}  // namespace eng::ads
