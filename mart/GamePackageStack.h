#pragma once
// A vertical pile: slot i sits on top of the items below it, at the sum of their box colliders'
// heights, taken when the item is pushed (a pop leaves the items above where they are until Pack).
//
// Scene data fields: those of GamePackageBase (the anchors are not used) and "itemCntMax" (capacity).
#include "mart/GamePackageBase.h"

class GamePackageStack : public GamePackageBase {
public:
    int itemCntMax = 0;

    void InitSlots() override;
    eng::Vec3 GetItemLocalPosition(int index) override;
    eng::Vec3 GetItemLocalEularAngles(int index) override;
    eng::Vec3 GetItemLocalScale(int index) override;

    // The unscaled height (box collider size along y) of an item; 0 without a box collider.
    static float ItemHeight(const eng::Transform& item);
};
