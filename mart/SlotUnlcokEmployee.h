#pragma once
// A hire or porter area: unlocking it brings the person of `characterType` and `characterIndex` to
// the host's spot. Other character types send the "build" event and bring nobody.
//
// Scene data fields: those of SlotBase, plus "characterType" (MartCharacterType) and
// "characterIndex" (the employee or porter template index).
#include "mart/SlotBase.h"

class SlotUnlcokEmployee : public SlotBase {
public:
    MartCharacterType characterType = MartCharacterType::EMPLOYEE;
    int characterIndex = 0;

    void OnUnlockComplete() override;
};
