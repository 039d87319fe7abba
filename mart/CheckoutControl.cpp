/*
 * Serves the queue one customer at a time. The per-frame update looks for an arrived first
 * customer and someone working the counter, then starts a chain of steps linked by box callbacks
 * and timers: appear, fill, close, pay, release. The packing flag is held over the whole chain, so
 * no second one starts meanwhile. The steps pass handles and look the box and customer up again,
 * since either may be gone by then; the chain still runs on to the release.
 */
#include "mart/CheckoutControl.h"

#include <algorithm>
#include <string>

#include "foundation/msg_type.h"
#include "foundation/qel_tags.h"
#include "foundation/qel_transform_ext.h"
#include "foundation/time_manager.h"
#include "mart/BoxControl.h"
#include "mart/GameMoneyMatrix.h"
#include "mart/GameTool.h"
#include "mart/MartCustomer.h"
#include "mart/MartLaterSteps.h"
#include "mart/MartPlayer.h"
#include "mart/MartResourcePool.h"
#include "mart/MartSceneManager.h"
#include "mart/PositionArea.h"
#include "mart/TriggerDelegate.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/tween/tweens.h"
#include "state/MartModel.h"

namespace {

constexpr float kGoodInterval = 0.1f;      // between two goods flying into the box
constexpr float kGoodShrinkExtra = 0.4f;   // goods shrink over their flight and this much more
constexpr float kGoodScaleInBox = 0.65f;
constexpr float kReleaseDelay = 0.5f;      // after the payment
constexpr float kPlayerTurnSeconds = 0.15f;

}  // namespace

void CheckoutControl::onCreate() {
    boxPos = transform().find("BoxPos");
    if (eng::Transform* pile = transform().find("MoneyPool")) moneyPool = pile->gameObject().getComponent<GameMoneyMatrix>();
    if (GameMoneyMatrix* pile = moneyPool.get()) pile->onMoneyChange += calleeOf(this, &CheckoutControl::OnMoneyChange);
    if (TriggerDelegate* spot = checkoutTrigger.get()) {
        spot->onEnter += calleeOf(this, &CheckoutControl::OnPlayerEnter);
        spot->onExit += calleeOf(this, &CheckoutControl::OnPlayerExit);
    }
    if (!boxPos) eng::Log::warning("@CheckoutControl \"" + gameObject().name() + "\" has no child \"BoxPos\"");
    if (!moneyPool) eng::Log::warning("@CheckoutControl \"" + gameObject().name() + "\" has no money pile on \"MoneyPool\"");
}

void CheckoutControl::onStart() {
    SetProgressVisible(false);
    if (MartSceneManager* mgr = MartSceneManager::inst()) mgr->checkoutCtrl = this;
    InitMoneyInfo();
}

void CheckoutControl::onDestroy() {
    if (GameMoneyMatrix* pile = moneyPool.get()) pile->onMoneyChange -= calleeOf(this, &CheckoutControl::OnMoneyChange);
    if (TriggerDelegate* spot = checkoutTrigger.get()) {
        spot->onEnter -= calleeOf(this, &CheckoutControl::OnPlayerEnter);
        spot->onExit -= calleeOf(this, &CheckoutControl::OnPlayerExit);
    }
    // The timers of a running packing carry this component as their target, so one call drops the
    // pending steps.
    TimeManager::Remove(TimerTarget(this));
}

// Restores the amount first and the visible bills second. The amount is added without raising
// onMoneyChange, so loading does not trigger a save.
void CheckoutControl::InitMoneyInfo() {
    GameMoneyMatrix* pile = moneyPool.get();
    if (!pile) return;
    const int saved = std::max(MartModel::inst().GetMartBuildingInst(buildingId).cnt0, 0);
    pile->moneyCnt = MartModel::SaturatingAdd(pile->moneyCnt, saved);
    GamePackageMatrix* bills = pile->package.get();
    MartResourcePool* pool = MartResourcePool::inst();
    if (!bills || !pool || pool->money.empty()) return;
    // One bill stands for one unit of money as long as there is room: with 50 saved and 30 free
    // places, 30 bills are made while moneyCnt still gets the full 50.
    const int n = std::min(saved, std::max(bills->GetMaxCnt() - bills->GetItemCnt(), 0));
    for (int i = 0; i < n; ++i) {
        eng::GameObject* bill = world().instantiate(pool->money);
        if (!bill) return;
        bill->transform().setPosition(eng::Vec3::zero());
        bill->transform().setLocalScale(eng::Vec3::one());
        bills->Push(&bill->transform(), PushStyle::NONE, 0.0f);
    }
}

