/*
 * Supplies the checks, actions and waits from which the guide's behaviour tree is built. A task
 * answers Success, Failure or Running from the models and the scene, and hands what it found to
 * other tasks through shared variables such as buildId and buildTrans. The two waits for the
 * player and the checkout subscribe to a message at their start, note it in a flag and read the
 * flag on their ticks. registerGuideTasks ties task names and settings to the classes and has to
 * run before a tree that uses them is loaded.
 */
#include "mart/GuideTasks.h"

#include <algorithm>
#include <set>
#include <utility>
#include <stdexcept>
#include <string>

#include "foundation/follow_player.h"
#include "foundation/msg_type.h"
#include "foundation/qel_tags.h"
#include "foundation/real_time.h"
#include "mart/CheckoutControl.h"
#include "mart/ConvertTableControl.h"
#include "mart/MartCustomer.h"
#include "mart/MartEmployee.h"
#include "mart/MartPorter.h"
#include "mart/PositionArea.h"
#include "mart/GameTool.h"
#include "mart/SlotBase.h"
#include "mart/GameMoneyMatrix.h"
#include "mart/GuideCamProbe.h"
#include "mart/GamePackageBase.h"
#include "mart/GuideManager.h"
#include "mart/IPackage.h"
#include "mart/MartPlayer.h"
#include "mart/MartSceneManager.h"
#include "mart/ShelfControl.h"
#include "platform/bt/bt_task_registry.h"
#include "platform/gui/gui_system.h"
#include "platform/gui/stage.h"
#include "platform/log/log.h"
#include "state/MartModel.h"
#include "state/ParkourModel.h"

using eng::TaskStatus;

namespace {

TaskStatus result(bool ok) { return ok ? TaskStatus::Success : TaskStatus::Failure; }

void hideAids() {
    // Without a guide manager there is nothing to hide, so the tasks calling this need no check of
    // their own.
    if (GuideManager* g = GuideManager::inst()) g->Prepare4NewGuide();
}

// The checkout's money pile; none, with a log line naming the task, when the scene has none.
GameMoneyMatrix* checkoutPile(const char* task) {
    MartSceneManager* scene = MartSceneManager::inst();
    CheckoutControl* checkout = scene ? scene->checkoutCtrl.get() : nullptr;
    GameMoneyMatrix* pile = checkout ? checkout->moneyPool.get() : nullptr;
    if (!pile) eng::Log::warning(std::string("@") + task + " no checkout money pile in the scene");
    return pile;
}

}  // namespace

// A number is cast without a lookup, so it may stand for no known step, and null means NONE. Other
// types and unknown names throw, so a misspelt step isn't taken for NONE.
GuideId GuideIdFromJson(const eng::Json& j) {
    if (j.is_number_integer()) return static_cast<GuideId>(j.get<int>());
    if (j.is_null()) return GuideId::NONE;
    if (!j.is_string()) throw std::runtime_error("a guide step is a name or a number");
    GuideId id = GuideId::NONE;
    const std::string name = j.get<std::string>();
    if (!GuideIdFromName(name.c_str(), id)) throw std::runtime_error("unknown guide step \"" + name + "\"");
    return id;
}

// --- steps ---------------------------------------------------------------------------------------

TaskStatus FinishGuide::onTick() {
    GuideModel& m = GuideModel::inst();
    // The step is marked in memory first, since the save writes what the set holds at that moment.
    m.SetGuideFinish(guideId);
    m.SaveFinishedGuides();
    hideAids();
    return TaskStatus::Success;
}

TaskStatus UnGuided::onTick() { return result(!GuideModel::inst().HasGuideFinish(guideId)); }

TaskStatus HasGuided::onTick() {
    // The first unfinished step decides. An empty list gives Success.
    for (GuideId id : guideIdList.get())
        if (!GuideModel::inst().HasGuideFinish(id)) return TaskStatus::Failure;
    return TaskStatus::Success;
}

TaskStatus FinishNewBuildingGuide::onTick() {
    GuideModel& m = GuideModel::inst();
    m.SetNewBuildGuideFinish(buildId);
    m.SaveFinishedNewBuildGuides();
    hideAids();
    // GuideBuildingCheck answers Success at once while its buildId is set. Clearing the variable
    // after the save lets a check bound to the same one search for the next building.
    buildId = MartBuilding::NONE;
    return TaskStatus::Success;
}

TaskStatus FinishUnlockBuildingGuide::onTick() {
    GuideModel& m = GuideModel::inst();
    m.SetUnlockBuildGuideFinish(buildId);
    m.SaveFinishedUnlockBuildGuides();
    return TaskStatus::Success;
}

TaskStatus HasUnlockGuideFinish::onTick() { return result(GuideModel::inst().HasUnlockBuildGuideFinish(buildId)); }

TaskStatus FinishPickUpTomatoGuide::onTick() {
    GuideModel& m = GuideModel::inst();
    // This task and HasPickUpTomatoGuideFinish both ask for showMapId, so the step is remembered
    // per map and is open again on a map not yet marked.
    m.SetPickUpTomatoGuideFinish(ParkourModel::inst().showMapId());
    m.SaveFinishedPickUpTomatoGuides();
    hideAids();
    return TaskStatus::Success;
}

