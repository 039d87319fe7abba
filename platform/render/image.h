#pragma once
// Pixels in and out of the GPU and to disk. Pixel buffers are RGBA8, rows from the top down.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/render_target.h"

namespace eng {

// Reads a rectangle of a framebuffer (needs a current GL context), top row first.
std::vector<std::uint8_t> readFramebuffer(unsigned framebuffer, Viewport rect);
// Reads the picture of a render target.
inline std::vector<std::uint8_t> readPixels(const RenderTarget& target) {
    return readFramebuffer(target.framebuffer, target.picture);
}

// Writes RGBA8 pixels (top row first) as a PNG. False, with an error line, when the buffer is too
// small or the file cannot be written.
bool writePng(const std::string& path, const std::vector<std::uint8_t>& pixels, int width, int height);

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // RGBA8, top row first
};
// Decodes PNG bytes (any colour type and depth; palette, grey and no-alpha images come out as
// RGBA). None, with an error line naming `label` and what was wrong, for data that is not a PNG,
// a damaged one, or one too large to hold (over 16384 pixels a side or 64 M pixels).
std::optional<DecodedImage> decodePng(std::span<const std::uint8_t> bytes, std::string_view label);

}  // namespace eng
