/*
 * Moves RGBA8 pictures between a GL framebuffer, memory and PNG data. Reading back flips GL's
 * bottom-up rows, so the buffer it returns can go straight to writePng(), and decodePng() yields
 * the same layout. Writing uses libpng's classic interface with its longjmp errors, while decoding
 * uses the simplified one, which returns a status.
 */
#include "platform/render/image.h"

#include <GLES3/gl3.h>
#include <png.h>

#include <cstdio>
#include <cstring>

#include "platform/log/log.h"

namespace eng {

std::vector<std::uint8_t> readFramebuffer(unsigned framebuffer, Viewport rect) {
    if (rect.width <= 0 || rect.height <= 0) return {};
    // The first factor is widened to size_t, so the whole product is computed in that type and not
    // in int.
    std::vector<std::uint8_t> pixels(std::size_t(rect.width) * rect.height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // Rows are written with no padding, to match the tightly sized buffer. The setting stays in
    // the context afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL gives the bottom row first; images want the top one.
    std::size_t row = std::size_t(rect.width) * 4;
    std::vector<std::uint8_t> tmp(row);
    // Swaps rows from both ends towards the middle. With height 5 it swaps 0 with 4 and 1 with 3,
    // and row 2 stays put.
    for (int y = 0; y < rect.height / 2; ++y) {
        std::uint8_t* a = pixels.data() + row * y;
        std::uint8_t* b = pixels.data() + row * (rect.height - 1 - y);
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    return pixels;
}

bool writePng(const std::string& path, const std::vector<std::uint8_t>& pixels, int width, int height) {
    // A buffer larger than needed is accepted; the bytes past the last row are ignored.
    if (width <= 0 || height <= 0 || pixels.size() < std::size_t(width) * height * 4) {
        Log::error("writePng " + path + ": " + std::to_string(pixels.size()) + " bytes is not a " +
                   std::to_string(width) + "x" + std::to_string(height) + " RGBA image");
        return false;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        Log::error("writePng: cannot open " + path + " for writing");
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(f);
        Log::error("writePng: libpng could not start");
        return false;
    }
    // libpng reports errors by longjmp; nothing with a destructor lives between here and the end.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        Log::error("writePng: writing " + path + " failed");
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(pixels.data() + std::size_t(y) * width * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    bool ok = std::fflush(f) == 0;
    // fclose comes first in the expression so the file is closed even when the flush failed.
    // Buffered data may reach the disk only here, so a full disk can show up this late.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) Log::error("writePng: writing " + path + " failed");
    return ok;
}

std::optional<DecodedImage> decodePng(std::span<const std::uint8_t> bytes, std::string_view label) {
    auto fail = [&](const std::string& why) {
        Log::error("image \"" + std::string(label) + "\" could not be decoded: " + why);
        return std::optional<DecodedImage>{};
    };
    constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return fail("not a PNG");
    // The simplified API reports errors through the struct, not by longjmp.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return fail(image.message);
    constexpr png_uint_32 kMaxSide = 16384;
    constexpr std::uint64_t kMaxPixels = 64ull << 20;
    // Checked before any pixel memory is reserved, since the header alone decides the size.
    // 8192x8192 is exactly 64 M pixels and passes; 16384x16384 is within the side limit but has
    // four times too many pixels.
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide ||
        std::uint64_t(image.width) * image.height > kMaxPixels) {
        std::string size = std::to_string(image.width) + "x" + std::to_string(image.height);
        png_image_free(&image);
        return fail("size " + size + " out of range");
    }
    // Set after the header is read, because that step fills in the file's own format. From here
    // libpng converts to RGBA.
    image.format = PNG_FORMAT_RGBA;
    DecodedImage out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        std::string why = image.message;
        png_image_free(&image);
        return fail(why);
    }
    return out;
}

}  // namespace eng