void CheckoutControl::onUpdate() {
    // Progress comes before the check: a packing without a box sets its time inside the check and
    // so loses none of it in the same frame.
    UpdateProgress();
    CheckPackCustomerItems();
    // OnBoxAppeared hides what the player carries; walking while still on the spot brings it back
    // without waiting for the pack timer.
    if (packing && playerEnter)
        if (MartPlayer* player = MartPlayer::inst(); player && player->moving) player->ShowHandPackage();
}

// The player has more than one collider: it stands on the spot while any of them does.
void CheckoutControl::OnPlayerEnter(eng::Collider& collider) {
    if (!collider.gameObject().compareTag(QelTags::Player)) return;
    // With two colliders inside and one leaving, the count goes from 2 to 1 and playerEnter stays
    // true.
    ++_playerContacts;
    playerEnter = true;
}

void CheckoutControl::OnPlayerExit(eng::Collider& collider) {
    if (!collider.gameObject().compareTag(QelTags::Player)) return;
    // The floor at zero keeps an exit without a counted enter from cancelling out a later contact.
    _playerContacts = std::max(_playerContacts - 1, 0);
    playerEnter = _playerContacts > 0;
}

void CheckoutControl::OnMoneyChange() { SaveMoneyInfo(); }

void CheckoutControl::SaveMoneyInfo() {
    GameMoneyMatrix* pile = moneyPool.get();
    if (!pile) return;
    MartModel& model = MartModel::inst();
    // The record takes the pile's total, not a difference, so saving twice leaves the same value.
    model.GetMartBuildingInst(buildingId).cnt0 = pile->moneyCnt;
    model.SaveBuildings();
}

bool CheckoutControl::IsCustomerReady(MartCustomer* customer) {
    PositionArea* queue = queuingArea.get();
    if (!customer || !queue || customer->moving) return false;
    eng::Transform* spot = queue->GetPosition(customer);
    // The limit is a squared length: a customer 0.2 away (0.04) is ready, one 0.25 away (0.0625)
    // is not.
    return spot && (customer->transform().position() - spot->position()).sqrLength() < READY_SQR_DISTANCE;
}

// Counts the unbroken run from the front: ready, ready, walking, ready gives 2.
int CheckoutControl::GetCustomerReadyCnt() {
    PositionArea* queue = queuingArea.get();
    if (!queue) return 0;
    int n = 0;
    for (MartCustomer* c : queue->Customers()) {
        if (!IsCustomerReady(c)) break;
        ++n;
    }
    return n;
}

bool CheckoutControl::OperatedNow() {
    GameCharacter* employee = cashier.get();
    // A cashier must stand still to count, whereas the player counts as soon as it touches the
    // spot, even while moving.
    return (employee && !employee->moving) || playerEnter;
}

void CheckoutControl::CheckPackCustomerItems() {
    PositionArea* queue = queuingArea.get();
    if (!queue || packing) return;
    const std::vector<MartCustomer*> line = queue->Customers();
    if (line.empty() || !OperatedNow() || !IsCustomerReady(line.front())) return;
    PackCustomerItems(line.front());
}

void CheckoutControl::PackCustomerItems(MartCustomer* customer) {
    if (!customer) return;
    // Set before anything is made, because CheckPackCustomerItems would otherwise start another
    // packing in the next frame. Release clears it, so each path from here has to end there.
    packing = true;
    const eng::Handle<MartCustomer> who(customer);
    MartResourcePool* pool = MartResourcePool::inst();
    eng::GameObject* made = pool && !pool->box.empty() ? world().instantiate(pool->box) : nullptr;
    BoxControl* box = made ? made->getComponent<BoxControl>() : nullptr;
    if (made && boxPos) QelTransformExt::SyncGlobal(made->transform(), *boxPos);
    if (!box) {
        // Without an animated box the customer is still served and pays; the goods just vanish.
        eng::Log::warning("@CheckoutControl the packing box template has no BoxControl; packing without a box");
        if (made) world().destroy(made);
        OnBoxAppeared({}, who);
        return;
    }
    const eng::Handle<BoxControl> boxRef(box);
    box->ChangeState(box->initState);
    box->onAppearEnd = calleeVoid::guarded(this, [this, boxRef, who] { OnBoxAppeared(boxRef, who); });
    box->onClosingEnd = calleeVoid::guarded(this, [this, boxRef, who] { OnBoxClosed(boxRef, who); });
    // Last, after both callbacks are in place: the end event of this clip is what runs
    // OnBoxAppeared and carries the chain on.
    box->ChangeState(MartBoxState::APPEAR);
}

