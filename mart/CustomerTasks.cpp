/*
 * Carries a customer through its visit: walk in, choose a stand for the current wish, wait there
 * until served, queue at the checkout, hold the queue spot until packed, then leave. Steps pass
 * results on through shared variables: GetWishItemPosAction writes a position, a spot index and a
 * building number, and WaitTakeWishItem needs the last two to find the stand and free the spot.
 * Movement is steered through the path follower's canMove flag, held off while a path is being
 * computed. Most steps answer Running while something they depend on is not there yet.
 */
#include "mart/CustomerTasks.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "foundation/time_manager.h"
#include "mart/CheckoutControl.h"
#include "mart/GameCharacter.h"
#include "mart/MartCustomer.h"
#include "mart/MartSceneManager.h"
#include "mart/PositionArea.h"
#include "mart/ShelfControl.h"
#include "platform/bt/bt_task_registry.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/path/path_follower.h"
#include "platform/tween/tweens.h"

namespace {

MartCustomer* customerOf(const eng::BtTask& task) { return task.getComponent<MartCustomer>(); }

// Drops the height, so a walker and a target on different levels can still count as near.
eng::Vec3 flat(eng::Vec3 v) { return {v.x, 0, v.z}; }

// The waiting spot's position, or the stand's product area when it has no spots.
eng::Vec3 standSpot(ShelfControl& stand, int idx) {
    // An index of -1, one past the end, or a spot whose object is gone falls through to the
    // product area below.
    if (idx >= 0 && idx < static_cast<int>(stand.waitingArea.size()))
        if (eng::Transform* spot = stand.waitingArea[static_cast<std::size_t>(idx)].get()) return spot->position();
    if (eng::Transform* area = stand.transform().findDeep([](eng::Transform& t) { return t.gameObject().compareTag("ProductArea"); }))
        return area->position();
    // Last resort when no descendant carries the tag: the stand's own origin.
    return stand.transform().position();
}

}  // namespace

// A number is cast without a range check and null gives NONE. A text that matches no building
// throws, as does any other kind of value.
MartBuilding MartBuildingFromJson(const eng::Json& j) {
    if (j.is_number_integer()) return static_cast<MartBuilding>(j.get<int>());
    if (j.is_string()) {
        const std::string name = j.get<std::string>();
        // Finds a name by asking EnumName for each id in turn: "PRODUCT_TOMATO" matches when id
        // reaches 201. A building numbered above 409 is not found by name until this bound is
        // raised.
        for (int id = 0; id <= 409; ++id)
            if (EnumName(static_cast<MartBuilding>(id)) == name) return static_cast<MartBuilding>(id);
        throw std::runtime_error("unknown building \"" + name + "\"");
    }
    if (j.is_null()) return MartBuilding::NONE;
    throw std::runtime_error("a building is a name or a number");
}

// --- EnterMartAction ---------------------------------------------------------------------------

void EnterMartAction::onStart() {
    MartCustomer* customer = customerOf(*this);
    MartSceneManager* mgr = MartSceneManager::inst();
    eng::Transform* area = mgr ? mgr->customerEnterArea.get() : nullptr;
    // Without an entry area the customer's own position becomes the centre of the random offset.
    eng::Vec3 at = area ? area->position() : agent().transform().position();
    eng::Random& rnd = eng::Random::shared();
    // The offset reaches half the size to either side: a width of 5 gives -2.5 to 2.5 on x, and a
    // height of 2 gives -1 to 1 on z.
    at.x += rnd.range(-areaWidth * 0.5f, areaWidth * 0.5f);
    at.z += rnd.range(-areaHeight * 0.5f, areaHeight * 0.5f);
    enterMartPos = at;
    _richAI = customer ? customer->RighAI() : nullptr;
    if (eng::PathFollower* ai = _richAI.get()) {
        // Held still until onTick sees the path is ready, so the follower does not set off on an
        // older one.
        ai->canMove = false;
        ai->setDestination(enterMartPos);
    }
}

eng::TaskStatus EnterMartAction::onTick() {
    eng::PathFollower* ai = _richAI.get();
    // With no follower there is nothing to wait for, so the tree moves on instead of hanging here.
    if (!ai) return eng::TaskStatus::Success;
    // Tested before reachedEndOfPath, which could still describe the previous path while the new
    // one is pending.
    if (ai->pathPending()) return eng::TaskStatus::Running;
    if (ai->hasPath()) ai->canMove = true;
    return ai->reachedEndOfPath() ? eng::TaskStatus::Success : eng::TaskStatus::Running;
}

// --- HasWishItemCond ----------------------------------------------------------------------------

