#pragma once
// The new part of the shop. Once unlocked, `unlockMap` is shown and the covers in `hideContents`
// go; on the unlock itself the guide flies the camera to the new part, which appears while the
// camera is there, and the walking grid is scanned when the camera is back.
//
// Scene data fields: those of SlotBase, plus "unlockMap" (ref) and "hideContents" (refs).
#include <vector>

#include "mart/SlotBase.h"

class SlotUnlockNewMap : public SlotBase {
public:
    eng::Handle<eng::GameObject> unlockMap;
    std::vector<eng::Handle<eng::GameObject>> hideContents;

    void InitState() override;
    void OnUnlockComplete() override;

    // The guide's camera reached the new part / came back.
    void OnCameraStay();
    void OnCameraBack();
};
