/*
 * Converts lengths by the ratio of the reference density to the screen's, and points by turning y
 * over against the screen height. No call changes any state here.
 */
#include "ui/UnitCvtUtil.h"

#include "foundation/qel_vector3_ext.h"
#include "platform/camera/camera.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/gui/label.h"
#include "platform/gui/stage.h"

// Truncates: at 320 dots per inch, 101 pixels are 50.5 units and give 50.
int UnitCvtUtil::Pix2DP(int pixels) { return static_cast<int>(static_cast<float>(pixels) * kReferenceDpi / Dpi()); }

eng::Vec2 UnitCvtUtil::Size2DP(eng::Vec2 pixels) {
    // Adding 0.5 before the cut turns the same 50.5 into 51, so the two functions can differ by
    // one.
    auto side = [](float v) { return static_cast<float>(static_cast<int>(v * kReferenceDpi / Dpi() + 0.5f)); };
    return {side(pixels.x), side(pixels.y)};
}

eng::Vec2 UnitCvtUtil::UISize2Pixels(eng::Vec2 uiSize) {
    eng::gui::Stage* stage = eng::gui::Stage::active();
    const float k = stage ? stage->contentScale() : 1.0f;
    return uiSize * k;
}

eng::Vec2 UnitCvtUtil::WorldPos2GlobalUIPos(eng::Vec3 worldPos) {
    eng::World* world = eng::World::active();
    eng::Camera* cam = world ? eng::Camera::main(*world) : nullptr;
    if (!cam) return {};
    const eng::Vec3 p = cam->worldToScreenPoint(worldPos);
    // The content scale is not divided out, so this is in screen pixels, unlike
    // UITool::WorldPosToUIGlobalPos.
    return {p.x, static_cast<float>(cam->pixelHeight()) - p.y};
}

eng::Vec2 UnitCvtUtil::ScreenPos2TopLeft(eng::Vec2 screenPos) {
    return {screenPos.x, static_cast<float>(eng::Camera::screenHeight()) - screenPos.y};
}

eng::Vec3 UnitCvtUtil::CamRelativeDirection(float horizontal, float vertical, eng::Camera* camera) {
    if (!camera)
        if (eng::World* world = eng::World::active()) camera = eng::Camera::main(*world);
    if (!camera) return {};
    const eng::Vec3 forward = QelVector3Ext::Flat(camera->transform().forward());
    const eng::Vec3 right = QelVector3Ext::Flat(camera->transform().right());
    const eng::Vec3 d = forward * vertical + right * horizontal;
    const float len = d.length();
    // Opposite or zero inputs leave no direction to normalise, and dividing by such a length would
    // blow up the result.
    return len <= 1e-5f ? eng::Vec3{} : d / len;
}
