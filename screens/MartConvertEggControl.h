#pragma once
// The fried-egg table's mini-game: an egg is cracked into the pan, every slide of the player's
// finger tosses it (two work animations in turn, from the first of them for each egg), and the
// finished egg is served onto a dish.
//
// Scene data fields: "animator" (ref to the pan's Animator: triggers "Work1", "Work2",
// "ConvertComplete"), "friedEgg1" (the frying egg), "friedEgg2" (the finished egg), "eggBreak" (the
// egg being cracked), "dish", "friedEggAnimatorEventTrigger" (ref to the pan's relay).
#include "platform/core/handle.h"
#include "platform/core/transform.h"
#include "screens/MartConvertItemControlBase.h"

namespace eng {
class Animator;
}
class FriedEggAnimatorEventTrigger;

class MartConvertEggControl : public MartConvertItemControlBase {
public:
    static constexpr float EGG_BREAK_SECONDS = 1.0f;

    eng::Handle<eng::Animator> animator;
    eng::Handle<eng::Transform> friedEgg1;
    eng::Handle<eng::Transform> friedEgg2;
    eng::Handle<eng::Transform> eggBreak;
    eng::Handle<eng::Transform> dish;
    eng::Handle<FriedEggAnimatorEventTrigger> friedEggAnimatorEventTrigger;

    calleeVoid _onConvertComplete;
    int _nextConvertOperateAniIndex = 0;

    void onCreate() override;
    void onDestroy() override;

    void ConvertStart(const calleeVoid& onComplete) override;
    void ConvertEnd(const calleeVoid& onComplete) override;
    void ExcuteTouchBegin() override {}
    void ExcuteSlide() override;
    void ExcuteRotate(float, float) override {}
    void ExcuteTouchEnd() override {}

    // The pan's finishing animation has ended (through the relay).
    void OnConvertComplete();

private:
    eng::Vec3 _eggRestPosition{};
};
