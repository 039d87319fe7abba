#pragma once
// The item container whose slots sit at anchor objects placed in the scene (slot i at anchor i), and
// the base of the stack, grid and sink kinds. It poses each item at its slot, flies items in (a
// homing flight or a hop), re-parents them, and keeps per slot the real time from which a flown-in
// item counts as landed.
//
// Scene data fields: "flyDuration" (seconds of a flight; MartModel::ITEM_FLY_DURATION by default),
// "syncPos" (a transform whose world position the container copies each frame), "_arrGridPos" (the
// slot anchors, a list of refs).
#include <string_view>
#include <vector>

#include "mart/IPackage.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/math.h"

namespace eng {
class Transform;
class World;
}  // namespace eng

class GamePackageBase : public eng::Component, public IPackage {
public:
    GamePackageBase();

    // --- scene data
    float flyDuration;
    eng::Handle<eng::Transform> syncPos;
    std::vector<eng::Handle<eng::Transform>> _arrGridPos;

    // --- state (read by callers, changed only through the operations)
    std::vector<eng::Handle<eng::Transform>> _arrGridItem;  // the item in each slot; its length is the capacity
    std::vector<double> _arrTweenEndTime;                   // per slot, real time from which its item has landed
    int _itemCnt = 0;

    // --- IPackage
    int GetItemCnt(std::string_view tag = "") override;
    int GetItemCntNoTween(std::string_view tag, float tweenEndTime) override;
    int GetMaxCnt() override;
    bool Empty() override;
    bool Full() override;
    void Clear() override;
    int Push(eng::Transform* item, PushStyle pushStyle = PushStyle::LINEAR, float delayAni = 0.0f) override;
    eng::Transform* PopFront(std::string_view tag = "") override;
    eng::Transform* PopBack(std::string_view tag = "") override;
    eng::Transform* PopBackNoTween(std::string_view tag, float tweenEndTime) override;
    void PopBack(eng::Transform* item) override;
    void Pack() override;
    const std::vector<eng::Handle<eng::Transform>>& GetAllItem() override;

    // --- slot poses, in the container's own space
    virtual eng::Vec3 GetItemLocalPosition(int index);
    virtual eng::Vec3 GetItemLocalEularAngles(int index);
    virtual eng::Vec3 GetItemLocalScale(int index);
    // Moves the item into slot `index`: at once (NONE) or by a flight after `delayAni` seconds.
    virtual void SyncParam(eng::Transform* item, int index, PushStyle pushStyle, float delayAni);

    // Copies syncPos's world position to the container (each frame when syncPos is set).
    void SyncPackagePos();
    // Builds the slot arrays from the current settings (anchors, capacity or grid size). Runs at
    // creation; a container set up in code calls it again after changing those settings, while empty.
    virtual void InitSlots();
    // The slot's item has landed: `extraWait` seconds past its landing time and nothing tweening it.
    bool IsLanded(int index, float extraWait);
    // Real time since start on this container's clock.
    double Now() const;

    // --- hooks
    void onCreate() override;
    void onDestroy() override;
    void onUpdate() override;

protected:
    // Frees the slots of items that were destroyed behind the container's back.
    void PruneLost();
    // Takes the item out of its slot and leaves it loose (under the loose-item holder).
    eng::Transform* Detach(int index);
    bool TagMatches(const eng::Transform& item, std::string_view tag) const;
    int FirstFreeSlot() const;
};

// The scene's holder of loose items (the scene manager's null object); none, meaning the world root,
// when the scene has no manager (tests, tools).
eng::Transform* MartLooseItemParent(eng::World& world);
