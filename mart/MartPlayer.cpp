/*
 * Drives the player character: what is in its hand, and what happens while it stands in a shelf,
 * product, money or bin area. Physics contacts lead the way: entering an area starts a short
 * delay, and each later stay moves goods or money between the hand or body and the area's
 * container. Init must run before frames and stays have any effect. The transfers for shelves,
 * stands and money share one cooldown, pushTakeTime, which also hides the full-hands label and
 * times the "getmoney" event. Changes to the hand during play are written to the saved
 * preferences, and Init rebuilds the hand from them.
 */
#include "mart/MartPlayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/msg_type.h"
#include "foundation/qel_tags.h"
#include "foundation/qel_transform_ext.h"
#include "foundation/time_manager.h"
#include "mart/GameMoneyMatrix.h"
#include "mart/GamePackageBlackHole.h"
#include "mart/GameTool.h"
#include "mart/GarbageControl.h"
#include "mart/MartLaterSteps.h"
#include "mart/MartSceneManager.h"
#include "mart/PlayerMoneyStacker.h"
#include "mart/ShelfControl.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/tween/tweens.h"
#include "state/MartModel.h"
#include "state/ParkourModel.h"
#include "state/PrefsDef.h"
#include "state/SavedJson.h"

namespace {

// A closed box finishes its opening animation within this, so the player waits no longer.
constexpr double kBoxOpeningWait = 3.0;
// The "getmoney" event goes out this long after the last money tick's cooldown.
constexpr double kGetMoneyQuiet = 1.0;
// Spacing of the goods thrown into the bin one after another.
constexpr float kBinDropInterval = 0.1f;
// The full-hands label floats this far above the top good.
constexpr float kHeadIconLift = 0.8f;

// The tags that onTriggerStay holds back by the entry delay. A new tag here also needs a branch in
// onTriggerEnter to start the delay and one in onTriggerStay to do the work.
bool isWorkArea(const eng::GameObject& area) {
    const std::string& tag = area.tag();
    return tag == QelTags::ShelfArea || tag == QelTags::ProductArea || tag == QelTags::MoneyMatrix ||
           tag == QelTags::Garbage;
}

// Destroys an item that a container refused; a container that took charge of it (a full grid or a
// sink fly it away themselves) is tweening it.
void dropIfRefused(eng::Transform* item, int slot) {
    // A slot of 0 or more means the container kept the item, so it must not be destroyed here.
    if (!item || slot >= 0) return;
    if (eng::isTweening(*item)) return;
    item->gameObject().world().destroy(&item->gameObject());
}

}  // namespace

// The clock behind pushTakeTime and pushTakeTimeStart. The entry delay does not use it: that one
// counts down by deltaTime.
double MartPlayer::Now() const { return world().time().realtimeSinceStartup(); }

void MartPlayer::onCreate() {
    GameCharacter::onCreate();
    inst_ = eng::Handle<MartPlayer>(this);
}

void MartPlayer::onDestroy() {
    TimeManager::Remove(TimerTarget(this));
    GameCharacter::onDestroy();
    // Another player may have registered itself in the meantime, so the shared handle is cleared
    // just when it still points here.
    if (inst_.get() == this) inst_.reset();
}

void MartPlayer::onStart() {
    GameCharacter::onStart();
    pushTakeTime = 0;
    pushTakeTimeStart = 0;
    totalAddMoney = 0;
    triggerTime = 0;
    eng::Transform* head = headIcon.get();
    // Decided once here. Without a suitable head panel UpdateMaxTag still moves the icon and
    // tracks its state, but draws nothing.
    _frmPlayerHead = head && MartLaterSteps::HasPlayerHeadFrame(*head);
}

void MartPlayer::Init() {
    ShowPackage(false);
    _inited = true;
    RecoverHandPackage();
    InitPosition();
}

// Rebuilds the hand in saved order with no animation. It does not write the list back, so goods
// left out here stay in the saved list until the next SaveHandPackage.
void MartPlayer::RecoverHandPackage() {
    std::vector<int> saved;
    if (!SavedJson::Read(PrefsDef::PLAYER_HAND_ITEMS, saved)) return;
    IPackage* hand = package.get();
    if (!hand) return;
    int dropped = 0;
    for (int id : saved) {
        // A full hand takes nothing more: the rest is counted, not built.
        if (hand->Full()) {
            // This replaces the running count instead of adding to it, since the difference
            // already includes goods refused earlier. With 5 saved and 3 in the hand, 2 are
            // reported.
            dropped = static_cast<int>(saved.size()) - hand->GetItemCnt();
            break;
        }
        eng::Transform* item = GameTool::CreateItemObject(static_cast<MartItem>(id));
        if (!item) continue;  // logged by GameTool
        const int slot = hand->Push(item, PushStyle::NONE, 0);
        if (slot < 0) {
            ++dropped;
            world().destroy(&item->gameObject());
        }
    }
    if (dropped > 0)
        eng::Log::warning(gameObject().name() + ": the hand holds fewer goods than were saved; " +
                          std::to_string(dropped) + " left out");
}