eng::TaskStatus HasWishItemCond::onTick() {
    MartCustomer* customer = customerOf(*this);
    if (!customer) return eng::TaskStatus::Failure;
    // Refreshed before the answer, so the head widget is updated when no wish is left too.
    customer->UpdateHeadIcon();
    return customer->GetCurWish() ? eng::TaskStatus::Success : eng::TaskStatus::Failure;
}

// --- GetWishItemPosAction -------------------------------------------------------------------------

void GetWishItemPosAction::onStart() {
    // A spot left from the previous wish must not send the customer back there.
    itemPos = eng::Vec3::zero();
    MartCustomer* customer = customerOf(*this);
    CustomWishItem* wish = customer ? customer->GetCurWish() : nullptr;
    // Leaving early keeps itemPos at zero, which onTick reads as "no place yet". The lookup
    // happens in onStart alone, so onTick stays Running until the task is started again.
    if (!wish) return;
    ShelfControl* stand = ShelfControl::GetProductShelfControlByItemId(static_cast<MartItem>(wish->itemId));
    if (!stand) return;
    buildingId = static_cast<int>(stand->buildingId);
    // -1 stands for a stand without waiting spots: standSpot then picks the product area, and
    // WaitTakeWishItem knows there is no spot to give back.
    const int idx = stand->waitingArea.empty() ? -1 : stand->DeployWaitingIdx();
    waitingIdx = idx;
    itemPos = standSpot(*stand, idx);
}

eng::TaskStatus GetWishItemPosAction::onTick() {
    // The zero vector is the "not set" mark, with a tolerance of 1e-5 in length (1e-10 squared). A
    // real spot must therefore not lie at the world origin.
    return itemPos.get().sqrLength() < 1e-10f ? eng::TaskStatus::Running : eng::TaskStatus::Success;
}

// --- WaitTakeWishItem ------------------------------------------------------------------------------

void WaitTakeWishItem::onStart() { finishTime = 0; }

eng::TaskStatus WaitTakeWishItem::onTick() {
    MartCustomer* customer = customerOf(*this);
    if (!customer) return eng::TaskStatus::Failure;
    customer->UpdateHeadIcon();
    ShelfControl* stand = ShelfControl::GetShelfControl(static_cast<MartBuilding>(buildingId.get()));
    if (!stand) return eng::TaskStatus::Failure;
    // Fullness is judged for the good of the stand, not for the customer's current wish, which may
    // have moved on by now.
    if (!customer->WishFull(stand->itemId)) return eng::TaskStatus::Running;
    const double now = world().time().realtimeSinceStartup();
    // Entered on the first tick with a full wish. The spot is given back here, before the linger,
    // so another customer can reserve it meanwhile.
    if (finishTime == 0) {
        if (waitingIdx.get() >= 0 && !stand->waitingArea.empty()) stand->LeaveWaitingIdx(waitingIdx);
        // Uses the real-time clock: a wish filled at 12.0 s succeeds on the first tick after 12.8
        // s.
        finishTime = now + LINGER_SECONDS;
    }
    return now > finishTime ? eng::TaskStatus::Success : eng::TaskStatus::Running;
}

// --- JoinCheckoutQueue -----------------------------------------------------------------------------

void JoinCheckoutQueue::onStart() { joined_ = TryJoin(); }

// A checkout still locked (its counter not yet active) has no queue: the customer waits for it.
eng::TaskStatus JoinCheckoutQueue::onTick() {
    // The flag stops a second AddObject for a customer who is already in the line.
    if (!joined_) joined_ = TryJoin();
    return joined_ ? eng::TaskStatus::Success : eng::TaskStatus::Running;
}

bool JoinCheckoutQueue::TryJoin() {
    MartCustomer* customer = customerOf(*this);
    MartSceneManager* mgr = MartSceneManager::inst();
    CheckoutControl* checkout = mgr ? mgr->checkoutCtrl.get() : nullptr;
    // An inactive or disabled checkout is treated like a missing one, and onTick tries again next
    // time.
    PositionArea* queue = checkout && checkout->isActiveAndEnabled() ? checkout->queuingArea.get() : nullptr;
    if (!customer || !queue) return false;
    const int idx = queue->AddObject(customer);
    // Written when the index has a position. It is a snapshot; WaitSettleItem looks the spot up
    // afresh as the line moves.
    if (eng::Transform* spot = queue->GetPosition(idx)) queuePos = spot->position();
    return true;
}

// --- WaitSettleItem ----------------------------------------------------------------------------------

void WaitSettleItem::onStart() {
    rotated = false;
    timerId = 0;
}