TaskStatus HasPickUpTomatoGuideFinish::onTick() {
    return result(GuideModel::inst().HasPickUpTomatoGuideFinish(ParkourModel::inst().showMapId()));
}

// --- visual aids and camera ------------------------------------------------------------------------

TaskStatus InitGuide::onTick() {
    hideAids();
    return TaskStatus::Success;
}

TaskStatus Wait4Guide::onTick() {
    // This task doesn't end by itself: it answers Running on each tick and keeps the aids hidden
    // until the tree leaves the branch.
    hideAids();
    return TaskStatus::Running;
}

TaskStatus ShowGuideArrow::onTick() {
    // A missing manager or an empty target still gives Success, so a sequence goes on without the
    // arrow.
    GuideManager* g = GuideManager::inst();
    if (eng::Transform* t = tlTarget.get().get(); g && t) g->ShowGuideArrowOn(*t);
    return TaskStatus::Success;
}

// The pointer is aimed once, at the start. It gets the transform rather than a position, so a
// moving target needs no further call from here.
void PlayerPointer::onStart() {
    GuideManager* g = GuideManager::inst();
    if (eng::Transform* t = tlTarget.get().get(); g && t) g->GuidePlayer2(*t);
}

void CameraGuider::onStart() {
    // Cleared first, so a start without probe or target makes the tick fail rather than wait on a
    // flight that was not asked for.
    _started = false;
    GuideManager* g = GuideManager::inst();
    GuideCamProbe* probe = g ? g->probeCamGuide.get() : nullptr;
    eng::Transform* target = tlTarget.get().get();
    if (!probe || !target) return;
    // The settings live on the shared probe and outlast a flight, so all three are written at each
    // start; otherwise this flight would take over those of the one before.
    probe->back = back;
    probe->fromPlayerStart = fromPlayerStart;
    probe->cameraFollowOnEnd = tlCameraFollowOnEnd.get();
    // DoGuide sets hasGuided to false at once, so the first tick can't mistake the result of an
    // earlier flight for this one.
    probe->DoGuide(target->position());
    _started = true;
}

TaskStatus CameraGuider::onTick() {
    GuideManager* g = GuideManager::inst();
    GuideCamProbe* probe = g ? g->probeCamGuide.get() : nullptr;
    if (!probe || !_started) {
        eng::Log::warning("@CameraGuider " + std::string(probe ? "no target" : "no camera probe") + "; " + nodePath());
        return TaskStatus::Failure;
    }
    // hasGuided also turns true when the probe skips the flight, because the target is already in
    // view or there is no rig, so this task succeeds then too.
    return probe->hasGuided ? TaskStatus::Success : TaskStatus::Running;
}

TaskStatus CameraFollowTarget::onTick() {
    MartSceneManager* scene = MartSceneManager::inst();
    if (FollowPlayer* rig = scene ? scene->cameraFollow.get() : nullptr) rig->target = target.get();
    return TaskStatus::Success;
}

TaskStatus GetPlayerTrans::onTick() {
    MartPlayer* p = MartPlayer::inst();
    // Without a player the variable is emptied, so later tasks don't work with the transform of an
    // earlier one.
    player = eng::Handle<eng::Transform>(p ? &p->transform() : nullptr);
    return TaskStatus::Success;
}

TaskStatus SetSharedTransform::onTick() {
    // The handle is copied when the task runs; a later change of targetValue reaches
    // targetVariable when the task runs again.
    targetVariable = targetValue.get();
    return TaskStatus::Success;
}

// --- the shop's state ------------------------------------------------------------------------------

TaskStatus HasMoney::onTick() { return result(MartModel::inst().moneyCnt() >= checkMoney); }

TaskStatus HasMoneyInMatrix::onTick() {
    GameMoneyMatrix* pile = checkoutPile("HasMoneyInMatrix");
    // A scene without the pile fails even for a checkMoney of 0.
    return result(pile && pile->moneyCnt >= checkMoney);
}

TaskStatus HasBuildingsUnlocked::onTick() {
    // An empty list gives Success, as no building in it is locked.
    for (MartBuilding b : buildingLst.get())
        if (!MartModel::inst().HasBuildingUnlock(b)) return TaskStatus::Failure;
    return TaskStatus::Success;
}

// The comparison is strict: a mapId of 2 succeeds from showMapId 3 on, not while map 2 itself is
// shown.
TaskStatus CheckPassParkourMap::onTick() { return result(mapId < ParkourModel::inst().showMapId()); }

// --- building hints --------------------------------------------------------------------------------