void MartPlayer::InitPosition() {
    MartSceneManager* mgr = MartSceneManager::inst();
    if (!mgr) return;
    // Map ids below 3 start at playerBorn0, ids from 3 up at playerBorn1.
    eng::Transform* born =
        ParkourModel::inst().showMapId() < 3 ? mgr->playerBorn0.get() : mgr->playerBorn1.get();
    if (born) QelTransformExt::SyncGlobalPosAndFacing(transform(), *born);
}

void MartPlayer::onUpdate() {
    if (!_inited) return;
    // OnMoving comes first so that the later steps see the moving flag after the camera check has
    // had its say.
    OnMoving();
    UpdateAnimation();
    UpdateMaxTag();
    SendCollectMoneyEvent();
    if (PlayerMoneyStacker* stack = moneyStacker.get()) stack->Align();
}

void MartPlayer::OnMoving() {
    GameCharacter::OnMoving();
    // While the camera follows something else, the player counts as standing still, whatever the
    // base class worked out.
    if (!IsCameraTarget()) moving = false;
}

int MartPlayer::GetHandStackMax() { return MartModel::inst().GetCurUpCarry(MartUpgradeType::PLAYER_CARRY); }

eng::Transform* MartPlayer::PopBackItem(std::string_view tag) {
    IPackage* hand = package.get();
    if (!hand) return nullptr;
    eng::Transform* item = hand->PopBack(tag);
    // Saved just after a successful pop; a caller that may put the item back pops from the package
    // directly and saves later.
    if (item) SaveHandPackage();
    return item;
}

void MartPlayer::ClearOneHandPackageItem() {
    if (eng::Transform* item = PopBackItem("")) world().destroy(&item->gameObject());
}

std::vector<int> MartPlayer::HandItemIds() {
    std::vector<int> ids;
    IPackage* hand = package.get();
    if (!hand) return ids;
    // Keeps the stack order, which RecoverHandPackage relies on to rebuild the same stack. Dead
    // handles and items whose tag has no id are skipped.
    for (const eng::Handle<eng::Transform>& slot : hand->GetAllItem()) {
        eng::Transform* item = slot.get();
        if (!item) continue;
        const MartItem id = GameTool::ItemTagToId(item->gameObject().tag());
        if (id != MartItem::NONE) ids.push_back(static_cast<int>(id));
    }
    return ids;
}

void MartPlayer::SaveHandPackage() { SavedJson::Write(PrefsDef::PLAYER_HAND_ITEMS, HandItemIds()); }

// Spreads the pile over the cooldown ticks left before MONEY_CONSUME_MAX_TIME, so the amount per
// tick grows the longer the player collects. If the maximum were 2 s and the cooldown 0.25 s, a
// total of 40 would give 8 steps and 5 bills at the start, 4 steps and 10 bills after 1 s, and all
// 40 once 2 s had passed. The lower bounds keep the divisor and the result at 1 or more.
int MartPlayer::GetFlyMoneyCnt(int totalMoney) {
    const MartModel& model = MartModel::inst();
    const double elapsed = Now() - pushTakeTimeStart;
    const double left = std::max((model.MONEY_CONSUME_MAX_TIME - elapsed) / model.MONEY_CONSUME_CD, 0.02);
    const int steps = std::max(static_cast<int>(std::trunc(left)), 1);
    return std::max(totalMoney / steps, 1);
}

void MartPlayer::UpdateMaxTag() {
    eng::Transform* head = headIcon.get();
    eng::Transform* hand = _handPackage.get();
    if (!head || !hand) return;
    // Starting from the hand itself gives an empty hand a valid position too. With the highest
    // good at height 1.6 the label sits at 2.4.
    eng::Transform* top = hand;
    for (eng::Transform* child : hand->children())
        if (child->position().y > top->position().y) top = child;
    const eng::Vec3 at = top->position();
    head->setPosition({at.x, at.y + kHeadIconLift, at.z});

    IPackage* carried = package.get();
    // The label waits for the cooldown, so it does not appear right as the last good is taken.
    const bool show = carried && carried->GetItemCnt() >= GetHandStackMax() && Now() >= pushTakeTime;
    // The widget is touched just when the answer changes, not on each frame.
    if (show != maxTagShown) {
        maxTagShown = show;
        if (_frmPlayerHead) MartLaterSteps::ShowPlayerHeadMax(*head, show);
    }
}

