#pragma once
// The runner door's slot (area 109): it opens without a pop, a path rescan or a "build" event.
#include "mart/SlotBase.h"

class SlotEnterParkour : public SlotBase {
public:
    void PlayerUnlockAni() override {}
    void OnUnlockComplete() override {}
};
