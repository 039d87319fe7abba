#pragma once
// Conversions between screen pixels, density-independent units (160 dots per inch) and UI units,
// and the camera-relative direction of a stick.
#include "platform/math/math.h"

namespace eng {
class Camera;
}

class UnitCvtUtil {
public:
    static constexpr float kReferenceDpi = 160.0f;
    // The screen's dots per inch (the platform reports it; 160 until then). A value of 0 or less
    // reads as the reference density, so conversions never divide by zero.
    static inline float ScreenDpi = kReferenceDpi;

    static int Pix2DP(int pixels);
    // Each side rounded half up.
    static eng::Vec2 Size2DP(eng::Vec2 pixels);
    // A UI size in screen pixels (times the stage's content scale).
    static eng::Vec2 UISize2Pixels(eng::Vec2 uiSize);
    // The main camera's screen position of a world point, y from the top.
    static eng::Vec2 WorldPos2GlobalUIPos(eng::Vec3 worldPos);
    // A screen position (y from the bottom) with its origin at the top-left.
    static eng::Vec2 ScreenPos2TopLeft(eng::Vec2 screenPos);
    // forward * vertical + right * horizontal of the camera (the main one when none), flat and
    // normalised; zero when too short.
    static eng::Vec3 CamRelativeDirection(float horizontal, float vertical, eng::Camera* camera = nullptr);

private:
    static float Dpi() { return ScreenDpi > 0 ? ScreenDpi : kReferenceDpi; }
};
