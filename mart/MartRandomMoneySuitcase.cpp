/*
 * Runs one suitcase at a time through appearing, offering, paying and going, driven by a repeating
 * check and by callbacks from the suitcase and its window. Three flags, for an open window, a
 * running video and a payout, hold off expiry and block a second offer. All normal endings meet in
 * RemoveSuitcase, which clears the flags and starts the wait for the next suitcase. The times are
 * kept in real time, and nothing happens before Init has started the check.
 */
#include "mart/MartRandomMoneySuitcase.h"

#include <string>

#include "foundation/qel_transform_ext.h"
#include "foundation/time_manager.h"
#include "mart/EnterScaleTrigger.h"
#include "mart/IMoneySuitcaseWindow.h"
#include "mart/IPackage.h"
#include "mart/MartLaterSteps.h"
#include "mart/MartPlayer.h"
#include "mart/MartResourcePool.h"
#include "mart/MartSceneManager.h"
#include "mart/MartSuitcaseControl.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/math/math.h"
#include "platform/tween/tweens.h"
#include "state/MartModel.h"
#include "state/ParkourModel.h"
#include "ui/WindowExtend.h"
#include "ui/WindowManager.h"

namespace MartLaterSteps {
void InitMoneySuitcase() {
    if (MartRandomMoneySuitcase* suitcase = MartRandomMoneySuitcase::inst()) suitcase->Init();
}
}  // namespace MartLaterSteps

double MartRandomMoneySuitcase::Now() const { return world().time().realtimeSinceStartup(); }

MartSuitcaseControl* MartRandomMoneySuitcase::Suitcase() const {
    eng::Transform* t = suitcaseTrans.get();
    return t ? t->gameObject().getComponent<MartSuitcaseControl>() : nullptr;
}

void MartRandomMoneySuitcase::Init() {
    TimeManager::Remove(TimerTarget(this));  // a second Init restarts the check, not doubles it
    const MartModel& model = MartModel::inst();
    lastShowTime = 0;
    nextShowTime = Now() + model.MONEY_SUITCATE_FIRST_SHOW_TIME;
    uiWindowOpening = watchingAd = rewarding = false;
    TimeManager::Add(CHECK_INTERVAL, calleeOf(this, &MartRandomMoneySuitcase::Check), true, this);
}

void MartRandomMoneySuitcase::Check() {
    const MartModel& model = MartModel::inst();
    const double now = Now();
    if (ParkourModel::inst().curMapId() <= LOCKED_UP_TO_MAP) {
        lockedPreUpdate = true;
        return;
    }
    // First check after the map lock ends. The first-show wait starts anew here; otherwise the
    // time spent locked would count and a suitcase could pop up at once.
    if (lockedPreUpdate) {
        lockedPreUpdate = false;
        nextShowTime = now + model.MONEY_SUITCATE_FIRST_SHOW_TIME;
    }
    if (suitcaseTrans) {
        // An overdue suitcase stays while a flag is up and goes at the first check after the flags
        // clear.
        if (now >= lastShowTime + model.MONEY_SUITCASE_EXIST_TIME && !uiWindowOpening && !watchingAd && !rewarding)
            RemoveSuitcase();
        return;
    }
    // Without a video ready, nextShowTime stays in the past, so each following check tries again.
    if (now >= nextShowTime && MartLaterSteps::RewardedVideoAvailable(VIDEO_PLACEMENT)) ShowSuitcase();
}