TaskStatus GuideBuildingCheck::onTick() {
    // A building already chosen is kept without a new search, so the hint doesn't jump to another
    // one. WaitBuildingUnlock or FinishNewBuildingGuide clears a variable bound to it.
    if (buildId.get() != MartBuilding::NONE) return TaskStatus::Success;
    const double now = RealTime::SinceStartup();
    // Between two searches the answer is Failure, so a building that becomes fit in the meantime
    // is found up to updateIntv later.
    if (now < _nextTime) return TaskStatus::Failure;
    _nextTime = now + updateIntv;

    GuideModel& guide = GuideModel::inst();
    MartModel& mart = MartModel::inst();
    // The order decides the hint, as the first building that passes is taken: 201 to 218, then 301
    // to 309, then the added ones in their own order.
    std::vector<MartBuilding> candidates = GameTool::GetItemBuildings();
    if (withAddBuilds())
        for (MartBuilding b : addBuilds.get()) candidates.push_back(b);
    const Money kind = money();
    const int balance = mart.moneyCnt();
    // Stays 0 unless the kind is AfterTakeMoney, the one case that counts the money still lying at
    // the checkout.
    int pile = 0;
    if (kind == Money::AfterTakeMoney) {
        MartSceneManager* scene = MartSceneManager::inst();
        CheckoutControl* checkout = scene ? scene->checkoutCtrl.get() : nullptr;
        GameMoneyMatrix* matrix = checkout ? checkout->moneyPool.get() : nullptr;
        pile = matrix ? matrix->moneyCnt : 0;
    }
    for (MartBuilding b : candidates) {
        // When money is ignored, a building that has had its hint is passed over. The kinds that
        // look at money don't ask this, so they can point at the same building again.
        if (kind == Money::Ignore) {
            if (guide.HasNewBuildGuideFinish(b)) continue;
            if (b == MartBuilding::PRODUCT_EGG) {
                guide.SetNewBuildGuideFinish(b);  // in memory only: the egg stand gets no hint
                continue;
            }
        }
        if (mart.HasBuildingUnlock(b)) continue;
        SlotBase* slot = SlotBase::GetSlotBase(b);
        eng::GameObject* pad = slot ? slot->objUnlocker() : nullptr;
        if (!pad) {
            // The search is repeated while the tree runs, so a building without a slot or pad is
            // logged once per task and then passed over silently.
            if (std::find(_logged.begin(), _logged.end(), b) == _logged.end()) {
                _logged.push_back(b);
                eng::Log::warning("@" + nodeName() + " no unlock slot or pad for building " + EnumName(b) + "; skipped");
            }
            continue;
        }
        if (!slot->CanShowUnlock()) continue;
        // What is still to pay: a cost of 500 with 200 paid leaves 300. The subtraction is done in
        // long long so that it can't overflow an int.
        const long long rest = static_cast<long long>(slot->Info().cost) - mart.GetMartBuildingInst(b).payed;
        if (kind == Money::Covers && balance < rest) continue;
        // Picks the case where the pile closes the gap. With 300 to pay, a balance of 100 and a
        // pile of 250 make 350 and pass. A balance of 300 is skipped because the pile isn't
        // needed, and a pile of 150 because 250 is still too little.
        if (kind == Money::AfterTakeMoney && (balance >= rest || static_cast<long long>(balance) + pile < rest)) continue;
        // Both variables are written together, so the tasks that follow get the building and the
        // transform of its unlock pad as a pair. On Failure neither is touched here.
        buildId = b;
        buildTrans = eng::Handle<eng::Transform>(&pad->transform());
        return TaskStatus::Success;
    }
    return TaskStatus::Failure;
}

TaskStatus WaitBuildingUnlock::onTick() {
    // The wait has three ends: Success once the building is unlocked, Failure when the balance no
    // longer covers the rest, and Failure when it has no slot. While the player could pay but
    // hasn't, it goes on.
    const MartBuilding b = buildId.get();
    MartModel& mart = MartModel::inst();
    TaskStatus answer = TaskStatus::Failure;
    if (mart.HasBuildingUnlock(b)) {
        answer = TaskStatus::Success;
    } else if (SlotBase* slot = SlotBase::GetSlotBase(b)) {
        const long long rest = static_cast<long long>(slot->Info().cost) - mart.GetMartBuildingInst(b).payed;
        // Returns before the clearing below, so the chosen building stays in the variables for as
        // long as the wait lasts.
        if (mart.moneyCnt() >= rest) return TaskStatus::Running;
    } else {
        eng::Log::warning("@WaitBuildingUnlock no unlock slot for building " + EnumName(b) + "; " + nodePath());
    }
    // Cleared on Success and Failure alike. A hint check bound to either variable would otherwise
    // keep answering with this building instead of searching again.
    buildId = MartBuilding::NONE;
    takeMoneyGuideBuildId = MartBuilding::NONE;
    return answer;
}

TaskStatus CanUnlockBuildings::onTick() { return result(SlotBase::CanFullPayUnlock(_buildingId.get())); }

TaskStatus ActiveBuilding::onTick() {
    const auto b = static_cast<MartBuilding>(buildingId);
    SlotBase* slot = SlotBase::GetSlotBase(b);
    // A missing slot or host is logged, yet the task still succeeds, so a sequence is not broken
    // off by it.
    if (eng::GameObject* host = slot ? slot->objHost() : nullptr) host->setActive(active);
    else eng::Log::warning("@ActiveBuilding no slot or host for building " + EnumName(b) + "; " + nodePath());
    return TaskStatus::Success;
}

