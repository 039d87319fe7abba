/*
 * Turns a flat slot index into a cell of a 3-D grid and keeps the slot arrays sized to that grid.
 * InitMatrix derives the cell counts that the position and push code read, so until it has run
 * positions are zero. A push with a free cell goes through the base class, while one into a full
 * grid only plays the arrival and schedules the item's destruction.
 */
#include "mart/GamePackageMatrix.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/math/math.h"
#include "platform/tween/tweens.h"

void GamePackageMatrix::InitMatrix() {
    PruneLost();
    if (_itemCnt > 0) {
        eng::Log::warning("GamePackageMatrix \"" + gameObject().name() + "\": grid not rebuilt while it holds items");
        return;
    }
    Vector3Int s = _sizeMatirx;
    if (s.x < 0 || s.y < 0 || s.z < 0) {
        eng::Log::warning("GamePackageMatrix \"" + gameObject().name() + "\": negative grid size; it holds nothing");
        s = {0, 0, 0};
    }
    _cntMax = s.x * s.y * s.z;
    _sizeFlat = s.x * s.z;
    _arrGridItem.assign(static_cast<size_t>(_cntMax), {});
    _arrTweenEndTime.assign(static_cast<size_t>(_cntMax), 0.0);
    _itemCnt = 0;
}

eng::Vec3 GamePackageMatrix::GetItemLocalPosition(int index) {
    if (_sizeFlat <= 0 || _sizeMatirx.z <= 0) return eng::Vec3::zero();
    int i = index < 0 ? 0 : index;
    // Past the grid: somewhere on the top of the heap.
    if (i >= _cntMax) i = _cntMax - eng::Random::shared().range(0, _sizeFlat);
    // With sizes x 2, y 3 and z 4 a layer has 8 cells, so index 13 gives layer 1 and f 5, which is
    // x cell 1 and z cell 1.
    const int layer = i / _sizeFlat;
    const int f = i % _sizeFlat;
    const int z = _sizeMatirx.z;
    return {_itemSize.x * static_cast<float>(f / z), _itemSize.y * static_cast<float>(layer),
            _itemSize.z * static_cast<float>(f % z)};
}

eng::Vec3 GamePackageMatrix::GetItemLocalEularAngles(int) { return {1, 1, 1}; }

eng::Vec3 GamePackageMatrix::GetItemLocalScale(int) { return eng::Vec3::one(); }

int GamePackageMatrix::Push(eng::Transform* item, PushStyle pushStyle, float delayAni) {
    if (!item) return -1;
    if (!Full()) return GamePackageBase::Push(item, pushStyle, delayAni);
    if (_cntMax <= 0) return -1;  // no cell to show it on: the caller keeps it
    for (auto& slot : _arrGridItem)
        if (slot.get() == item) return -1;  // already held; leave it alone
    // A full pile still shows the arriving item on its last cell; then it vanishes.
    SyncParam(item, _cntMax - 1, pushStyle, delayAni);
    // The delay adds up the wait, the flight and a margin of 0.1, so the item is not removed
    // before it arrives.
    world().destroy(&item->gameObject(), flyDuration + (delayAni > 0 ? delayAni : 0.0f) + 0.1f);
    return -1;
}

void GamePackageMatrix::onDestroy() { GamePackageBase::onDestroy(); }
