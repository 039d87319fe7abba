#pragma once
// A swaying column of items that follows a base: each item has a smoothed position that chases its
// place in the column (base + k * itemSize along the base's up), with a smoothing time taken from a
// curve over the item's relative height, so the column sways when its carrier moves. The items keep
// their own parents; the stacker only poses them.
//
// A stacker holds at most _designCnt2Lerp items (the length of its velocity array).
//
// Scene data fields: "_tlAlignTarget" (ref, the column's base; its own transform when unset),
// "_curveAlign" (smoothing time over relative height 0..1), "_designCnt2Lerp" (design count),
// "itemSize" (spacing), "_useHandleAlign" (the owner calls Align itself).
#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/math.h"

class VirtualStacker : public eng::Component {
public:
    // --- scene data
    eng::Handle<eng::Transform> _tlAlignTarget;
    eng::Curve _curveAlign;
    int _designCnt2Lerp = 0;
    float itemSize = 0.1f;
    bool _useHandleAlign = false;

    // --- state
    std::vector<eng::Vec3> _lstVirtualPos;          // one smoothed position per item, bottom first
    std::vector<eng::Vec3> _arrVecolity;            // smoothing velocity per design slot
    std::vector<eng::Handle<eng::Transform>> _lstItems;  // bottom first, no item twice

    // Appends the item at the top unless it is already in the column; either way the item is shown
    // or hidden to match the stacker. False when the column is already at its design count (the item
    // is left as it was).
    bool Add(eng::Transform* item);
    // Removes and returns the top item; none when empty.
    eng::Transform* Pop();
    // Removes the item (when present) and lays the column out again.
    void Remove(eng::Transform* item);
    // When the item is in the column: removes it and every item above it, returned bottom first, and
    // lays the column out again. None when the item is not in the column.
    std::optional<std::vector<eng::Transform*>> Break(eng::Transform* item);
    // Lays the smoothed positions out again without smoothing.
    void ResetPos();
    // Where the next item goes: above the top smoothed position, or the base when empty.
    eng::Vec3 FetchTopPos();
    // AlignVirtual then AlignItems.
    void Align();

    int ItemCount() const { return static_cast<int>(_lstItems.size()); }
    // How many items the column can hold (the design count).
    int Capacity() const { return _designCnt2Lerp > 0 ? _designCnt2Lerp : 0; }
    // The column's base: _tlAlignTarget, or the stacker's own transform.
    eng::Transform& AlignBase();

    // --- hooks
    void onStart() override;
    void onEnable() override;
    void onDisable() override;
    void onLateUpdate() override;

protected:
    void AlignVirtual();
    void AlignItems();
    void EnsureVelocities();
    // Forgets items that were destroyed behind the stacker's back.
    void PruneLost();
    void ShowItems(bool on);
};