TaskStatus AddMoneyToMatrix::onTick() {
    GameMoneyMatrix* pile = checkoutPile("AddMoneyToMatrix");
    // The missing pile has been logged by checkoutPile; Success lets the sequence go on without
    // the money.
    if (!pile) return TaskStatus::Success;
    // With 40 in the pile, addMoney 100 and maxMoney 120, the target is 120 and 80 is pushed. A
    // pile of 150 is already above that target, so nothing is pushed and nothing is taken away. A
    // maxMoney of 0 or less sets no upper bound.
    long long target = static_cast<long long>(pile->moneyCnt) + addMoney;
    if (maxMoney > 0 && maxMoney < target) target = maxMoney;
    if (pile->moneyCnt < target) pile->PushMoney(static_cast<int>(target - pile->moneyCnt));
    return TaskStatus::Success;
}

// Counts the goods in the saved boxes of the good's box shelf, not those on its stand or in
// somebody's hands.
TaskStatus HasItemCnt::onTick() { return result(GameTool::GetShelfMartItemCnt(static_cast<MartItem>(itemId)) >= cnt); }

// --- conversion and customers ----------------------------------------------------------------------

TaskStatus CheckConvertOperating::onTick() { return result(MartModel::inst().convertOperatingItem != MartItem::NONE); }

TaskStatus GetFirstCustomer::onTick() {
    MartSceneManager* scene = MartSceneManager::inst();
    eng::Transform* all = scene ? scene->customers.get() : nullptr;
    // Running rather than Failure, so a tree can wait here for the first customer to come in.
    if (!all || all->childCount() == 0) return TaskStatus::Running;
    customer = eng::Handle<eng::GameObject>(&all->child(0)->gameObject());
    return TaskStatus::Success;
}

TaskStatus HasItemCntInHand::onTick() {
    MartPlayer* player = MartPlayer::inst();
    IPackage* hand = player ? player->package.get() : nullptr;
    // The hand is asked by tag, so other goods in it don't count. Without a player or a hand the
    // answer is Failure, even for a cnt of 0.
    return result(hand && hand->GetItemCnt(GameTool::ItemIdToTag(static_cast<MartItem>(itemId))) >= cnt);
}

namespace {

// The shelf of a conversion table (its stand) and the table on it; none, with a log line naming the
// task, when the scene lacks either.
ConvertTableControl* convertTable(MartBuilding b, const char* task, ShelfControl** shelfOut = nullptr) {
    ShelfControl* shelf = ShelfControl::GetShelfControl(b);
    ConvertTableControl* table = shelf ? shelf->gameObject().getComponent<ConvertTableControl>() : nullptr;
    // The set is shared by the callers and lives until the program ends, so a table missing in one
    // scene isn't logged again in the next.
    static std::set<std::pair<std::string, int>> logged;  // once per task kind and building, not every frame
    if (!table && logged.insert({task, static_cast<int>(b)}).second)
        eng::Log::warning(std::string("@") + task + " no conversion table for building " + EnumName(b) + "; skipped");
    // Written whether or not a table was found, and possibly null. A table that isn't null implies
    // a shelf, since it was looked up on the shelf's object, so callers test the table alone.
    if (shelfOut) *shelfOut = shelf;
    return table;
}

int goodsIn(const eng::Handle<GamePackageBase>& package) {
    // A missing container counts as an empty one.
    GamePackageBase* p = package.get();
    return p ? p->GetItemCnt() : 0;
}

// The source good a product is made from; NONE for anything else.
MartItem rawGoodOf(MartItem product) {
    // There is no reverse table, so the item values from 1 up to MAX are tried until one converts
    // into `product`. Asking IsSourceItem first keeps out goods that GetConvertedItem answers with
    // NONE.
    for (int i = 1; i < static_cast<int>(MartItem::MAX); ++i) {
        const auto raw = static_cast<MartItem>(i);
        if (GameTool::IsSourceItem(raw) && GameTool::GetConvertedItem(raw) == product) return raw;
    }
    return MartItem::NONE;
}

}  // namespace

TaskStatus HasCanConvertItem::onTick() {
    // The first unlocked table with materials on it is taken, in ascending order of the ids. On
    // Failure buildId and buildTrans keep their earlier values.
    for (MartBuilding b : GameTool::GetConvertTableBuildings()) {
        if (!MartModel::inst().HasBuildingUnlock(b)) continue;
        ShelfControl* shelf = nullptr;
        ConvertTableControl* table = convertTable(b, "HasCanConvertItem", &shelf);
        if (!table || goodsIn(shelf->matPackage) == 0) continue;
        eng::Transform* spot = table->playerPos.get();
        // The hint has to point at the place where the operator stands. A table without one can't
        // be shown, so the search moves on to the next table.
        if (!spot) {
            static std::set<int> logged;
            if (logged.insert(static_cast<int>(b)).second)
                eng::Log::warning("@HasCanConvertItem no operator spot on table " + EnumName(b) + "; skipped");
            continue;
        }
        buildId = b;
        buildTrans = eng::Handle<eng::Transform>(spot);
        return TaskStatus::Success;
    }
    return TaskStatus::Failure;
}