void MartRandomMoneySuitcase::ShowSuitcase() {
    std::vector<eng::Transform*> spots;
    for (auto& h : suitcasePos)
        if (eng::Transform* t = h.get()) spots.push_back(t);
    MartResourcePool* pool = MartResourcePool::inst();
    if (spots.empty() || !pool || pool->suitcase.empty()) {
        // A failed attempt does not move nextShowTime, so this branch can return at every check;
        // the flag keeps it to one warning.
        if (!_warnedNoSpot)
            eng::Log::warning("@MartRandomMoneySuitcase \"" + gameObject().name() +
                              "\" has no spot or no suitcase template; no suitcase shows up");
        _warnedNoSpot = true;
        return;
    }
    eng::Transform* spot = spots[static_cast<size_t>(eng::Random::shared().range(0, static_cast<int>(spots.size())))];
    eng::GameObject* go = world().instantiate(pool->suitcase, &transform());
    if (!go) return;
    QelTransformExt::SyncGlobalPosAndFacing(go->transform(), *spot);
    MartSuitcaseControl* control = go->getComponent<MartSuitcaseControl>();
    EnterScaleTrigger* trigger = control ? control->StepOnTrigger() : nullptr;
    if (!trigger) {
        eng::Log::warning("@MartRandomMoneySuitcase the suitcase template lacks a MartSuitcaseControl with a step-on "
                          "EnterScaleTrigger; it is not shown");
        world().destroy(go);
        return;
    }
    control->Init();
    trigger->onTriggerEnterCallback += calleeOf(this, &MartRandomMoneySuitcase::OnEnterSuitcase);
    suitcaseTrans = &go->transform();
    const double now = Now();
    const MartModel& model = MartModel::inst();
    lastShowTime = now;
    uiWindowOpening = watchingAd = rewarding = false;
    // A fallback for a suitcase object that disappears by some other way: with 30 s of life and a
    // 100 s pause, one shown at 200 s blocks the next until 330 s. RemoveSuitcase replaces this
    // with a pause counted from the actual removal.
    nextShowTime = now + model.MONEY_SUITCASE_EXIST_TIME + model.MONEY_SUITCASE_SHOW_CD;
}

void MartRandomMoneySuitcase::OnEnterSuitcase() {
    MartSuitcaseControl* control = Suitcase();
    if (!control) return;
    // One offer at a time: a step-on while the window is up, its video runs or the money flies, or
    // while a window of this kind is still closing, opens nothing.
    if (uiWindowOpening || watchingAd || rewarding) return;
    if (WindowManager::IsOpened(WindowId::WATCH_SUITCASE_AD) || WindowManager::IsOpening(WindowId::WATCH_SUITCASE_AD) ||
        WindowManager::IsClosing(WindowId::WATCH_SUITCASE_AD))
        return;
    uiWindowOpening = true;
    WindowManager::Open(WindowId::WATCH_SUITCASE_AD, control->moneyCnt);
    WindowExtend* window = WindowManager::GetWindow(WindowId::WATCH_SUITCASE_AD);
    auto* offer = dynamic_cast<IMoneySuitcaseWindow*>(window);
    if (!window || !offer) {
        // Must be lowered again, or the suitcase could neither expire nor be stepped on a second
        // time.
        uiWindowOpening = false;
        eng::Log::warning("@MartRandomMoneySuitcase the cash-box window WATCH_SUITCASE_AD is not available");
        return;
    }
    offer->onWatchAdStart += calleeOf(this, &MartRandomMoneySuitcase::OnWatchAdStart);
    offer->onWatchAdEnd += calleeOf(this, &MartRandomMoneySuitcase::OnWatchAdEnd);
    // Holds a handle instead of this, so a window that closes after this object is gone calls
    // nothing.
    window->onClosed.Add([self = eng::Handle<MartRandomMoneySuitcase>(this)] {
        if (MartRandomMoneySuitcase* s = self.get()) s->OnWindowClosed();
    });
}

void MartRandomMoneySuitcase::OnWatchAdStart() { watchingAd = true; }

