/*
 * Runs the delivery trip as a state machine that advances by at most one case per frame. Driving
 * and waiting end by tests in UpdateState, while the two door states are left only through
 * OnDoorOpened and OnDoorClosed, called by animation events or directly when there is no door
 * animation. Frames do nothing until Init has run, and each further trip needs another Init. The
 * load itself is kept in MartModel and only read here; its change message just raises a flag for
 * the next update.
 */
#include "mart/MartTruck.h"

#include "foundation/msg_type.h"
#include "foundation/qel_transform_ext.h"
#include "mart/GameTool.h"
#include "mart/MartLaterSteps.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "state/MartModel.h"

namespace {
// This array fixes both which goods LoadList can report and their order; an item that is not in it
// never shows over the truck.
constexpr MartItem kLoadOrder[] = {MartItem::TOMATO,  MartItem::EGG,     MartItem::STEAK,
                                   MartItem::ORANGE,  MartItem::FLOUR,   MartItem::CHICKEN,
                                   MartItem::LETTUCE, MartItem::MILK,    MartItem::SPAGHETTI};
}  // namespace

// The start-of-life set-up runs here rather than at the first frame: the truck may be deactivated
// by Init before it ever updates, and a later first frame must not undo that Init.
void MartTruck::onCreate() {
    inst = eng::Handle<MartTruck>(this);
    MsgType::TRUCK_ITEM_CHANGE += calleeOf(this, &MartTruck::OnTruckItemChange);
    registerAnimationEvent("OnDoorOpened", [this] { OnDoorOpened(); });
    registerAnimationEvent("OnDoorClosed", [this] { OnDoorClosed(); });
    animator = eng::Handle<eng::Animator>(gameObject().getComponentInChildren<eng::Animator>(true));
    stateHash = eng::Animator::stringToHash("state");
    state = 0;
    inited = false;
    itemChanged = true;
}

void MartTruck::onDestroy() {
    MsgType::TRUCK_ITEM_CHANGE -= calleeOf(this, &MartTruck::OnTruckItemChange);
    // The shared handle is cleared only if it still names this truck, so a truck that registered
    // itself later is not wiped out.
    if (inst.get() == this) inst = eng::Handle<MartTruck>();
}

void MartTruck::onUpdate() {
    if (!inited) return;
    UpdateState();
    UpdateHeadIcon();
}

void MartTruck::Init() {
    if (eng::Transform* start = startPos.get()) QelTransformExt::SyncGlobalPosAndFacing(transform(), *start);
    SetState(0, 0);
    // With no boxes the object goes inactive and no trip starts; IsFinishedUnloading then answers
    // true because of the inactive object, although the state is 0.
    gameObject().setActive(MartModel::inst().truckBoxCnt() > 0);
    inited = true;
}

void MartTruck::SetState(int next, int animState) {
    state = next;
    eng::Animator* anim = animator.get();
    if (anim && anim->hasParameter("state")) anim->setInteger(stateHash, animState);
}

bool MartTruck::DriveToward(const eng::Transform* target) {
    // A missing target counts as reached, so the trip goes on instead of hanging in a driving
    // state.
    if (!target) return true;
    const eng::Vec3 goal = target->position();
    const float step = speed * world().time().deltaTime;
    transform().setPosition(eng::Vec3::moveTowards(transform().position(), goal, step));
    // The squared distance is compared, so 0.01 stands for a distance of 0.1.
    return (transform().position() - goal).sqrLength() < 0.01f;
}

void MartTruck::UpdateState() {
    // Without a door model there is no clip to wait for: the door is open or shut at once.
    const bool hasDoor = animator.get() && animator.get()->hasParameter("state");
    switch (state) {
        case 0:
            SetState(1, 1);
            break;
        case 1:
            if (DriveToward(endPos.get())) {
                // The state has to be 3 before OnDoorOpened is called, because that method ignores
                // the call in any other state. Without a door the truck is therefore waiting, in
                // state 4, within the same frame.
                SetState(3, 3);
                if (!hasDoor) OnDoorOpened();
            }
            break;
        case 4:
            if (MartModel::inst().truckBoxCnt() == 0) {
                SetState(5, 5);
                if (!hasDoor) OnDoorClosed();
            }
            break;
        case 2:
            // The state stays 2 after arrival, and an inactive truck gets no more updates until
            // Init activates it again.
            if (DriveToward(startPos.get())) gameObject().setActive(false);
            break;
        default:
            break;
    }
}

void MartTruck::OnDoorOpened() {
    // An event that comes late or twice finds another state and changes nothing.
    if (state == 3) SetState(4, 4);
}

void MartTruck::OnDoorClosed() {
    // State 2 plays the same animator value, 1, as driving in.
    if (state == 5) SetState(2, 1);
}

void MartTruck::OnTruckItemChange() { itemChanged = true; }

bool MartTruck::IsFinishedUnloading() const { return state == 2 || !gameObject().activeInHierarchy(); }

std::vector<MartItemInfo> MartTruck::LoadList() {
    std::vector<MartItemInfo> list;
    for (MartItem item : kLoadOrder) {
        const int boxes = GameTool::GetTruckMartItemCnt(item);
        if (boxes > 0) list.emplace_back(item, boxes);
    }
    return list;
}

// The list is kept even without a widget object, for the widget layer to read.
void MartTruck::UpdateHeadIcon() {
    if (!itemChanged) return;
    // However many changes arrive between two updates, the icon is redrawn once.
    itemChanged = false;
    const bool empty = MartModel::inst().truckBoxCnt() == 0;
    if (eng::Transform* icon = headIcon.get()) icon->gameObject().setActive(!empty);
    if (empty) return;
    headList.SetItemList(LoadList());
    if (eng::Transform* icon = headIcon.get()) MartLaterSteps::DrawTruckLoad(*icon, headList.lstItemInfo);
}
