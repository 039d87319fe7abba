#pragma once
// A column of bills showing an amount of money as up to _maxCnt bills. The bills are made from the
// scene's bill template and destroyed as the amount changes; the stacker owns them.
//
// Scene data fields: those of VirtualStacker and "_maxCnt" (most bills shown).
#include "mart/VirtualStacker.h"

class MoneyStacker : public VirtualStacker {
public:
    int _maxCnt = 0;

    // The amount shown; 0 here.
    virtual int curMoney() const { return 0; }
    // Brings the bill count to min(curMoney, _maxCnt, the design count).
    void ValidateMoney2Stack();
    // The top bill, or the stacker's own transform when it holds none.
    eng::Transform* FetchTopMoney();

    void onStart() override;
    void onDestroy() override;
};