TaskStatus HasConvertedItem::onTick() {
    for (MartBuilding b : GameTool::GetConvertTableBuildings()) {
        if (!MartModel::inst().HasBuildingUnlock(b)) continue;
        ShelfControl* shelf = ShelfControl::GetShelfControl(b);
        // Looks at the finished goods in the sale container, whereas HasCanConvertItem looks at
        // the materials waiting to be converted. One table with a finished good is enough.
        if (shelf && goodsIn(shelf->salePackage) > 0) return TaskStatus::Success;
    }
    return TaskStatus::Failure;
}

TaskStatus CheckCustomerReadyForCheckout::onTick() {
    MartSceneManager* scene = MartSceneManager::inst();
    CheckoutControl* checkout = scene ? scene->checkoutCtrl.get() : nullptr;
    PositionArea* queue = checkout ? checkout->queuingArea.get() : nullptr;
    if (!queue) {
        eng::Log::warning("@CheckCustomerReadyForCheckout no checkout queue in the scene; " + nodePath());
        return TaskStatus::Failure;
    }
    // The customer at the head of the line decides; those behind may be ready without changing the
    // answer. An empty line gives Failure.
    const std::vector<MartCustomer*> line = queue->Customers();
    return result(!line.empty() && checkout->IsCustomerReady(line.front()));
}

bool CheckCustomerNothingToDo::NothingToDo() {
    // Searches for one customer whose shopping can still move on and gives false at the first one
    // found. Customers who have packed, have no current wish or want a good whose stand or table
    // is locked or absent don't count. If nobody is left who can move on, or there are no
    // customers, the result is true.
    MartSceneManager* scene = MartSceneManager::inst();
    eng::Transform* all = scene ? scene->customers.get() : nullptr;
    if (!all) return true;
    MartModel& mart = MartModel::inst();
    // The good is on its way: on the truck (while a porter is there to unload it), in the player's or
    // an employee's hands, in a porter's boxes. A new shop has no porter yet, and the boxes the first
    // run puts on the truck would otherwise keep its first customer waiting for good.
    bool anyPorter = false;
    for (MartPorter* p : scene->GetPorters()) anyPorter = anyPorter || p;
    // Asks whether the good is being carried by somebody, not for whom: a single tomato in a hand
    // keeps each customer who wants tomatoes from counting as stuck.
    auto onItsWay = [&](MartItem good) {
        if (anyPorter && GameTool::IsSourceItem(good) && GameTool::GetTruckMartItemCnt(good) > 0) return true;
        const std::string tag = GameTool::ItemIdToTag(good);
        if (MartPlayer* p = MartPlayer::inst())
            if (IPackage* hand = p->package.get(); hand && hand->GetItemCnt(tag) > 0) return true;
        for (MartEmployee* e : scene->GetEmployees())
            if (IPackage* hand = e ? e->package.get() : nullptr; hand && hand->GetItemCnt(tag) > 0) return true;
        for (MartPorter* p : scene->GetPorters())
            if (p)
                for (const BoxItemInfo& box : p->lstItemInfo)
                    if (box.id == static_cast<int>(good)) return true;
        return false;
    };
    for (int i = 0; i < all->childCount(); ++i) {
        MartCustomer* c = MartCustomer::Of(all->child(i)->gameObject());
        if (!c || c->packFinish) continue;
        if (c->WishListFull()) return false;  // on the way to the checkout
        CustomWishItem* wish = c->GetCurWish();
        if (!wish) continue;
        MartItem good = static_cast<MartItem>(wish->itemId);
        if (GameTool::IsConvertedItem(good)) {
            const MartBuilding tableId = GameTool::GetProductBuildingIdByItem(good);
            ShelfControl* shelf = ShelfControl::GetShelfControl(tableId);
            ConvertTableControl* table = shelf ? shelf->gameObject().getComponent<ConvertTableControl>() : nullptr;
            if (!table || !mart.HasBuildingUnlock(tableId)) continue;
            // Finished goods, a conversion under way or materials on the table: one of them is
            // enough, as the product is there or can still be made.
            if (goodsIn(shelf->salePackage) > 0 || table->opLeftTime > 0 || goodsIn(shelf->matPackage) > 0) return false;
            // With the table empty, the product depends on its source good arriving, so the
            // carriers are asked for that good from here on, not for the product.
            good = rawGoodOf(good);
        } else {
            const MartBuilding standId = GameTool::GetProductBuildingIdByItem(good);
            ShelfControl* stand = ShelfControl::GetShelfControl(standId);
            if (!stand || !mart.HasBuildingUnlock(standId)) continue;
            // Stock on the stand can be taken by the customer at once, so the carriers needn't be
            // asked.
            if (goodsIn(stand->salePackage) > 0) return false;
        }
        // rawGoodOf gives NONE for a product without a source good. Such a wish has nothing on its
        // way and leaves the customer counted as stuck.
        if (good != MartItem::NONE && onItsWay(good)) return false;
    }
    return true;
}

TaskStatus CheckCustomerNothingToDo::onTick() {
    const double now = RealTime::SinceStartup();
    // The walk over customers and carriers runs at most once per updateIntv. Ticks in between
    // repeat the last answer, whereas GuideBuildingCheck answers Failure between its searches.
    if (now >= _nextTime) {
        _nextTime = now + updateIntv;
        _last = NothingToDo();
    }
    return result(_last);
}