void MartPlayer::SendCollectMoneyEvent() {
    const double now = Now();
    // pushTakeTime already lies one cooldown after the last tick, so the quiet second starts
    // there. Taking or placing goods moves it too and so delays the event.
    if (totalAddMoney <= 0 || pushTakeTime <= 0 || now - pushTakeTime < kGetMoneyQuiet) return;
    MartLaterSteps::CollectGetMoney(totalAddMoney, MartModel::inst().moneyCnt());
    pushTakeTime = now;
    // Zero marks that no collecting run is active; the next CollectMoney then starts its speed-up
    // afresh.
    pushTakeTimeStart = 0;
    totalAddMoney = 0;
}

// ---------------------------------------------------------------------------------------------
// Trigger areas

MartPlayer::AreaContact* MartPlayer::Contact(eng::GameObject& area, bool create) {
    // Areas destroyed while the player stood in them may never send an exit, so their entries are
    // cleared here. The returned pointer holds until _areas next changes.
    std::erase_if(_areas, [](const AreaContact& a) { return !a.area; });
    for (AreaContact& a : _areas)
        if (a.area.get() == &area) return &a;
    if (!create) return nullptr;
    _areas.push_back(AreaContact{area.handle(), 0, -1.0});
    return &_areas.back();
}

bool MartPlayer::IsArea(const eng::Collider& other) const {
    if (!other.isTrigger) return false;
    const eng::Transform& t = other.transform();
    if (t.isChildOf(&transform())) return false;  // what the player carries
    // Triggers that belong to a character are not areas either.
    return other.gameObject().getComponentInParent<GameCharacter>() == nullptr;
}

void MartPlayer::onTriggerEnter(eng::Collider& other) {
    if (!IsArea(other)) return;
    eng::GameObject& area = other.gameObject();
    AreaContact* contact = Contact(area, true);
    // The player has more than one collider; the area counts as entered once.
    if (++contact->contacts > 1) return;

    const std::string& tag = area.tag();
    if (tag == QelTags::ShelfArea) {
        // One timer serves all areas, so stepping into another work area starts the wait again.
        triggerTime = MartModel::inst().PLAYER_TRIGGER_DELAY;
        if (ShelfControl* shelf = AreaShelf(area))
            MartLaterSteps::CollectEnterShelf(shelf->itemId, shelf->GetShelfItemBoxCnt());
    } else if (tag == QelTags::ProductArea) {
        triggerTime = MartModel::inst().PLAYER_TRIGGER_DELAY;
        if (ShelfControl* stand = AreaShelf(area)) {
            GamePackageBase* sale = stand->salePackage.get();
            MartLaterSteps::CollectEnterProduction(stand->itemId, sale ? sale->GetItemCnt() : 0);
        }
    } else if (tag == QelTags::MoneyMatrix || tag == QelTags::Garbage) {
        triggerTime = MartModel::inst().PLAYER_TRIGGER_DELAY;
    }
}

void MartPlayer::onTriggerExit(eng::Collider& other) {
    if (!IsArea(other)) return;
    AreaContact* contact = Contact(other.gameObject(), false);
    // The area is forgotten when the last of the player's colliders leaves. An entry first made by
    // a stay has a count of 0, drops to -1 and is removed as well.
    if (contact && --contact->contacts <= 0)
        std::erase_if(_areas, [&](const AreaContact& a) { return &a == contact; });
}

void MartPlayer::onTriggerStay(eng::Collider& other) {
    if (!_inited || !IsArea(other)) return;
    eng::GameObject& area = other.gameObject();
    AreaContact* contact = Contact(area, true);
    // One stay per area and physics step, however many of the player's colliders touch it.
    const double step = world().time().fixedTime;
    // A new entry holds -1, so its first stay gets through even when fixedTime is 0.
    if (contact->lastStep == step) return;
    contact->lastStep = step;

    if (isWorkArea(area)) {
        // Returning here also holds back the PLAYER_STAY_TRIGGER message. Areas with other tags
        // skip the delay and send it from their first stay.
        if (EntryDelayRunning()) return;
        const std::string& tag = area.tag();
        if (tag == QelTags::ShelfArea) {
            if (ShelfControl* shelf = AreaShelf(area)) TakeFromShelf(*shelf);
        } else if (tag == QelTags::ProductArea) {
            if (ShelfControl* stand = AreaShelf(area)) PutOnStand(*stand);
        } else if (tag == QelTags::MoneyMatrix) {
            if (GameMoneyMatrix* pile = area.getComponent<GameMoneyMatrix>()) CollectMoney(*pile);
            else ReportAuthoring(area, "a money area without GameMoneyMatrix");
        } else if (tag == QelTags::Garbage) {
            if (GarbageControl* bin = area.getComponent<GarbageControl>()) EmptyIntoBin(*bin);
            else ReportAuthoring(area, "a bin area without GarbageControl");
        }
    }
    MsgType::PLAYER_STAY_TRIGGER(&area);
}

