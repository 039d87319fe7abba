#pragma once
// What the engine tells components about the app's life; the frame loop raises these.
// Kept apart from application.h so the engine's world can name them without the rest.

namespace eng {

enum class AppEvent { Pause, Resume, FocusLost, FocusGained, Quit };

}  // namespace eng
