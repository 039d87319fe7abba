// Textures from image bytes: real PNGs decode to their size and pixels; anything else is logged
// and gives none.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "foundation/asset_file_util.h"
#include "platform/log/log.h"
#include "platform/render/image.h"

namespace {

// Encodes RGBA pixels, four bytes each and w * h of them, to PNG bytes. The writer works on a
// path, so the image goes through a temporary file that is removed before returning.
Bytes pngOf(const std::vector<std::uint8_t>& rgba, int w, int h) {
    auto path = std::filesystem::temp_directory_path() / ("tex_test_" + std::to_string(::getpid()) + ".png");
    EXPECT_TRUE(eng::writePng(path.string(), rgba, w, h));
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    Bytes out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return out;
}

// The CRC-32 that PNG uses for its chunks, worked out bit by bit without a table.
std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // 0 - (c & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
        // mixed in without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return c ^ 0xffffffffu;
}

// Writes the most significant byte first, as PNG stores its integers: 0x01020304 becomes 01 02 03
// 04.
void putBE(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// The same PNG claiming another size, with a valid header checksum, so only the size is wrong.
Bytes withSize(Bytes png, std::uint32_t w, std::uint32_t h) {
    // Signature (8), IHDR length (4), "IHDR" (4), then width and height.
    putBE(png, 16, w);
    putBE(png, 20, h);
    // The checksum covers the chunk type (4 bytes) and the header data (13), so 17 bytes from
    // offset 12, and is stored right after them at 29. The length field is not part of it.
    putBE(png, 29, crc32(png.data() + 12, 17));
    return png;
}

}  // namespace

TEST(TextureDecode, APngGivesATextureOfItsSizeAndPixels) {
    std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0,
                                      10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    TexturePtr tex = AssetFileUtil::Bytes2Tex(pngOf(rgba, 3, 2));
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width, 3);
    EXPECT_EQ(tex->height, 2);
    EXPECT_EQ(tex->pixels, rgba) << "top row first, alpha kept";
}

TEST(TextureDecode, BadImageBytesAreLoggedAndGiveNoTexture) {
    Bytes good = pngOf(std::vector<std::uint8_t>(4 * 4 * 4, 200), 4, 4);
    Bytes truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    Bytes damaged = good;
    damaged[damaged.size() - 20] ^= 0xff;  // inside the image data
    // The two oversized images test different limits: 1000000 x 4 is only 4 million pixels but
    // very wide, while 16000 x 16000 has moderate sides and 256 million pixels.
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"jpeg", {0xff, 0xd8, 0xff, 0xe0, 0, 0x10, 'J', 'F', 'I', 'F', 0}},
        {"truncated", truncated},
        {"damaged data", damaged},
        {"a million pixels wide", withSize(good, 1000000, 4)},
        {"too many pixels", withSize(good, 16000, 16000)},
        {"zero height", withSize(good, 4, 0)},
    };
    for (const auto& [name, bytes] : cases) {
        // Made anew for each case, so an error logged for an earlier one cannot satisfy this
        // check.
        eng::LogCapture log;
        EXPECT_EQ(AssetFileUtil::Bytes2Tex(bytes), nullptr) << name;
        EXPECT_TRUE(log.contains("Bytes2Tex", eng::LogLevel::Error)) << name;
    }
}