bool MartPlayer::EntryDelayRunning() {
    if (triggerTime <= 0) return false;
    triggerTime -= world().time().deltaTime;
    return triggerTime > 0;
}

ShelfControl* MartPlayer::AreaShelf(eng::GameObject& area) {
    // The trigger is a child object; the ShelfControl sits on its direct parent.
    eng::Transform* parent = area.transform().parent();
    ShelfControl* shelf = parent ? parent->gameObject().getComponent<ShelfControl>() : nullptr;
    if (!shelf) ReportAuthoring(area, "an area whose parent has no ShelfControl");
    return shelf;
}

// Stays repeat with each physics step, so an area is logged once. A second, different problem on
// the same area is not logged.
void MartPlayer::ReportAuthoring(eng::GameObject& area, const char* what) {
    for (const eng::Handle<eng::GameObject>& seen : _reported)
        if (seen.get() == &area) return;
    _reported.push_back(area.handle());
    eng::Log::error(area.name() + " (" + area.tag() + "): " + what + "; the player ignores it");
}

// ---------------------------------------------------------------------------------------------
// Transfers

void MartPlayer::TakeFromShelf(ShelfControl& shelf) {
    IPackage* hand = package.get();
    if (!hand) return;
    const int boxes = shelf.GetShelfItemBoxCnt();
    const int limit = MartModel::inst().GetUpShelfBoxCount(shelf.buildingId);
    const double now = Now();
    // A limit of -1 means no box limit, so such a shelf may serve with no boxes on it.
    if (hand->GetItemCnt() >= GetHandStackMax() || (boxes <= 0 && limit != -1) || now < pushTakeTime) return;

    if (limit == -1) {
        // A shelf without box limit hands out goods without end.
        eng::Transform* item = GameTool::CreateItemObject(shelf.itemId);
        if (!item) return;
        if (eng::GameObject* model = shelf.saleShelf.get())
            QelTransformExt::SyncGlobalPosAndFacing(*item, model->transform());
        const int slot = hand->Push(item, PushStyle::JUMP, 0);
        dropIfRefused(item, slot);
        if (slot < 0) return;
        GameTool::Vibrate(1);
        SaveHandPackage();
        pushTakeTime = now + MartModel::inst().ITEM_PUT_TAKE_CD;
        return;
    }

    eng::Transform* box = shelf.GetLastBoxItem();
    if (!box) return;
    eng::Handle<ShelfControl> shelfRef(&shelf);
    eng::Handle<eng::Transform> boxRef(box);
    // Handles rather than pointers, because the shelf or box may be gone by the time the opening
    // ends; TakeFromBox checks them again.
    calleeVoid takeStep = calleeVoid::guarded(this, [this, shelfRef, boxRef] { TakeFromBox(shelfRef, boxRef); });
    if (MartLaterSteps::DeferUntilBoxOpen(*box, takeStep)) {
        // Blocks further takes while the lid opens, so the following stays do not add more take
        // steps. A successful TakeFromBox then replaces this with the normal short cooldown.
        pushTakeTime = now + kBoxOpeningWait;
        return;
    }
    TakeFromBox(shelfRef, boxRef);
}

void MartPlayer::TakeFromBox(eng::Handle<ShelfControl> shelfRef, eng::Handle<eng::Transform> boxRef) {
    ShelfControl* shelf = shelfRef.get();
    eng::Transform* box = boxRef.get();
    IPackage* hand = package.get();
    if (!shelf || !box || !hand) return;
    GamePackageBase* inBox = ShelfControl::BoxPackageOf(box);
    if (!inBox || inBox->Empty()) return;
    // Checked again because the hand may have filled up while the box was opening.
    if (hand->Full()) return;

    MartLaterSteps::SetBoxOpened(*box);
    eng::Transform* item = inBox->PopBack("");
    if (!item) return;
    // The jump into the hand should start at the box.
    item->setPosition(box->position());
    if (hand->Push(item, PushStyle::JUMP, 0) < 0) {
        inBox->Push(item, PushStyle::NONE, 0);  // no room after all: back into the box
        return;
    }
    eng::tweenScale(*item, 1.0f, MartModel::inst().ITEM_FLY_DURATION);
    GameTool::Vibrate(1);
    if (inBox->Empty()) {
        // The emptied box leaves the shelf's package before it is destroyed, so the package does
        // not keep a dead entry.
        if (GamePackageBase* boxes = shelf->salePackage.get()) boxes->PopBack(box);
        world().destroy(&box->gameObject());
    }
    // Hand and shelf are saved together once the good has settled, so that the saved state does
    // not hold it in both places or in neither.
    SaveHandPackage();
    shelf->SaveItemInfo();
    pushTakeTime = Now() + MartModel::inst().ITEM_PUT_TAKE_CD;
}

