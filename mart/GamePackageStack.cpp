/*
 * Piles items upward, placing each at the summed heights of the items held in the slots below it,
 * so a position depends on what the slots hold at the moment of the call.
 */
#include "mart/GamePackageStack.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"

void GamePackageStack::InitSlots() {
    PruneLost();
    if (_itemCnt > 0) {
        eng::Log::warning("GamePackageStack \"" + gameObject().name() + "\": slots not rebuilt while it holds items");
        return;
    }
    if (itemCntMax < 0) {
        eng::Log::warning("GamePackageStack \"" + gameObject().name() + "\": itemCntMax " + std::to_string(itemCntMax) +
                          " is negative; the stack holds nothing");
    }
    const size_t n = itemCntMax > 0 ? static_cast<size_t>(itemCntMax) : 0;
    // Assigning drops every stored handle, which is why a stack that still holds items returns
    // before this.
    _arrGridItem.assign(n, {});
    _arrTweenEndTime.assign(n, 0.0);
    _itemCnt = 0;
}

float GamePackageStack::ItemHeight(const eng::Transform& item) {
    const auto* box = item.gameObject().getComponent<eng::BoxCollider>();
    return box ? box->size.y : 0.0f;
}

eng::Vec3 GamePackageStack::GetItemLocalPosition(int index) {
    float h = 0;
    // An index past the slots gives the height of the whole pile, and empty slots add nothing.
    // Heights 0.5 and 0.3 in slots 0 and 1 put slot 2 at 0.8.
    const int below = std::min(index, static_cast<int>(_arrGridItem.size()));
    for (int i = 0; i < below; ++i)
        if (eng::Transform* item = _arrGridItem[i].get()) h += ItemHeight(*item);
    return {0, h, 0};
}

// One degree about each axis, as the stacked models are authored.
eng::Vec3 GamePackageStack::GetItemLocalEularAngles(int) { return {1, 1, 1}; }

eng::Vec3 GamePackageStack::GetItemLocalScale(int) { return eng::Vec3::one(); }
