#pragma once
// A 3-D grid of cells: a layer fills along z first, then along x, then the next layer up. A push into
// a full grid still shows the item arriving on the last cell and then destroys it; no slot records
// it. Money piles use it.
//
// Scene data fields: those of GamePackageBase (the anchors are not used), "_itemSize" (cell spacing
// per axis, [x, y, z]) and "_sizeMatirx" (cells along x, y and z; y counts layers, [x, y, z] ints).
#include "mart/GamePackageBase.h"

struct Vector3Int {
    int x = 0, y = 0, z = 0;
    bool operator==(const Vector3Int&) const = default;
};

class GamePackageMatrix : public GamePackageBase {
public:
    eng::Vec3 _itemSize{1, 1, 1};
    Vector3Int _sizeMatirx{1, 1, 1};
    int _cntMax = 0;    // x * y * z
    int _sizeFlat = 0;  // x * z, the cells of one layer

    // Sizes the grid from _sizeMatirx (a negative size counts as 0, logged).
    void InitMatrix();
    void InitSlots() override { InitMatrix(); }

    eng::Vec3 GetItemLocalPosition(int index) override;
    eng::Vec3 GetItemLocalEularAngles(int index) override;
    eng::Vec3 GetItemLocalScale(int index) override;
    int Push(eng::Transform* item, PushStyle pushStyle = PushStyle::LINEAR, float delayAni = 0.0f) override;

    void onDestroy() override;
};