void MartRandomMoneySuitcase::OnWatchAdEnd(bool isReward, int addMoney) {
    watchingAd = false;
    // Without a reward the suitcase is left for OnWindowClosed to remove.
    if (!isReward) return;
    MartSuitcaseControl* control = Suitcase();
    if (!control) {
        eng::Log::warning("@MartRandomMoneySuitcase a reward came for a suitcase that is gone; nothing is paid");
        return;
    }
    if (rewarding) return;  // one payout per suitcase
    rewarding = true;
    control->StopAnimator();

    // A negative amount counts as zero: the bills still fly, but nothing is paid.
    const int amount = addMoney > 0 ? addMoney : 0;
    std::vector<eng::Transform*> bills = control->Bills();
    const int n = static_cast<int>(bills.size());
    if (n == 0) {
        // Without bills to fly the reward is still the player's: paid at once.
        eng::Log::warning("@MartRandomMoneySuitcase the suitcase shows no bills; its money is paid at once");
        MartModel::inst().AddMoney(amount);
    } else {
        const std::vector<int> shares = MartSuitcaseControl::SplitMoney(amount, n);
        MartPlayer* player = MartPlayer::inst();
        IPackage* body = player ? player->BodyMoneyPackage() : nullptr;
        MartSceneManager* manager = MartSceneManager::inst();
        eng::Transform* loose = manager ? manager->nullObj.get() : nullptr;
        for (int i = 0; i < n; ++i) {
            eng::Transform* bill = bills[static_cast<size_t>(n - 1 - i)];
            // Spreads the starts evenly: 5 bills leave at 0, 0.3, 0.6, 0.9 and 1.2 s, so the last
            // share falls due before the suitcase is removed at 1.5 s.
            const float delay = PAYOUT_DURATION / static_cast<float>(n) * static_cast<float>(i);
            // Taken out of the suitcase first, so that destroying it at the end of the payout does
            // not take bills still in flight with it.
            bill->setParent(loose, true);
            const int slot = body ? body->Push(bill, PushStyle::LINEAR, delay) : -1;
            // A bill that got no slot and is not flying either would hang in the scene, so it is
            // destroyed. Its share is paid all the same.
            if (slot < 0 && !eng::isTweening(*bill)) world().destroy(&bill->gameObject());
            const int share = shares[static_cast<size_t>(i)];
            if (share <= 0) continue;
            // Counted as owed until its timer pays it. If 100 is split into four shares of 25 and
            // the scene ends after two, onDestroy pays the remaining 50.
            _unpaid += share;
            TimeManager::Add(delay, calleeVoid::guarded(this, [this, share] { PayShare(share); }), 1, this);
        }
    }
    // Also runs when there were no bills. Until then rewarding stays up, so the same suitcase
    // cannot be offered or paid again.
    TimeManager::Add(PAYOUT_DURATION, calleeVoid::guarded(this, [this] { RemoveSuitcase(); }), 1, this);
}

void MartRandomMoneySuitcase::PayShare(int share) {
    _unpaid -= share;
    MartModel::inst().AddMoney(share);
}

void MartRandomMoneySuitcase::OnWindowClosed() {
    uiWindowOpening = false;
    // During a payout the timer set in OnWatchAdEnd removes the suitcase instead. The reward
    // therefore has to arrive before the window reports its close; after that the suitcase is gone
    // and nothing is paid.
    if (!rewarding) RemoveSuitcase();
}

void MartRandomMoneySuitcase::RemoveSuitcase() {
    eng::Transform* t = suitcaseTrans.get();
    // With no suitcase left, the flags and the next show time stay as they are; ShowSuitcase
    // resets them for the next one.
    if (!t) return;
    if (MartSuitcaseControl* control = t->gameObject().getComponent<MartSuitcaseControl>())
        if (EnterScaleTrigger* trigger = control->StepOnTrigger())
            trigger->onTriggerEnterCallback -= calleeOf(this, &MartRandomMoneySuitcase::OnEnterSuitcase);
    world().destroy(&t->gameObject());
    suitcaseTrans.reset();
    lastShowTime = 0;
    uiWindowOpening = watchingAd = rewarding = false;
    nextShowTime = Now() + MartModel::inst().MONEY_SUITCASE_SHOW_CD;
}

// The money and position entries are present only while a suitcase is shown.
nlohmann::ordered_json MartRandomMoneySuitcase::Summary() const {
    nlohmann::ordered_json j = {{"shown", suitcaseTrans.alive()}};
    if (MartSuitcaseControl* control = Suitcase()) {
        const eng::Vec3 p = control->transform().position();
        j["money"] = control->moneyCnt;
        j["position"] = {p.x, p.y, p.z};
    }
    j["windowOpen"] = uiWindowOpening;
    j["watchingAd"] = watchingAd;
    j["rewarding"] = rewarding;
    return j;
}

void MartRandomMoneySuitcase::onDestroy() {
    // The timers go first, so no share can be paid both by its timer and in the sum below.
    TimeManager::Remove(TimerTarget(this));
    // A payout cut short by the scene's end still pays what the reward promised.
    if (_unpaid > 0) MartModel::inst().AddMoney(_unpaid);
    _unpaid = 0;
    if (eng::Transform* t = suitcaseTrans.get()) world().destroy(&t->gameObject());
    suitcaseTrans.reset();
    SingletonMonoBase<MartRandomMoneySuitcase>::onDestroy();
}
