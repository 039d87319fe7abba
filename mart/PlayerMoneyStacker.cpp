/*
 * Ties the bill stack to the balance in MartModel through the MONEY_CHANGE event.
 */
#include "mart/PlayerMoneyStacker.h"

#include "foundation/msg_type.h"
#include "state/MartModel.h"

int PlayerMoneyStacker::curMoney() const { return _model ? _model->moneyCnt() : 0; }

void PlayerMoneyStacker::onStart() {
    // Set before the base start, whose first count reads curMoney() and would otherwise get 0.
    _model = &MartModel::inst();
    MsgType::MONEY_CHANGE += calleeOf(this, &PlayerMoneyStacker::OnMoneyChange);
    MoneyStacker::onStart();
}

void PlayerMoneyStacker::onDestroy() {
    MsgType::MONEY_CHANGE -= calleeOf(this, &PlayerMoneyStacker::OnMoneyChange);
    _model = nullptr;
    MoneyStacker::onDestroy();
}

void PlayerMoneyStacker::OnMoneyChange(int) { ValidateMoney2Stack(); }