// --- stock ---------------------------------------------------------------------------------------

namespace {

// Adds goods or boxes to the building: `cnt` of them, or up to `ensure` when that is 0 or more.
// The number added.
int addStock(MartBuilding b, int cnt, int ensure, const std::string& task) {
    const int id = static_cast<int>(b);
    // The id selects the kind of stock: 301 to 309 take boxes, 201 to 218 take single goods. Other
    // ids and locked buildings give 0 without a log line.
    const bool boxShelf = id >= 301 && id <= 309;
    const bool product = id >= 201 && id <= 218;
    MartModel& mart = MartModel::inst();
    if ((!boxShelf && !product) || !mart.HasBuildingUnlock(b)) return 0;
    ShelfControl* shelf = ShelfControl::GetShelfControl(b);
    GamePackageBase* sale = shelf ? shelf->salePackage.get() : nullptr;
    if (!sale) {
        eng::Log::warning("@" + task + " no shelf or sale container for building " + EnumName(b) + "; nothing added");
        return 0;
    }
    if (boxShelf && shelf->CurrentBoxLimit() == -1) return 0;  // no box limit: nothing to seed
    // Boxes are counted on a box shelf and goods on a stand or table. With ensure 5 and 3 present,
    // cnt becomes 2; with 7 present it becomes -2, the loop doesn't run and the surplus stays.
    if (ensure >= 0) cnt = ensure - (boxShelf ? shelf->GetShelfItemBoxCnt() : sale->GetItemCnt());
    int added = 0;
    for (int i = 0; i < cnt; ++i) {
        // The object exists in the scene before it is known to fit. If none could be made, the
        // loop ends, and what was added so far stays and is counted.
        eng::Transform* made = boxShelf ? shelf->CreateShelfBox() : shelf->CreateItem();
        if (!made) break;
        // A negative result means that the container did not take the object. It still belongs to
        // this function then and has to be destroyed, or it would be left lying in the scene.
        if (sale->Push(made, PushStyle::NONE) < 0) {
            shelf->world().destroy(&made->gameObject());  // the container is full
            break;
        }
        ++added;
    }
    return added;
}

}  // namespace

TaskStatus AddItemToBuilding::onTick() {
    const auto b = static_cast<MartBuilding>(buildingId);
    // The -1 turns the filling up to a level off, so cnt is added on top of what is there, as far
    // as the container takes it.
    addStock(b, cnt, -1, "AddItemToBuilding");
    // The shelf of an unlocked building is saved even when nothing was added; EnsureItemCnt saves
    // after an actual change alone.
    if (ShelfControl* shelf = ShelfControl::GetShelfControl(b); shelf && MartModel::inst().HasBuildingUnlock(b))
        shelf->SaveItemInfo();
    return TaskStatus::Success;
}

TaskStatus EnsureItemCnt::onTick() {
    const auto b = static_cast<MartBuilding>(buildingId);
    // A negative ensureCnt is raised to 0, because addStock reads a negative value as a request to
    // add cnt instead. A result above 0 shows that addStock found the shelf, which is why the
    // second lookup isn't checked for null.
    if (addStock(b, 0, std::max(ensureCnt, 0), "EnsureItemCnt") > 0) ShelfControl::GetShelfControl(b)->SaveItemInfo();
    return TaskStatus::Success;
}

TaskStatus AddItemToTruck::onTick() {
    if (lstItems.empty()) return TaskStatus::Success;
    // AddTruckItemCnt changes the load without saving, so one save after the loop covers the whole
    // list. The truck is sent after that, with its load complete.
    for (const MartItemInfo& info : lstItems) GameTool::AddTruckItemCnt(info.itemId, info.cnt);
    MartModel::inst().SaveTruckItemInfo();
    if (MartSceneManager* scene = MartSceneManager::inst()) scene->RedriveTruck();
    else eng::Log::warning("@AddItemToTruck no scene manager to send the truck; " + nodePath());
    return TaskStatus::Success;
}

TaskStatus ChangeUIVisible::onTick() {
    // Acts on the root of the stage, so the windows below it appear or vanish together. The
    // setting stays until something changes it again.
    eng::gui::stageOf(world()).root().setVisible(uiVisible);
    return TaskStatus::Success;
}

// --- waiting for the player ------------------------------------------------------------------------

void WaitEnterBuildingArea::onStart() {
    // A stay noted in an earlier run must not end this one, so the flag is cleared before
    // listening begins.
    _entered = false;
    if (!_listening) MsgType::PLAYER_STAY_TRIGGER += calleeOf(this, &WaitEnterBuildingArea::OnStay);
    // Remembers the subscription, so a second start without an end between doesn't add the handler
    // twice, and onEnd removes it just when it was added.
    _listening = true;
}

