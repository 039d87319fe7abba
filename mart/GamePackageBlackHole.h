#pragma once
// A sink: whatever is pushed flies to the container's position and is destroyed. It has no slots,
// is always empty and never full; Push returns -1 although the item is taken.
//
// Scene data fields: those of GamePackageBase (only "syncPos" matters).
#include "mart/GamePackageBase.h"

class GamePackageBlackHole : public GamePackageBase {
public:
    void InitSlots() override;
    bool Empty() override { return true; }
    bool Full() override { return false; }
    int Push(eng::Transform* item, PushStyle pushStyle = PushStyle::LINEAR, float delayAni = 0.0f) override;
};
