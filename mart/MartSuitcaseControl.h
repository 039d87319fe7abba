#pragma once
// The money suitcase itself (on the suitcase template): the amount it offers and the bills shown in
// it. MartRandomMoneySuitcase makes, places and removes it.
//
// Scene data fields: "moneyPool" (ref to the object whose children are the bills).
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace eng {
class Transform;
}
class EnterScaleTrigger;

class MartSuitcaseControl : public eng::Component {
public:
    eng::Handle<eng::Transform> moneyPool;
    int moneyCnt = 0;

    // The amount: the video money of the most expensive unlocked good times a factor in [0.8, 1.2].
    void Init();
    // A fresh amount of the same kind, not stored.
    int GetWatchAdMoney() const;
    // Stops the suitcase's animator, if it has one.
    void StopAnimator();
    // The step-on widget inside the suitcase; none when the template lacks it.
    EnterScaleTrigger* StepOnTrigger() const;
    // The bills under moneyPool, first to last.
    std::vector<eng::Transform*> Bills() const;

    // The share of each bill when `amount` is paid out over `bills` bills, in payout order: each
    // takes what is left divided by the bills left, so the remainder goes to the last ones and the
    // shares add up to the amount. Empty for no bills; 0s for an amount of 0 or less.
    static std::vector<int> SplitMoney(int amount, int bills);
};
