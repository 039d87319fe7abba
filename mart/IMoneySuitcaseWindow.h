#pragma once
// What the money suitcase needs of the cash-box window (WATCH_SUITCASE_AD), which lives in the
// screens above this layer: the two outcome callbacks the opener sets after WindowManager::Open and
// finds again through WindowManager::GetWindow. The window only reports; the suitcase pays.
#include "foundation/delegate_def.h"

class IMoneySuitcaseWindow {
public:
    virtual ~IMoneySuitcaseWindow() = default;

    // A video was asked for.
    calleeVoid onWatchAdStart;
    // The outcome: (isReward, the amount offered). Raised before the window closes.
    Callee<void(bool isReward, int addMoney)> onWatchAdEnd;
};
