#pragma once
// Calls of the window framework's helpers into platform pieces that are not built: a 3D effect drawn
// inside a UI component and a video player rendering into a UI loader. Each answers neutrally
// (logged once): nothing is shown.
#include <string>
#include <string_view>

#include "platform/log/log.h"

namespace UiLaterSteps {

// UIPrefabEffectWrapper / WinTopPerfabEffectWrapper: a scene object's template drawn inside a UI graph.
inline bool ShowEffectInUi(std::string_view templatePath) {
    static bool warned = false;
    if (!warned) eng::Log::warning("@UIPrefabEffectWrapper 3D effects inside the UI are not available: " + std::string(templatePath));
    warned = true;
    return false;
}
// UIVideoPlayer: a video rendered into a loader.
inline bool PlayVideoInUi(std::string_view address) {
    static bool warned = false;
    if (!warned) eng::Log::warning("@UIVideoPlayer video playback is not available: " + std::string(address));
    warned = true;
    return false;
}

}  // namespace UiLaterSteps
