#pragma once
// The table's side of the manual conversion mini-game: a scene component on a manual conversion
// table's object that plays each product's intro, answers the player's gesture and plays the
// product's end. The conversion window finds it on the table and drives it; each control calls the
// onComplete of ConvertStart and ConvertEnd exactly once per call.
#include "foundation/delegate_def.h"
#include "platform/core/component.h"

class MartConvertItemControlBase : public eng::Component {
public:
    virtual void ConvertStart(const calleeVoid& onComplete) = 0;
    virtual void ConvertEnd(const calleeVoid& onComplete) = 0;
    virtual void ExcuteTouchBegin() = 0;
    virtual void ExcuteSlide() = 0;
    // angle: degrees of the crank within the current unit; convertProgress: share of the product, 0..1.
    virtual void ExcuteRotate(float angle, float convertProgress) = 0;
    virtual void ExcuteTouchEnd() = 0;
};
