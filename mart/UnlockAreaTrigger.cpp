/*
 * Takes the player's money in steps while they stand on the pad and unlocks the slot once its
 * price is in. onUpdate waits until the slot and the world UI are ready, then sets inited, without
 * which contacts pay nothing. Entering starts the ramp and the delay, a stay contact may lead to
 * one Pay, and Pay updates the building record, the widget and the balance. The record's payed
 * value is the shared state: the size of the next share, the progress display and the final unlock
 * all follow from it.
 */
#include "mart/UnlockAreaTrigger.h"

#include <algorithm>

#include "foundation/qel_int_extend.h"
#include "foundation/qel_tags.h"
#include "foundation/time_manager.h"
#include "mart/GamePackageBase.h"
#include "mart/GameTool.h"
#include "mart/MartLaterSteps.h"
#include "mart/MartPlayer.h"
#include "mart/MartResourcePool.h"
#include "mart/PlayerPresence.h"
#include "mart/SlotBase.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "state/MartModel.h"

double UnlockAreaTrigger::Now() const { return world().time().realtimeSinceStartup(); }

void UnlockAreaTrigger::onCreate() {
    if (!_slot.get()) {
        // The pad sits under its slot's object.
        eng::Transform* up = transform().parent();
        if (SlotBase* s = up ? up->gameObject().getComponentInParent<SlotBase>() : nullptr) _slot = eng::Handle<SlotBase>(s);
    }
    if (!_unlockProgress.get())
        if (eng::Transform* w = transform().find("UnlockProgress")) _unlockProgress = eng::Handle<eng::Transform>(w);
    if (eng::BoxCollider* box = gameObject().getComponent<eng::BoxCollider>()) {
        _boxCollider = eng::Handle<eng::BoxCollider>(box);
        // Needs the widget lookup above; it puts the widget at the collider's centre on x and z.
        if (eng::Transform* w = _unlockProgress.get()) w->setLocalPosition({box->center.x, 0.1f, box->center.z});
    }
    if (eng::Transform* w = _unlockProgress.get()) w->gameObject().setActive(false);
}

void UnlockAreaTrigger::onStart() {
    consumeMoneyTime = 0;
    consumeMoneyTimeStart = 0;
    triggerTime = 0;
}

void UnlockAreaTrigger::onDisable() { _player.Reset(); }

// Cancels a pending unlock; the amount paid is already saved in the record by then.
void UnlockAreaTrigger::onDestroy() { TimeManager::Remove(TimerTarget(this)); }

bool UnlockAreaTrigger::CanRun() const {
    const SlotBase* s = _slot.get();
    return s && s->inited && (!MartLaterSteps::WorldUIStagePresent() || MartLaterSteps::WorldUIStageReady());
}

void UnlockAreaTrigger::onUpdate() {
    if (inited || !CanRun()) return;
    if (eng::Transform* w = _unlockProgress.get()) w->gameObject().setActive(true);
    if (!moneyPackage.get())
        if (GamePackageBase* p = gameObject().getComponentInChildren<GamePackageBase>(true))
            moneyPackage = eng::Handle<GamePackageBase>(p);
    // Tried again on later frames until the slot can be offered, so inited stays false up to then.
    if (!_slot->CanShowUnlock()) return;
    DrawProgress();
    inited = true;
}

void UnlockAreaTrigger::DrawProgress() {
    const SlotBase* s = _slot.get();
    if (!s) return;
    if (const eng::BoxCollider* box = _boxCollider.get()) {
        const eng::Vec3 padScale = transform().localScale();
        // The division by 0.3 undoes the local scale set on the widget below: a collider 1.5 wide
        // on an unscaled pad gives 1.2 / 0.02 / 0.3 = 200.
        progressSize = {(box->size.x - 0.3f) * padScale.x / 0.02f / 0.3f, (box->size.z - 0.3f) * padScale.z / 0.02f / 0.3f};
    }
    const int cost = s->Info().cost;
    const int payed = MartModel::inst().GetMartBuildingInst(s->slotId()).payed;
    progressPage = std::to_string(static_cast<int>(s->slotId()));
    progressText = QelIntExtend::FormatToKMB(std::max(0, cost - payed));
    // A price of zero shows a full bar and avoids the division.
    progressFill = cost > 0 ? std::clamp(static_cast<float>(payed) / static_cast<float>(cost), 0.0f, 1.0f) : 1.0f;
    if (eng::Transform* w = _unlockProgress.get()) {
        w->setLocalScale({0.3f, 0.3f, w->localScale().z});
        MartLaterSteps::DrawUnlockProgress(*w, progressSize, progressPage, progressText, progressFill);
    }
}

