/*
 * Keeps a column of items above a base and lets them trail its movement. _lstItems and
 * _lstVirtualPos run in parallel, index 0 at the bottom; PruneLost restores that match after items
 * have been destroyed elsewhere. Align first smooths the virtual positions towards their slots,
 * then copies them to the item transforms. Add, Remove and Break therefore touch only virtual
 * positions, and the items themselves move at the next Align.
 */
#include "mart/VirtualStacker.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

eng::Transform& VirtualStacker::AlignBase() {
    if (eng::Transform* t = _tlAlignTarget.get()) return *t;
    return transform();
}

void VirtualStacker::EnsureVelocities() {
    const size_t n = static_cast<size_t>(Capacity());
    // A changed Capacity clears all velocities, so smoothing starts from rest.
    if (_arrVecolity.size() != n) _arrVecolity.assign(n, eng::Vec3::zero());
}

void VirtualStacker::onStart() {
    if (!_tlAlignTarget) _tlAlignTarget = eng::Handle<eng::Transform>(&transform());
    _arrVecolity.assign(static_cast<size_t>(Capacity()), eng::Vec3::zero());
}

void VirtualStacker::onEnable() { ShowItems(true); }

void VirtualStacker::onDisable() { ShowItems(false); }

void VirtualStacker::onLateUpdate() {
    // With _useHandleAlign set, the column moves only when a caller runs Align.
    if (!_useHandleAlign) Align();
}

void VirtualStacker::ShowItems(bool on) {
    for (auto& h : _lstItems)
        if (eng::Transform* item = h.get()) item->gameObject().setActive(on);
}

void VirtualStacker::PruneLost() {
    // Runs from the end so that erasing does not shift indexes still to be visited.
    for (size_t i = _lstItems.size(); i-- > 0;) {
        if (_lstItems[i]) continue;
        _lstItems.erase(_lstItems.begin() + static_cast<long>(i));
        if (i < _lstVirtualPos.size()) _lstVirtualPos.erase(_lstVirtualPos.begin() + static_cast<long>(i));
    }
    _lstVirtualPos.resize(_lstItems.size(), FetchTopPos());
}

bool VirtualStacker::Add(eng::Transform* item) {
    if (!item) return false;
    PruneLost();
    const bool held = std::any_of(_lstItems.begin(), _lstItems.end(), [&](const auto& h) { return h.get() == item; });
    if (!held) {
        // The smoothing arrays are sized for the design count; the column holds no more.
        if (ItemCount() >= Capacity()) return false;
        // Starts one itemSize above the top's smoothed position, so the item joins a lagging
        // column where it is.
        _lstVirtualPos.push_back(FetchTopPos());
        _lstItems.emplace_back(item);
    }
    item->gameObject().setActive(isActiveAndEnabled());
    return true;
}

eng::Transform* VirtualStacker::Pop() {
    PruneLost();
    if (_lstItems.empty()) return nullptr;
    eng::Transform* top = _lstItems.back().get();
    _lstItems.pop_back();
    _lstVirtualPos.pop_back();
    // Handed back as it is: Pop changes neither its position nor its active state.
    return top;
}

void VirtualStacker::Remove(eng::Transform* item) {
    PruneLost();
    for (size_t i = 0; i < _lstItems.size(); ++i)
        if (_lstItems[i].get() == item) {
            _lstItems.erase(_lstItems.begin() + static_cast<long>(i));
            _lstVirtualPos.erase(_lstVirtualPos.begin() + static_cast<long>(i));
            break;
        }
    ResetPos();
}

// From the column A, B, C, D, breaking at B returns B, C, D and leaves A. An item not held gives
// nullopt, not an empty list, and leaves the positions alone.
std::optional<std::vector<eng::Transform*>> VirtualStacker::Break(eng::Transform* item) {
    PruneLost();
    for (size_t i = 0; i < _lstItems.size(); ++i) {
        if (_lstItems[i].get() != item) continue;
        std::vector<eng::Transform*> victims;
        for (size_t k = i; k < _lstItems.size(); ++k) victims.push_back(_lstItems[k].get());
        _lstItems.resize(i);
        _lstVirtualPos.resize(i);
        ResetPos();
        return victims;
    }
    return std::nullopt;
}

// Puts the virtual positions at rest at once, item k at k times itemSize above the base;
// velocities are kept.
void VirtualStacker::ResetPos() {
    eng::Transform& base = AlignBase();
    const eng::Vec3 origin = base.position();
    const eng::Vec3 up = base.up();
    _lstVirtualPos.resize(_lstItems.size());
    for (size_t k = 0; k < _lstVirtualPos.size(); ++k) _lstVirtualPos[k] = origin + up * (itemSize * static_cast<float>(k));
}

eng::Vec3 VirtualStacker::FetchTopPos() {
    eng::Transform& base = AlignBase();
    if (_lstVirtualPos.empty()) return base.position();
    return _lstVirtualPos.back() + base.up() * itemSize;
}

void VirtualStacker::Align() {
    AlignVirtual();
    AlignItems();
}

void VirtualStacker::AlignVirtual() {
    PruneLost();
    EnsureVelocities();
    // Add never lets the column grow past the velocity array; a smaller design count set since is
    // met by leaving the extra items unsmoothed where they are.
    const int n = std::min(ItemCount(), static_cast<int>(_arrVecolity.size()));
    if (n < 1) return;
    eng::Transform& base = AlignBase();
    const eng::Vec3 origin = base.position();
    const eng::Vec3 up = base.up();
    // The 1 avoids a division by zero for a single item. With 5 items and _designCnt2Lerp at 10
    // the top item samples the curve at 4 / 10 = 0.4, so a short column uses just the start of it.
    const float d = static_cast<float>(std::max({n - 1, 1, _designCnt2Lerp}));
    const float dt = world().time().deltaTime;
    for (int k = 0; k < n; ++k) {
        const eng::Vec3 target = origin + up * (itemSize * static_cast<float>(k));
        const float smoothTime = _curveAlign.evaluate(static_cast<float>(k) / d);
        _lstVirtualPos[k] = eng::smoothDamp(_lstVirtualPos[k], target, _arrVecolity[k], smoothTime, dt);
    }
}

void VirtualStacker::AlignItems() {
    eng::Transform& base = AlignBase();
    const eng::Quat rot = base.rotation();
    for (size_t k = 0; k < _lstItems.size() && k < _lstVirtualPos.size(); ++k) {
        eng::Transform* item = _lstItems[k].get();
        if (!item) continue;
        item->setPosition(_lstVirtualPos[k]);
        item->setRotation(rot);
    }
}
