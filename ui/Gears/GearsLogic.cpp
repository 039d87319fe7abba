// The logic of the "Gears" package's classes that have some of their own.
#include "ui/Gears/GearsBinder.h"
#include "ui/UiLaterSteps.h"

namespace UI::Gears {

eng::Vec3 UIPrefabEffectWrapper::EffectScale(eng::Vec2 componentSize, eng::Vec2 designSize, float fixRatio) {
    if (designSize.x <= 0 || designSize.y <= 0) return {fixRatio, fixRatio, fixRatio};
    const float sx = componentSize.x / designSize.x * fixRatio;
    const float sy = componentSize.y / designSize.y * fixRatio;
    return {sx, sy, sx};
}

bool UIPrefabEffectWrapper::Play(const std::string& path, float durSec, eng::Vec2 designSize, bool autoRemove) {
    (void)durSec;
    (void)designSize;
    (void)autoRemove;
    setVisible(true);
    return UiLaterSteps::ShowEffectInUi(path);
}

}  // namespace UI::Gears