// With 100 left to pay, 2 seconds of ramp left and a 0.25 second interval there are 8 ticks, so
// 100 / 8 gives 12. Later shares take up the dropped remainder, as rest and ticks are worked out
// anew; at one tick or less the whole rest goes in.
int UnlockAreaTrigger::GetConsumeMoneyCnt() const {
    const SlotBase* s = _slot.get();
    if (!s) return 1;
    MartModel& model = MartModel::inst();
    const int rest = std::min(model.moneyCnt(), s->Info().cost - model.GetMartBuildingInst(s->slotId()).payed);
    // The floor of 0.02 keeps a zero interval from dividing by zero.
    const double cd = std::max(static_cast<double>(model.MONEY_CONSUME_CD), 0.02);
    const int ticks = static_cast<int>((model.MONEY_CONSUME_MAX_TIME - (Now() - consumeMoneyTimeStart)) / cd);
    const int amount = ticks > 1 ? rest / ticks : rest;
    return std::max(1, amount);
}

void UnlockAreaTrigger::ResetConsumeParam() {
    consumeMoneyTime = 0;
    consumeMoneyTimeStart = Now();
}

void UnlockAreaTrigger::onTriggerEnter(eng::Collider& other) {
    if (!PlayerPresence::IsPlayer(other) || !_player.Enter()) return;
    // The ramp clock starts here and not after the entry delay, so the delay uses up part of the
    // ramp.
    ResetConsumeParam();
    triggerTime = MartModel::inst().PLAYER_TRIGGER_DELAY;
}

void UnlockAreaTrigger::onTriggerExit(eng::Collider& other) {
    if (!PlayerPresence::IsPlayer(other) || !_player.Exit()) return;
    ResetConsumeParam();
}

void UnlockAreaTrigger::onTriggerStay(eng::Collider& other) {
    if (!PlayerPresence::IsPlayer(other) || !_player.Stay(world()) || !inited || !CanRun()) return;
    if (triggerTime > 0) {
        triggerTime -= world().time().deltaTime;
        if (triggerTime > 0) return;
    }
    const double now = Now();
    if (now < consumeMoneyTime) return;
    Pay(now);
}

void UnlockAreaTrigger::Pay(double now) {
    SlotBase* slot = _slot.get();
    MartModel& model = MartModel::inst();
    const MartBuilding id = slot->slotId();
    const int cost = slot->Info().cost;
    MartBuildingInst& rec = model.GetMartBuildingInst(id);
    // Stay contacts can go on while the unlock timer runs; this stops further payment and a second
    // timer.
    if (rec.payed >= cost) return;
    const int balance = model.moneyCnt();
    if (balance <= 0) {
        // Money picked up while still standing here goes in over a fresh ramp.
        ResetConsumeParam();
        return;
    }
    consumeMoneyTime = now + model.MONEY_CONSUME_CD;
    // Both caps are at least 1 here, so a payment always moves money, yet neither overdraws the
    // balance nor exceeds the price.
    const int amount = std::min({GetConsumeMoneyCnt(), balance, cost - rec.payed});
    rec.payed += amount;

    // One bill per payment, whatever the amount.
    MartResourcePool* pool = MartResourcePool::inst();
    MartPlayer* player = MartPlayer::inst();
    // The bill is display only: without a pool, player or package the payment still counts.
    if (pool && !pool->money.empty() && player && moneyPackage.get()) {
        eng::Transform& from = player->bodyMoneyPos.get() ? *player->bodyMoneyPos : player->transform();
        if (eng::GameObject* bill = world().instantiate(pool->money, from.position(), player->transform().rotation())) {
            bill->transform().setLocalScale({1, 1, 1});
            moneyPackage->Push(&bill->transform(), PushStyle::LINEAR);
        }
    }
    DrawProgress();
    // The pad's share is written before the balance drops, so an interrupted payment is never lost.
    model.SaveBuildings();
    model.setMoneyCnt(balance - amount);
    GameTool::Vibrate(1);

    if (rec.payed >= cost) {
        eng::Handle<SlotBase> h(slot);
        // The timer holds a handle, so a slot destroyed in the meantime is skipped.
        TimeManager::Add(model.MONEY_FLY_DURATION, calleeVoid([h] {
            SlotBase* s = h.get();
            if (!s) return;
            MartBuildingInst& r = MartModel::inst().GetMartBuildingInst(s->slotId());
            if (r.isUnlocked()) return;  // opened meanwhile by other means
            r.unlocked = 1;
            s->UnlockSlot();
        }), false, TimerTarget(this));
    }
}