void CheckoutControl::OnBoxAppeared(eng::Handle<BoxControl> boxRef, eng::Handle<MartCustomer> who) {
    MartModel& model = MartModel::inst();
    // BoxControl runs a copy, so the running callback may be cleared here; a repeated appear event
    // then cannot start a second filling.
    if (BoxControl* box = boxRef.get()) box->onAppearEnd = calleeVoid();
    const float t = model.GetUpBuildingTime(MartUpgradeType::CHECKOUT_SPEED);
    // packLeftTime runs down from t, while lastPackItemTime keeps the full length for the progress
    // bar to divide by.
    lastPackItemTime = packLeftTime = t;

    // A cashier goes before the player: with both at the counter, the player keeps its pose and
    // its hand package.
    if (GameCharacter* employee = cashier.get()) {
        MartLaterSteps::EmployeePlayPackAnimation(*employee);
    } else if (MartPlayer* player = MartPlayer::inst(); player && playerEnter && !player->moving) {
        player->ChangeState(MartPlayerState::OPERATE);
        player->HideHandPackage();
        if (eng::Transform* look = lookatPos.get()) {
            eng::Vec3 dir = look->position() - player->transform().position();
            // Dropping the height leaves a turn about the vertical axis. The length test that
            // follows skips a player standing right at the look point, where there is no direction
            // to turn to.
            dir.y = 0;
            if (dir.sqrLength() > 1e-6f)
                eng::tweenRotate(player->transform(), eng::Quat::lookRotation(dir).eulerAngles(), kPlayerTurnSeconds);
        }
        const eng::Handle<MartPlayer> playerRef(player);
        TimeManager::Add(t, calleeVoid::guarded(this, [this, playerRef] {
                             // The per-frame countdown may not reach zero at the moment this timer
                             // fires; clearing the rest ends the bar together with the pose.
                             packLeftTime = 0;
                             MartPlayer* p = playerRef.get();
                             if (!p) return;
                             p->ShowHandPackage();
                             // A state the player has taken on meanwhile is left alone; IDLE
                             // replaces just the packing pose.
                             if (p->GetCurState() == MartPlayerState::OPERATE) p->ChangeState(MartPlayerState::IDLE);
                         }),
                         false, TimerTarget(this));
    }

    MartCustomer* customer = who.get();
    // The number of goods is fixed here, but the goods stay with the customer until their own
    // timers pop them, so a timer may find nothing left.
    const int n = customer && customer->package ? customer->package->GetItemCnt("") : 0;
    const float shrink = model.ITEM_FLY_DURATION + kGoodShrinkExtra;
    for (int i = 0; i < n; ++i) {
        // Good number i starts after i intervals: four goods leave at 0, 0.1, 0.2 and 0.3 seconds.
        TimeManager::Add(kGoodInterval * static_cast<float>(i), calleeVoid::guarded(this, [boxRef, who, shrink] {
                             MartCustomer* c = who.get();
                             IPackage* from = c ? c->package.get() : nullptr;
                             eng::Transform* good = from ? from->PopBack("") : nullptr;
                             if (!good) return;
                             BoxControl* box = boxRef.get();
                             IPackage* into = box ? box->boxPackage.get() : nullptr;
                             // The good has already left the customer's package. With no box, or
                             // when the box refuses it, nothing holds it any more, so it is
                             // destroyed.
                             if (!into || into->Push(good, PushStyle::JUMP, 0) < 0) {
                                 good->gameObject().world().destroy(&good->gameObject());
                                 return;
                             }
                             eng::tweenScale(*good, kGoodScaleInBox, shrink);
                         }),
                         false, TimerTarget(this));
    }

    // Packing without a box takes the same time t, but has no closing clip to wait for and goes
    // straight to the next step.
    if (!boxRef) {
        TimeManager::Add(t, calleeVoid::guarded(this, [this, who] { OnBoxClosed({}, who); }), false, TimerTarget(this));
        return;
    }
    // Starting the closing clip is enough here; its end event runs the onClosingEnd callback,
    // which leads to OnBoxClosed.
    TimeManager::Add(t, calleeVoid::guarded(this, [boxRef] {
                         if (BoxControl* box = boxRef.get()) box->ChangeState(MartBoxState::CLOSING);
                     }),
                     false, TimerTarget(this));
}

