#pragma once
// The picture inside a window surface: the largest rectangle of the design aspect that fits,
// centred, with black bars on the other two sides.
#include "platform/math/math.h"
#include "platform/render/render_target.h"

namespace eng {

Viewport letterbox(int surfaceWidth, int surfaceHeight, int designWidth, int designHeight);

// A surface point (pixels, origin top-left, y down, as window systems give them) in picture
// pixels (origin bottom-left, y up).
Vec2 surfaceToPicture(float x, float y, int surfaceHeight, const Viewport& picture);

}  // namespace eng