eng::TaskStatus WaitSettleItem::onTick() {
    MartCustomer* customer = customerOf(*this);
    if (!customer) return eng::TaskStatus::Failure;
    // Checked before the queue lookup, so a packed customer finishes even if its queue spot is
    // already gone.
    if (customer->packFinish) {
        customer->UpdateHeadIcon();
        return eng::TaskStatus::Success;
    }
    MartSceneManager* mgr = MartSceneManager::inst();
    CheckoutControl* checkout = mgr ? mgr->checkoutCtrl.get() : nullptr;
    PositionArea* queue = checkout ? checkout->queuingArea.get() : nullptr;
    // Looked up by customer rather than by a stored index, because the spot changes when those in
    // front leave.
    eng::Transform* spot = queue ? queue->GetPosition(customer) : nullptr;
    if (!spot) return eng::TaskStatus::Running;
    eng::PathFollower* ai = customer->RighAI();
    eng::Transform& self = customer->transform();
    const eng::Vec3 toSpot = spot->position() - self.position();
    // Squared lengths are compared, so no root is needed until the customer really has to move.
    if (toSpot.sqrLength() > CheckoutControl::READY_SQR_DISTANCE) {
        if (ai) {
            ai->setDestination(spot->position());
            ai->canMove = true;
        }
        // The line has moved: the turn has to be made again at the new spot.
        rotated = false;
        // A timer left from the last spot would switch canMove off in the middle of this walk.
        if (timerId != 0) {
            TimeManager::Remove(timerId);
            timerId = 0;
        }
        // The last stretch is walked straight: the grid may not reach the spot exactly.
        const float step = customer->speed * 0.5f * deltaTime();
        // The step is cut to the remaining distance to avoid overshooting. At speed 4 and a tick
        // of 0.02 s the step is 0.04: from 0.1 away the customer moves 0.04, from 0.03 it lands
        // exactly. The division is reached only with dist above step, so dist is not zero.
        const float dist = toSpot.length();
        const eng::Vec3 delta = dist <= step ? toSpot : toSpot * (step / dist);
        if (ai) ai->move(delta);
        else self.setPosition(self.position() + delta);
        return eng::TaskStatus::Running;
    }
    // Runs once per arrival; later ticks just wait for packFinish.
    if (!rotated) {
        if (ai) ai->canMove = true;
        rotated = true;
        eng::tweenRotate(self, spot->eulerAngles(), TURN_SECONDS);
        // A handle, since the follower may be destroyed before the timer fires.
        const eng::Handle<eng::PathFollower> aiRef(ai);
        timerId = TimeManager::Add(TURN_SECONDS, calleeVoid::guarded(customer, [this, aiRef] {
                                       // Forgets the fired timer, so onEnd does not try to remove
                                       // it.
                                       timerId = 0;
                                       if (eng::PathFollower* f = aiRef.get()) f->canMove = false;
                                   }),
                                   false, TimerTarget(customer));
    }
    return eng::TaskStatus::Running;
}

// The timer's callback uses this task's fields, so it must not outlive the step.
void WaitSettleItem::onEnd() {
    if (timerId != 0) TimeManager::Remove(timerId);
    timerId = 0;
}

// --- general tasks ------------------------------------------------------------------------------------

void StopCharacterMove::onStart() {
    eng::GameObject* go = character.get().get();
    if (GameCharacter* c = go ? go->getComponent<GameCharacter>() : nullptr) c->SetSpeed(0);
}

// Counterpart of StopCharacterMove: the speed is worked out again by the character, so no old
// value has to be stored.
void RestoreCharacterSpeed::onStart() {
    eng::GameObject* go = character.get().get();
    if (GameCharacter* c = go ? go->getComponent<GameCharacter>() : nullptr) c->RefreshSpeed();
}

void SyncRotationAction::onStart() {
    if (eng::GameObject* target = targetObj.get().get())
        eng::tweenRotate(agent().transform(), target->transform().eulerAngles(), TURN_SECONDS);
}

// --- walking and leaving ----------------------------------------------------------------------------

void WalkToPosition::onStart() {
    arrived_ = false;
    ai_ = eng::Handle<eng::PathFollower>(getComponent<eng::PathFollower>());
    if (eng::PathFollower* ai = ai_.get()) {
        ai->maxSpeed = speed;
        // Stays off until the new path is ready; onTick turns it on.
        ai->canMove = false;
        ai->setDestination(target);
    }
}

