#pragma once
// The canned-tomato table's mini-game: tomato lumps drop into the machine, the player's circling
// finger turns the crank, which turns the lumps and fills the juice column while the lumps vanish one
// after the other, and a finished can comes out.
//
// Scene data fields: "machineAnimator" (trigger "ConvertEnd"), "juice", "lumps" (list), "lumpsParent",
// "lumpsParentAnimator" (the drop-in, enabled only during the intro), "cannedTomato", "handle",
// "handleAnimator" (int "State": 1 while a finger is down).
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/transform.h"
#include "screens/MartConvertItemControlBase.h"

namespace eng {
class Animator;
}

class MartConvertTomatoControl : public MartConvertItemControlBase {
public:
    enum class ConvertAniState { IDLE = 0, WORK = 1 };

    static constexpr float INTRO_SECONDS = 1.433f;
    static constexpr float HANDLE_RADIUS = 0.16f;
    static constexpr float LUMP_SCALE = 0.777f;
    static constexpr float LUMP_RISE = 0.3f;
    static constexpr float JUICE_DRAIN_SECONDS = 1.334f;
    static constexpr float CAN_SHOW_SECONDS = 0.333f;

    eng::Handle<eng::Animator> machineAnimator;
    eng::Handle<eng::Transform> juice;
    std::vector<eng::Handle<eng::Transform>> lumps;
    eng::Handle<eng::Transform> lumpsParent;
    eng::Handle<eng::Animator> lumpsParentAnimator;
    eng::Handle<eng::Transform> cannedTomato;
    eng::Handle<eng::Transform> handle;
    eng::Handle<eng::Animator> handleAnimator;
    float lumpsParentEulerAnglesYStart = 0;

    void onCreate() override;
    void onDestroy() override;

    void ConvertStart(const calleeVoid& onComplete) override;
    void ConvertEnd(const calleeVoid& onComplete) override;
    void ExcuteTouchBegin() override;
    void ExcuteSlide() override {}
    void ExcuteRotate(float angle, float convertProgress) override;
    void ExcuteTouchEnd() override;

private:
    eng::Vec3 _lumpsRestPosition{};
};