void MartPlayer::PutOnStand(ShelfControl& stand) {
    IPackage* hand = package.get();
    const double now = Now();
    if (!hand || now < pushTakeTime) return;
    GamePackageBase* target = stand.salePackage.get();
    MartItem wanted = stand.itemId;
    // A stand that sells a converted product takes the raw material into matPackage instead of the
    // finished good into salePackage.
    if (GameTool::IsConvertedItem(stand.itemId)) {
        target = stand.matPackage.get();
        wanted = stand.matItemId;
    }
    if (!target) return;
    const std::string tag = GameTool::ItemIdToTag(wanted);
    if (tag.empty() || target->Full() || hand->GetItemCnt(tag) <= 0) return;

    // Popped from the package directly, not through PopBackItem, so nothing is saved until the
    // stand has accepted the good.
    eng::Transform* item = hand->PopBack(tag);
    if (!item) return;
    if (target->Push(item, PushStyle::JUMP, 0) < 0) {
        hand->Push(item, PushStyle::NONE, 0);
        return;
    }
    // The good is chosen by tag and may come from below the top of the stack, so the hand is
    // packed again.
    hand->Pack();
    GameTool::Vibrate(1);
    SaveHandPackage();
    stand.SaveItemInfo();
    pushTakeTime = now + MartModel::inst().ITEM_PUT_TAKE_CD;
}

void MartPlayer::CollectMoney(GameMoneyMatrix& pile) {
    MartModel& model = MartModel::inst();
    const double now = Now();
    if (now < pushTakeTime || pile.moneyCnt == 0) return;
    GamePackageMatrix* bills = pile.package.get();
    if (!bills) return;
    pushTakeTime = now + model.MONEY_CONSUME_CD;
    // Set on the first tick of a run and kept across piles, so GetFlyMoneyCnt goes on speeding up
    // when the player moves to another pile.
    if (pushTakeTimeStart == 0) pushTakeTimeStart = now;

    const int n = GetFlyMoneyCnt(bills->GetMaxCnt());
    IPackage* body = BodyMoneyPackage();
    long long sum = 0;
    for (int i = 0; i < n; ++i) {
        eng::Transform* bill = nullptr;
        const int value = pile.PopMoney(bill);
        if (value <= 0) break;  // the pile shows no more bills
        totalAddMoney = MartModel::SaturatingAdd(totalAddMoney, value);
        sum += value;
        // The value counts even when no bill object came with it.
        if (!bill) continue;
        // Bills fly to the body purely for show, as their value is already counted. Without a body
        // package the slot is -1 and the bill is destroyed unless it is being tweened.
        const int slot = body ? body->Push(bill, PushStyle::LINEAR, 0) : -1;
        dropIfRefused(bill, slot);
    }
    if (sum > 0) {
        // The tick is paid in as one sum, kept in long long so that adding many bills does not
        // overflow. The pile announces its change after the balance has been raised.
        model.AddMoney(sum);
        pile.onMoneyChange();
        GameTool::Vibrate(1);
    }
}

void MartPlayer::EmptyIntoBin(GarbageControl& bin) {
    IPackage* hand = package.get();
    GamePackageBlackHole* sink = bin.package.get();
    if (!hand || !sink) {
        if (!sink) ReportAuthoring(bin.gameObject(), "a bin without its package");
        return;
    }
    // Read once before the loop, because each pop lowers the count.
    const int n = hand->GetItemCnt();
    if (n <= 0) return;
    for (int i = 0; i < n; ++i) {
        eng::Transform* item = PopBackItem("");
        if (!item) break;
        // The whole hand is emptied in one stay, without regard to pushTakeTime; the growing delay
        // merely staggers the flights. Four goods leave at 0, 0.1, 0.2 and 0.3 seconds.
        sink->Push(item, PushStyle::LINEAR, kBinDropInterval * static_cast<float>(i));
    }
    GameTool::Vibrate(1);
}
