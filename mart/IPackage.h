#pragma once
// The container of goods, bills or boxes that every carrier, box, shelf, stand, table, pile, pad and
// the bin has. A fixed number of slots, filled lowest index first and popped from either end. An item
// enters its slot at once or by a flight (PushStyle); callers that must not take an item still in the
// air use the NoTween operations.
//
// Items are scene objects handled by their transform. A container keeps them by handle, so an item
// destroyed behind its back simply frees its slot. Main thread only.
#include <string_view>
#include <vector>

#include "platform/core/handle.h"

namespace eng {
class Transform;
}

// How an item enters its slot.
enum class PushStyle : int {
    NONE = 0,    // snapped into the slot at once
    LINEAR = 1,  // homing flight
    JUMP = 2,    // flight on a hop
};

class IPackage {
public:
    virtual ~IPackage() = default;

    // A tag of "" means any item; otherwise the item's scene tag must equal it exactly.

    // Occupied slots (with the tag).
    virtual int GetItemCnt(std::string_view tag = "") = 0;
    // Occupied slots with the tag whose item has landed: `tweenEndTime` seconds past the slot's
    // landing time and nothing tweening it.
    virtual int GetItemCntNoTween(std::string_view tag, float tweenEndTime) = 0;
    // The number of slots.
    virtual int GetMaxCnt() = 0;
    virtual bool Empty() = 0;
    virtual bool Full() = 0;
    // Destroys every held item and empties the slots.
    virtual void Clear() = 0;
    // Puts the item into the lowest free slot and returns its index. A full container returns -1 and
    // leaves the item as it was: the caller still owns it. (A full grid and the bin take the item
    // although they return -1: see GamePackageMatrix and GamePackageBlackHole.)
    virtual int Push(eng::Transform* item, PushStyle pushStyle = PushStyle::LINEAR, float delayAni = 0.0f) = 0;
    // Detach and return the lowest (front) or highest (back) item with the tag; none when there is none.
    // A detached item is loose in the scene and belongs to the caller.
    virtual eng::Transform* PopFront(std::string_view tag = "") = 0;
    virtual eng::Transform* PopBack(std::string_view tag = "") = 0;
    // As PopBack, but only a landed item (see GetItemCntNoTween).
    virtual eng::Transform* PopBackNoTween(std::string_view tag, float tweenEndTime) = 0;
    // Detaches exactly that item when it is held; nothing otherwise.
    virtual void PopBack(eng::Transform* item) = 0;
    // Closes the gaps, keeping the items' order; the moved items are snapped to their new slots.
    virtual void Pack() = 0;
    // The slots in order, empty ones included. Read only.
    virtual const std::vector<eng::Handle<eng::Transform>>& GetAllItem() = 0;
};