// Runs when the message is raised, possibly between two ticks, and therefore just sets the flag;
// the answer to the tree is given on the next tick.
void WaitEnterBuildingArea::OnStay(eng::GameObject* area) {
    if (!area) return;
    if (area->compareTag(QelTags::ShelfArea) || area->compareTag(QelTags::ProductArea)) {
        // A shelf or product area is a child of the building's object, so the building's id is
        // read from the ShelfControl on its parent.
        eng::Transform* parent = area->transform().parent();
        ShelfControl* shelf = parent ? parent->gameObject().getComponent<ShelfControl>() : nullptr;
        if (shelf && static_cast<int>(shelf->buildingId) == buildingId) _entered = true;
    } else if (area->compareTag(QelTags::CheckoutArea)) {
        // The checkout is recognised by the area's tag alone, so no ShelfControl is needed here.
        if (buildingId == static_cast<int>(MartBuilding::CHECKOUT_COUNTER)) _entered = true;
    } else if (area->compareTag(QelTags::EnterParkour)) {
        // The entrance of the runner counts whatever buildingId says, provided that boParkour is
        // set.
        if (boParkour) _entered = true;
    }
}

TaskStatus WaitEnterBuildingArea::onTick() { return _entered ? TaskStatus::Success : TaskStatus::Running; }

void WaitEnterBuildingArea::onEnd() {
    // The handler is bound to this task and has to go when the wait ends, or stays would go on
    // reaching a task that is no longer running.
    if (_listening) MsgType::PLAYER_STAY_TRIGGER -= calleeOf(this, &WaitEnterBuildingArea::OnStay);
    _listening = false;
    _entered = false;
}

// A task destroyed in the middle of its wait may not have been ended, and the message would then
// call a dead object. After a normal end this call changes nothing.
WaitEnterBuildingArea::~WaitEnterBuildingArea() { onEnd(); }

void WaitFinishCheckout::onStart() {
    // Only packings finished after this start count.
    _packed = false;
    if (!_listening) MsgType::FINISH_ONE_PACKING += calleeOf(this, &WaitFinishCheckout::OnPacked);
    _listening = true;
}

TaskStatus WaitFinishCheckout::onTick() {
    // One packing finished since the start is enough, with or without waitAllFinish.
    if (_packed) return TaskStatus::Success;
    if (waitAllFinish) {
        MartSceneManager* scene = MartSceneManager::inst();
        // The second way out with waitAllFinish: nobody with a full wish list is still waiting to
        // be packed. It also ends a wait that began when no such customer was there and no message
        // would come.
        if (scene && scene->GetWishFullAndUnPackCustomerCnt() == 0) return TaskStatus::Success;
    }
    return TaskStatus::Running;
}

void WaitFinishCheckout::onEnd() {
    if (_listening) MsgType::FINISH_ONE_PACKING -= calleeOf(this, &WaitFinishCheckout::OnPacked);
    _listening = false;
}

// As with WaitEnterBuildingArea, the subscription must not outlive the task.
WaitFinishCheckout::~WaitFinishCheckout() { onEnd(); }

// --- registration -------------------------------------------------------------------------------------

