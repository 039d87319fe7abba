#pragma once
// A pile of money, such as the checkout counter's: an amount pictured by at most as many bills as
// its grid has cells; the top bill carries whatever the grid cannot show. The object's trigger area
// is tagged "MoneyMatrix".
//
// Scene data fields: "package" (ref to the pile's GamePackageMatrix), "moneyCnt" (starting amount;
// normally 0, the checkout restores it).
#include "foundation/delegate_def.h"
#include "mart/GamePackageMatrix.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

class GameMoneyMatrix : public eng::Component {
public:
    eng::Handle<GamePackageMatrix> package;
    int moneyCnt = 0;
    // Called after PushMoney and after the player takes money.
    calleeVoid onMoneyChange;

    // Adds money and one bill per unit; bills beyond the grid show on the last cell and vanish.
    void PushMoney(int addCnt);
    // Takes the top bill and returns the money it carries; 0 and no bill when the pile shows none.
    int PopMoney(eng::Transform*& bill);
    // Developer aid: PushMoney(5).
    void TestAddMoney() { PushMoney(5); }
};