eng::TaskStatus WalkToPosition::onTick() {
    eng::Transform& self = agent().transform();
    const eng::Vec3 to = flat(target.get()) - flat(self.position());
    eng::PathFollower* ai = ai_.get();
    // Compared squared: the default 0.3 means a squared ground distance of up to 0.09.
    const bool near = to.sqrLength() <= arriveDistance * arriveDistance;
    if (ai) {
        if (ai->pathPending()) return eng::TaskStatus::Running;
        // The speed is copied again on each such tick, so a change of the shared variable takes
        // effect during the walk.
        if (ai->hasPath() && !near && !ai->reachedEndOfPath()) {
            ai->maxSpeed = speed;
            ai->canMove = true;
            return eng::TaskStatus::Running;
        }
        if (!ai->hasPath() && !near) {
            // No way over the grid: walk straight rather than stand forever.
            const float step = speed.get() * deltaTime();
            const float dist = to.length();
            ai->move(dist <= step ? to : to * (step / dist));
            ai->canMove = true;
            return eng::TaskStatus::Running;
        }
        // Reached when near, or at the end of a path that stops short of the target. Both count as
        // arrival, because the follower can get no closer on that path.
        ai->canMove = false;
        arrived_ = true;
        return eng::TaskStatus::Success;
    }
    // From here on the object has no follower, and its transform is moved directly with the same
    // capped step.
    if (near) return eng::TaskStatus::Success;
    const float step = speed.get() * deltaTime();
    const float dist = to.length();
    self.setPosition(self.position() + (dist <= step ? to : to * (step / dist)));
    return eng::TaskStatus::Running;
}

void WalkToPosition::onEnd() {
    // Aborted or done: the walker stands still from here.
    if (eng::PathFollower* ai = ai_.get()) ai->canMove = false;
}

eng::TaskStatus GetCustomerExitPosAction::onTick() {
    MartSceneManager* mgr = MartSceneManager::inst();
    eng::Transform* exit = mgr ? mgr->customerCreate.get() : nullptr;
    // Without an entrance the customer's own position is named, so a walk there ends at once.
    exitPos = exit ? exit->position() : agent().transform().position();
    return eng::TaskStatus::Success;
}

eng::TaskStatus DestroySelfAction::onTick() {
    world().destroy(&agent());
    return eng::TaskStatus::Success;
}

// --- registration -------------------------------------------------------------------------------------

void registerCustomerTasks() {
    // Makes repeated calls harmless: the types and tasks are registered the first time.
    static bool done = false;
    if (done) return;
    done = true;
    eng::registerVariableType<MartBuilding>("SharedBuildingId", [](const eng::Json& j) { return MartBuildingFromJson(j); });
    // One bad entry throws and rejects the whole list.
    eng::registerVariableType<std::vector<MartBuilding>>("SharedBuildingIdList", [](const eng::Json& j) {
        std::vector<MartBuilding> out;
        if (!j.is_array()) throw std::runtime_error("a building list is an array");
        for (const eng::Json& e : j) out.push_back(MartBuildingFromJson(e));
        return out;
    });

    // The texts below are the names tree files use for tasks and settings; renaming one breaks the
    // trees that mention it.
    auto& r = eng::BtTaskRegistry::instance();
    r.add<EnterMartAction>("EnterMartAction")
        .setting("areaWidth", &EnterMartAction::areaWidth)
        .setting("areaHeight", &EnterMartAction::areaHeight);
    r.add<HasWishItemCond>("HasWishItemCond");
    r.add<GetWishItemPosAction>("GetWishItemPosAction")
        .setting("itemPos", &GetWishItemPosAction::itemPos)
        .setting("waitingIdx", &GetWishItemPosAction::waitingIdx)
        .setting("buildingId", &GetWishItemPosAction::buildingId);
    r.add<WaitTakeWishItem>("WaitTakeWishItem")
        .setting("waitingIdx", &WaitTakeWishItem::waitingIdx)
        .setting("buildingId", &WaitTakeWishItem::buildingId);
    r.add<JoinCheckoutQueue>("JoinCheckoutQueue").setting("queuePos", &JoinCheckoutQueue::queuePos);
    r.add<WaitSettleItem>("WaitSettleItem");
    r.add<StopCharacterMove>("StopCharacterMove").setting("character", &StopCharacterMove::character);
    r.add<RestoreCharacterSpeed>("RestoreCharacterSpeed").setting("character", &RestoreCharacterSpeed::character);
    r.add<SyncRotationAction>("SyncRotationAction").setting("targetObj", &SyncRotationAction::targetObj);
    r.add<WalkToPosition>("WalkToPosition")
        .setting("target", &WalkToPosition::target)
        .setting("speed", &WalkToPosition::speed)
        .setting("arriveDistance", &WalkToPosition::arriveDistance);
    r.add<GetCustomerExitPosAction>("GetCustomerExitPosAction").setting("exitPos", &GetCustomerExitPosAction::exitPos);
    r.add<DestroySelfAction>("DestroySelfAction");
}
