/*
 * Works out what a money suitcase is worth and how a sum is divided over its bills, looking up the
 * template's parts anew on each call.
 */
#include "mart/MartSuitcaseControl.h"

#include "mart/EnterScaleTrigger.h"
#include "mart/GameTool.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/math/math.h"

void MartSuitcaseControl::Init() { moneyCnt = GetWatchAdMoney(); }

int MartSuitcaseControl::GetWatchAdMoney() const {
    return GameTool::GetWatchAdMoney(eng::Random::shared().range(0.8f, 1.2f));
}

void MartSuitcaseControl::StopAnimator() {
    if (eng::Animator* animator = gameObject().getComponentInChildren<eng::Animator>(true)) animator->setEnabled(false);
}

EnterScaleTrigger* MartSuitcaseControl::StepOnTrigger() const {
    return gameObject().getComponentInChildren<EnterScaleTrigger>(true);
}

std::vector<eng::Transform*> MartSuitcaseControl::Bills() const {
    eng::Transform* pool = moneyPool.get();
    if (!pool) return {};
    return {pool->children().begin(), pool->children().end()};
}

std::vector<int> MartSuitcaseControl::SplitMoney(int amount, int bills) {
    std::vector<int> shares;
    if (bills <= 0) return shares;
    shares.reserve(static_cast<size_t>(bills));
    // A negative amount is treated as 0, so no bill ever gets a negative share.
    int left = amount > 0 ? amount : 0;
    // For 10 over 4 bills the shares are 10/4=2, 8/3=2, 6/2=3 and 3/1=3. The last division is by
    // 1, so nothing is left over.
    for (int remaining = bills; remaining > 0; --remaining) {
        const int share = left / remaining;
        shares.push_back(share);
        left -= share;
    }
    return shares;
}
