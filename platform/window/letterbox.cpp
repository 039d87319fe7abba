/*
 * Fits the design picture into a window surface and maps surface points into that picture.
 */
#include "platform/window/letterbox.h"

#include <algorithm>
#include <cmath>

namespace eng {

Viewport letterbox(int surfaceWidth, int surfaceHeight, int designWidth, int designHeight) {
    if (surfaceWidth <= 0 || surfaceHeight <= 0) return {};
    if (designWidth <= 0 || designHeight <= 0) return {0, 0, surfaceWidth, surfaceHeight};
    // The tighter side decides: a 1080x1920 design on a 1920x1080 surface gets scale 0.5625, so
    // 608x1080 at x 656.
    double scale = std::min(double(surfaceWidth) / designWidth, double(surfaceHeight) / designHeight);
    int w = std::clamp(int(std::lround(designWidth * scale)), 1, surfaceWidth);
    int h = std::clamp(int(std::lround(designHeight * scale)), 1, surfaceHeight);
    return {(surfaceWidth - w) / 2, (surfaceHeight - h) / 2, w, h};
}

Vec2 surfaceToPicture(float x, float y, int surfaceHeight, const Viewport& picture) {
    // Points over the bars are not clamped.
    return {x - float(picture.x), float(surfaceHeight) - y - float(picture.y)};
}

}  // namespace eng
