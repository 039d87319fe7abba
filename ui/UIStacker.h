#pragma once
// Keeps full-screen windows from being drawn under one another, asks them to re-validate their size
// when the banner strip changes, and names the active UI state ("WIN_<id>" of the top visible
// window, else "STATE_<state>").
#include <string>

#include "foundation/delegate_def.h"

namespace eng::gui {
class Window;
}

class UIStacker {
public:
    // From the top down: the first full-screen window that is not closing shows, the rest hide
    // (all hide with `hiddenAll`).
    static void OcclusionFullWinUpdate(bool hiddenAll);
    static void AdaptWinValidateSize();
    static void OnWindowOpen();
    static void OnWindowClose();
    static void UpdateUIState(const std::string& state);
    static const std::string& CurStateName() { return _curState; }
    static const std::string& CurActiveState() { return _curActiveState; }
    // The topmost visible window on the root, or none.
    static eng::gui::Window* GRootTopVisibleWin();

    static inline calleeStr2Void OnActiveChange;

    static void Reset();

private:
    static void UpdateActiveState();
    static inline std::string _curState = "NONE";
    static inline std::string _curActiveState;
};