void registerGuideTasks() {
    // Later calls return at once, so more than one place may ask for the registration without
    // entering the names twice.
    static bool done = false;
    if (done) return;
    done = true;
    registerCustomerTasks();  // the building variable types
    eng::registerVariableType<GuideId>("SharedGuideId", [](const eng::Json& j) { return GuideIdFromJson(j); });
    eng::registerVariableType<std::vector<GuideId>>("SharedGuideIdList", [](const eng::Json& j) {
        // One unreadable entry throws out of the whole list, so HasGuided is not left checking
        // fewer steps than the tree asks for.
        if (!j.is_array()) throw std::runtime_error("a guide step list is an array");
        std::vector<GuideId> out;
        for (const eng::Json& e : j) out.push_back(GuideIdFromJson(e));
        return out;
    });

    // The strings are the names by which tree data refers to tasks and settings. A renamed class
    // or field must keep its string here, or existing trees no longer find it.
    auto& r = eng::BtTaskRegistry::instance();
    r.add<FinishGuide>("FinishGuide").setting("guideId", &FinishGuide::guideId);
    r.add<UnGuided>("UnGuided").setting("guideId", &UnGuided::guideId);
    r.add<HasGuided>("HasGuided").setting("guideIdList", &HasGuided::guideIdList);
    r.add<InGuideEnvironment>("InGuideEnvironment");
    r.add<FinishNewBuildingGuide>("FinishNewBuildingGuide").setting("buildId", &FinishNewBuildingGuide::buildId);
    r.add<FinishUnlockBuildingGuide>("FinishUnlockBuildingGuide").setting("buildId", &FinishUnlockBuildingGuide::buildId);
    r.add<HasUnlockGuideFinish>("HasUnlockGuideFinish").setting("buildId", &HasUnlockGuideFinish::buildId);
    r.add<FinishPickUpTomatoGuide>("FinishPickUpTomatoGuide");
    r.add<HasPickUpTomatoGuideFinish>("HasPickUpTomatoGuideFinish");
    r.add<InitGuide>("InitGuide");
    r.add<Wait4Guide>("Wait4Guide");
    r.add<ShowGuideArrow>("ShowGuideArrow").setting("tlTarget", &ShowGuideArrow::tlTarget);
    r.add<PlayerPointer>("PlayerPointer").setting("tlTarget", &PlayerPointer::tlTarget);
    r.add<CameraGuider>("CameraGuider")
        .setting("tlTarget", &CameraGuider::tlTarget)
        .setting("back", &CameraGuider::back)
        .setting("fromPlayerStart", &CameraGuider::fromPlayerStart)
        .setting("tlCameraFollowOnEnd", &CameraGuider::tlCameraFollowOnEnd);
    r.add<CameraFollowTarget>("CameraFollowTarget").setting("target", &CameraFollowTarget::target);
    r.add<GetPlayerTrans>("GetPlayerTrans").setting("player", &GetPlayerTrans::player);
    r.add<SetSharedTransform>("SetSharedTransform")
        .setting("targetValue", &SetSharedTransform::targetValue)
        .setting("targetVariable", &SetSharedTransform::targetVariable);
    r.add<HasMoney>("HasMoney").setting("checkMoney", &HasMoney::checkMoney);
    r.add<HasMoneyInMatrix>("HasMoneyInMatrix").setting("checkMoney", &HasMoneyInMatrix::checkMoney);
    r.add<HasBuildingsUnlocked>("HasBuildingsUnlocked").setting("buildingLst", &HasBuildingsUnlocked::buildingLst);
    r.add<CheckPassParkourMap>("CheckPassParkourMap").setting("mapId", &CheckPassParkourMap::mapId);
    r.add<WaitEnterBuildingArea>("WaitEnterBuildingArea")
        .setting("buildingId", &WaitEnterBuildingArea::buildingId)
        .setting("boParkour", &WaitEnterBuildingArea::boParkour);
    r.add<WaitFinishCheckout>("WaitFinishCheckout").setting("waitAllFinish", &WaitFinishCheckout::waitAllFinish);
    // Registers a hint check with the four settings that the three of them share. T appears in no
    // argument and can't be deduced, which is why the calls below spell out operator() with the
    // type.
    auto hint = [&r]<class T>(const char* name) {
        r.add<T>(name)
            .setting("buildId", &T::buildId)
            .setting("buildTrans", &T::buildTrans)
            .setting("addBuilds", &T::addBuilds)
            .setting("updateIntv", &T::updateIntv);
    };
    hint.operator()<CheckGuideNewBuilding>("CheckGuideNewBuilding");
    hint.operator()<CheckHasMoneyGuideUnlock>("CheckHasMoneyGuideUnlock");
    hint.operator()<CheckHasMoneyUnlockAfterTakeMoney>("CheckHasMoneyUnlockAfterTakeMoney");
    r.add<WaitBuildingUnlock>("WaitBuildingUnlock")
        .setting("buildId", &WaitBuildingUnlock::buildId)
        .setting("takeMoneyGuideBuildId", &WaitBuildingUnlock::takeMoneyGuideBuildId);
    r.add<CanUnlockBuildings>("CanUnlockBuildings").setting("_buildingId", &CanUnlockBuildings::_buildingId);
    r.add<ActiveBuilding>("ActiveBuilding")
        .setting("buildingId", &ActiveBuilding::buildingId)
        .setting("active", &ActiveBuilding::active);
    r.add<AddMoneyToMatrix>("AddMoneyToMatrix")
        .setting("addMoney", &AddMoneyToMatrix::addMoney)
        .setting("maxMoney", &AddMoneyToMatrix::maxMoney);
    r.add<CheckConvertOperating>("CheckConvertOperating");
    r.add<GetFirstCustomer>("GetFirstCustomer").setting("customer", &GetFirstCustomer::customer);
    r.add<HasItemCntInHand>("HasItemCntInHand")
        .setting("itemId", &HasItemCntInHand::itemId)
        .setting("cnt", &HasItemCntInHand::cnt);
    r.add<AddItemToBuilding>("AddItemToBuilding")
        .setting("buildingId", &AddItemToBuilding::buildingId)
        .setting("cnt", &AddItemToBuilding::cnt);
    r.add<EnsureItemCnt>("EnsureItemCnt")
        .setting("buildingId", &EnsureItemCnt::buildingId)
        .setting("ensureCnt", &EnsureItemCnt::ensureCnt);
    r.add<HasItemCnt>("HasItemCnt").setting("itemId", &HasItemCnt::itemId).setting("cnt", &HasItemCnt::cnt);
    r.add<HasCanConvertItem>("HasCanConvertItem")
        .setting("buildId", &HasCanConvertItem::buildId)
        .setting("buildTrans", &HasCanConvertItem::buildTrans);
    r.add<HasConvertedItem>("HasConvertedItem");
    r.add<CheckCustomerReadyForCheckout>("CheckCustomerReadyForCheckout");
    r.add<CheckCustomerNothingToDo>("CheckCustomerNothingToDo").setting("updateIntv", &CheckCustomerNothingToDo::updateIntv);
    r.add<AddItemToTruck>("AddItemToTruck").setting("lstItems", &AddItemToTruck::lstItems);
    r.add<ChangeUIVisible>("ChangeUIVisible").setting("uiVisible", &ChangeUIVisible::uiVisible);
}
