/*
 * Packs glyphs and images into fixed-size pages by filling horizontal shelves from left to right.
 * Both kinds of content get their space from the same placement routine, then their pixels are
 * written and the page version is raised. Images are also recorded by key, while a glyph's region
 * is known only to whoever allocated it. Space is reclaimed only by a full reset, which makes all
 * earlier regions stale.
 */
#include "platform/gui/atlas.h"

#include <cstring>

namespace eng::gui {

namespace {
constexpr int kWhite = 4;  // white block side, pixels
constexpr int kPad = 1;    // empty pixels around every region (no bleeding under filtering)
}  // namespace

Atlas& Atlas::instance() {
    static Atlas atlas;
    return atlas;
}

Atlas::Atlas() { reset(); }

void Atlas::reset() {
    // Lets holders of old regions notice that their coordinates no longer apply.
    ++generation_;
    pages_.clear();
    images_.clear();
    pages_.emplace_back();
    Page& p = pages_.back();
    p.pixels.assign(static_cast<std::size_t>(kPageSize) * kPageSize * 4, 0);
    for (int y = 0; y < kWhite; ++y)
        for (int x = 0; x < kWhite; ++x) std::memset(&p.pixels[(static_cast<std::size_t>(y) * kPageSize + x) * 4], 255, 4);
    // The white block takes the start of the first shelf, 5 pixels high; low regions may follow it
    // from x = 5.
    p.shelves.push_back({0, kWhite + kPad, kWhite + kPad});
    p.nextY = kWhite + kPad;
    ++p.version;
}

// The block's centre, 2 pixels in from its edges, so filtered samples stay white.
Vec2 Atlas::whiteUv() const { return {(kWhite * 0.5f) / kPageSize, (kWhite * 0.5f) / kPageSize}; }

AtlasRegion Atlas::makeRegion(int page, int x, int y, int w, int h) const {
    float s = 1.0f / kPageSize;
    return {page, x, y, w, h, {x * s, y * s}, {(x + w) * s, (y + h) * s}};
}

std::optional<AtlasRegion> Atlas::place(int w, int h) {
    // Padding counts towards the limit, so the largest side that fits is 2047.
    if (w <= 0 || h <= 0 || w + kPad > kPageSize || h + kPad > kPageSize) return std::nullopt;
    // Padding is reserved on the right and below; a region's left and top gaps come from its
    // neighbours' padding.
    int pw = w + kPad, ph = h + kPad;
    for (std::size_t pi = 0; pi < pages_.size(); ++pi) {
        Page& p = pages_[pi];
        // The lowest shelf that is tall enough without wasting much height.
        for (Shelf& s : p.shelves) {
            // With ph = 20, shelves from 20 to 32 pixels high qualify; a taller one is passed over
            // so that small regions don't use up its width.
            if (s.height >= ph && s.height <= ph + ph / 2 + 2 && s.x + pw <= kPageSize) {
                AtlasRegion r = makeRegion(static_cast<int>(pi), s.x, s.y, w, h);
                s.x += pw;
                return r;
            }
        }
        // No shelf suits, so open one exactly as high as this region, provided the page has the
        // height left.
        if (p.nextY + ph <= kPageSize) {
            p.shelves.push_back({p.nextY, ph, pw});
            AtlasRegion r = makeRegion(static_cast<int>(pi), 0, p.nextY, w, h);
            p.nextY += ph;
            return r;
        }
    }
    // Every page is full for this size. Growing the vector may move the pages, so references to
    // them taken earlier must not be used afterwards.
    pages_.emplace_back();
    Page& p = pages_.back();
    p.pixels.assign(static_cast<std::size_t>(kPageSize) * kPageSize * 4, 0);
    p.shelves.push_back({0, ph, pw});
    p.nextY = ph;
    return makeRegion(static_cast<int>(pages_.size() - 1), 0, 0, w, h);
}

std::optional<AtlasRegion> Atlas::allocate(int width, int height) { return place(width, height); }

void Atlas::writeAlpha(const AtlasRegion& r, const std::uint8_t* coverage, int pitch) {
    Page& p = pages_[r.page];
    for (int y = 0; y < r.height; ++y) {
        std::uint8_t* dst = &p.pixels[(static_cast<std::size_t>(r.y + y) * kPageSize + r.x) * 4];
        // Pitch is the byte distance between source rows and may exceed the width; the signed cast
        // keeps a negative pitch valid for bottom-up bitmaps.
        const std::uint8_t* src = coverage + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = 0; x < r.width; ++x) {
            dst[x * 4 + 0] = dst[x * 4 + 1] = dst[x * 4 + 2] = 255;
            dst[x * 4 + 3] = src[x];
        }
    }
    ++p.version;
}

std::optional<AtlasRegion> Atlas::addImage(std::string key, int width, int height, const std::uint8_t* rgba) {
    if (!rgba) return std::nullopt;
    auto r = place(width, height);
    if (!r) return std::nullopt;
    // Taken only after placing, which may add a page and move the others.
    Page& p = pages_[r->page];
    for (int y = 0; y < height; ++y)
        std::memcpy(&p.pixels[(static_cast<std::size_t>(r->y + y) * kPageSize + r->x) * 4],
                    rgba + static_cast<std::size_t>(y) * width * 4, static_cast<std::size_t>(width) * 4);
    ++p.version;
    // Reusing a key repoints it to the new region; the old pixels stay where they were.
    images_[std::move(key)] = *r;
    return r;
}

std::optional<AtlasRegion> Atlas::addPainted(std::string key, int width, int height,
                                             const std::function<std::uint32_t(int, int)>& paint) {
    if (width <= 0 || height <= 0 || !paint) return std::nullopt;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t c = paint(x, y);
            // Copies the packed value in memory order, which puts R first on a little-endian
            // machine; pixel() reads it back the same way.
            std::memcpy(&px[(static_cast<std::size_t>(y) * width + x) * 4], &c, 4);
        }
    return addImage(std::move(key), width, height, px.data());
}

std::optional<AtlasRegion> Atlas::find(std::string_view key) const {
    auto it = images_.find(std::string(key));
    if (it == images_.end()) return std::nullopt;
    return it->second;
}

// Forgets the key only: the pixels and their shelf space remain until a reset, so regions already
// handed out still show the image.
bool Atlas::remove(std::string_view key) { return images_.erase(std::string(key)) > 0; }

std::uint32_t Atlas::pixel(int page, int x, int y) const {
    if (page < 0 || page >= pageCount() || x < 0 || y < 0 || x >= kPageSize || y >= kPageSize) return 0;
    std::uint32_t c;
    std::memcpy(&c, &pages_[page].pixels[(static_cast<std::size_t>(y) * kPageSize + x) * 4], 4);
    return c;
}

}  // namespace eng::gui
