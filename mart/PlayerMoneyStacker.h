#pragma once
// The bills on the player's back: shows MartModel's balance and re-counts on every MONEY_CHANGE,
// from its start until it is destroyed.
//
// Scene data fields: those of MoneyStacker.
#include "mart/MoneyStacker.h"

class MartModel;

class PlayerMoneyStacker : public MoneyStacker {
public:
    MartModel* _model = nullptr;  // taken at start, dropped when destroyed

    int curMoney() const override;

    void onStart() override;
    void onDestroy() override;

private:
    void OnMoneyChange(int balance);
};