void CheckoutControl::OnBoxClosed(eng::Handle<BoxControl> boxRef, eng::Handle<MartCustomer> who) {
    if (BoxControl* box = boxRef.get()) {
        box->onClosingEnd = calleeVoid();
        box->ChangeState(MartBoxState::CLOSED);
        MartCustomer* customer = who.get();
        // Customers with a cart take the box into the cart's package, others into their hands. If
        // the customer is gone or the package refuses it, the box is destroyed and the chain goes
        // on.
        IPackage* into = customer ? (customer->useCart ? customer->boxPackage.get() : customer->HandPackage()) : nullptr;
        if (!into || into->Push(&box->transform(), PushStyle::JUMP, 0) < 0) world().destroy(&box->gameObject());
    }
    // The wait equals the flight time of an item, so payment follows the box's jump.
    TimeManager::Add(MartModel::inst().ITEM_FLY_DURATION, calleeVoid::guarded(this, [this, who] { Pay(who); }), false,
                     TimerTarget(this));
}

// A customer that is gone pays nothing, yet the release timer at the end is still set; without it
// the counter would stay in packing.
void CheckoutControl::Pay(eng::Handle<MartCustomer> who) {
    MartCustomer* customer = who.get();
    GameMoneyMatrix* pile = moneyPool.get();
    const int money = customer ? customer->GetAllWishItemMoney() : 0;
    if (money > 0 && pile) {
        // The amount must be in the pile before the event is raised, because the handler saves
        // moneyCnt as it stands at that moment.
        pile->moneyCnt = MartModel::SaturatingAdd(pile->moneyCnt, money);
        if (pile->onMoneyChange) pile->onMoneyChange();
        MartLaterSteps::CollectCheckout(money);
        MartResourcePool* pool = MartResourcePool::inst();
        GamePackageMatrix* bills = pile->package.get();
        if (pool && !pool->money.empty() && bills) {
            eng::Transform* from = customer->bodyMoneyPos.get();
            const eng::Vec3 at = from ? from->position() : customer->transform().position();
            // A payment of 7 makes 7 bills, one of 300 makes 20; the amount added above is the
            // full payment in both cases.
            const int n = std::min(money, MAX_BILLS_PER_CUSTOMER);
            for (int i = 0; i < n; ++i) {
                eng::GameObject* bill = world().instantiate(pool->money);
                // Leaves the loop and not the method, so the customer is still marked as paid and
                // released.
                if (!bill) break;
                bill->transform().setPositionAndRotation(at, customer->transform().rotation());
                bill->transform().setLocalScale(eng::Vec3::one());
                bills->Push(&bill->transform(), PushStyle::LINEAR, 0.0f);
            }
        }
        if (!cashier && playerEnter) GameTool::Vibrate(1);
    }
    // Saved with the pile's money, not at the release: a restart in between would bring the
    // customer back to pay again.
    if (customer) {
        customer->paid = true;
        if (MartSceneManager* mgr = MartSceneManager::inst()) mgr->SaveCustomers();
    }
    TimeManager::Add(kReleaseDelay, calleeVoid::guarded(this, [this, who] { Release(who); }), false, TimerTarget(this));
}

void CheckoutControl::Release(eng::Handle<MartCustomer> who) {
    MartCustomer* customer = who.get();
    // The served customer must be out of the queue once packing is cleared, or the next check
    // could find it ready at the front and pack it again.
    if (PositionArea* queue = queuingArea.get()) queue->RemoveObject(customer);
    packing = false;
    // Set before SaveCustomers, so that the flag already holds when the customers are saved.
    if (customer) customer->packFinish = true;
    if (MartSceneManager* mgr = MartSceneManager::inst()) mgr->SaveCustomers();
    MartModel& model = MartModel::inst();
    if (!model.hasCustomerPacked()) model.setHasCustomerPacked(true);
    if (MsgType::FINISH_ONE_PACKING) MsgType::FINISH_ONE_PACKING();
}

void CheckoutControl::UpdateProgress() {
    if (packLeftTime > 0) {
        SetProgressVisible(true);
        // With a length of 4 seconds and 1 left, the bar shows 1 - 1/4 = 0.75. The time is reduced
        // after drawing, so the first frame shows an empty bar.
        progressFill = lastPackItemTime > 0 ? 1.0f - packLeftTime / lastPackItemTime : 1.0f;
        if (eng::Transform* bar = progress.get()) MartLaterSteps::SetOpProgressFill(*bar, progressFill);
        packLeftTime -= world().time().deltaTime;
    } else {
        SetProgressVisible(false);
    }
}

void CheckoutControl::SetProgressVisible(bool on) {
    eng::Transform* bar = progress.get();
    // UpdateProgress calls this each frame; comparing first limits setActive to real changes.
    if (bar && bar->gameObject().activeSelf() != on) bar->gameObject().setActive(on);
}
