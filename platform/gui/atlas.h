#pragma once
// The UI's texture atlas: pages of 2048x2048 RGBA pixels kept on the CPU (uploaded by the GPU
// renderer as they change) holding glyphs and the images the game adds (icons it draws itself).
// Page 0 starts with a white block that untextured shapes use.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gui/geometry.h"

namespace eng::gui {

struct AtlasRegion {
    int page = 0;
    int x = 0, y = 0, width = 0, height = 0;  // pixels
    Vec2 uv0{}, uv1{};
};

class Atlas {
public:
    static constexpr int kPageSize = 2048;
    static Atlas& instance();

    // Copies an RGBA image (top row first) in under `key`, replacing an image of that key. None
    // when it is larger than a page or has no pixels.
    std::optional<AtlasRegion> addImage(std::string key, int width, int height, const std::uint8_t* rgba);
    // Draws a picture by calling `paint(x, y) -> RGBA` for each pixel (authored shapes).
    std::optional<AtlasRegion> addPainted(std::string key, int width, int height,
                                          const std::function<std::uint32_t(int x, int y)>& paint);
    std::optional<AtlasRegion> find(std::string_view key) const;
    bool remove(std::string_view key);
    // Space for a glyph (8-bit coverage stored as white with alpha).
    std::optional<AtlasRegion> allocate(int width, int height);
    void writeAlpha(const AtlasRegion& r, const std::uint8_t* coverage, int pitch);

    // Texture coordinates of the white block.
    Vec2 whiteUv() const;
    int pageCount() const { return static_cast<int>(pages_.size()); }
    const std::vector<std::uint8_t>& pagePixels(int page) const { return pages_[page].pixels; }
    // One pixel, RGBA packed R low; 0 outside the page.
    std::uint32_t pixel(int page, int x, int y) const;
    // Increases whenever a page's pixels change (the GPU re-uploads).
    std::uint64_t pageVersion(int page) const { return pages_[page].version; }
    // Drops every glyph and image (the font size set changed a lot); keys must be added again,
    // glyphs are drawn again as they are needed.
    void reset();
    // Changes with every reset.
    std::uint64_t generation() const { return generation_; }

private:
    Atlas();
    struct Shelf {
        int y, height, x;
    };
    struct Page {
        std::vector<std::uint8_t> pixels;
        std::vector<Shelf> shelves;
        int nextY = 0;
        std::uint64_t version = 1;
    };
    std::optional<AtlasRegion> place(int w, int h);
    AtlasRegion makeRegion(int page, int x, int y, int w, int h) const;
    std::vector<Page> pages_;
    std::unordered_map<std::string, AtlasRegion> images_;
    std::uint64_t generation_ = 0;
};

}  // namespace eng::gui
