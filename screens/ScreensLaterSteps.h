#pragma once
// Calls the game's windows make that are not in the game yet. Each is one named place that the
// window's arrival takes over; until then the app makes the call.
#include "services/ThirdInit.h"

namespace ScreensLaterSteps {

// The loading window starts the services when it opens. Until it lands, the app starts them once
// the boot scene is loaded.
inline void StartServices() {
    if (ThirdInit* init = ThirdInit::inst()) init->Init();
}

}  // namespace ScreensLaterSteps
