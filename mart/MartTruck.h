#pragma once
// The delivery truck of the supermarket scene. It drives from startPos to endPos, opens its door,
// waits while the boxes of the truck load (MartModel's dicTruckItem) are taken, closes its door and
// drives back, where its object goes inactive until the next Init. The door clips end with the
// animation events "OnDoorOpened" and "OnDoorClosed"; the animator's int "state" follows the state.
//
// States: 0 at the start point, 1 driving in, 3 opening the door, 4 waiting for unloading,
// 5 closing the door, 2 driving back.
//
// Scene data fields: "startPos", "endPos", "truckWaitArea", "truckUnloadingPos", "headIcon"
// (refs), "speed" (units per second).
#include <vector>

#include "mart/UIMartStackItemCom.h"
#include "platform/anim/animation_event_receiver.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "state/MartRecords.h"

namespace eng {
class Animator;
class Transform;
}  // namespace eng

class MartTruck : public eng::Component, public eng::AnimationEventReceiver {
public:
    // The truck of the current scene; empty once it is destroyed.
    static inline eng::Handle<MartTruck> inst;

    eng::Handle<eng::Transform> startPos;
    eng::Handle<eng::Transform> endPos;
    float speed = 10.0f;
    eng::Handle<eng::Transform> truckWaitArea;
    eng::Handle<eng::Transform> truckUnloadingPos;
    // The world widget over the truck; its object is hidden while the load is empty.
    eng::Handle<eng::Transform> headIcon;
    // The widget's list of goods.
    UIMartStackItemCom headList;
    int state = 0;
    bool inited = false;
    bool itemChanged = true;
    eng::Handle<eng::Animator> animator;
    int stateHash = 0;

    void onCreate() override;
    void onUpdate() override;
    void onDestroy() override;

    void Init();
    void OnDoorOpened();
    void OnDoorClosed();
    void OnTruckItemChange();
    bool IsWaitingForUnloading() const { return state == 4; }
    bool IsFinishedUnloading() const;
    void UpdateState();
    void UpdateHeadIcon();

    // One record (good, boxes) per source good with boxes on the truck, in the fixed goods order.
    static std::vector<MartItemInfo> LoadList();

private:
    void SetState(int next, int animState);
    // Moves straight toward the target; true once within 0.1 of it.
    bool DriveToward(const eng::Transform* target);
};
