#pragma once
// Glyph bitmaps rasterised by FreeType at a pixel size (optionally as an outline) and kept in
// the atlas. Internal to the toolkit's drawing.
#include <cstdint>
#include <optional>

#include "platform/gui/atlas.h"

namespace eng::gui {

struct GlyphRaster {
    AtlasRegion region;
    int left = 0, top = 0;  // bitmap offset from the pen position (top: up from the baseline)
    bool empty = true;      // nothing to draw (space)
};

// None when the face or glyph is unknown. Sizes above 256 pixels are drawn at 256 and scaled.
const GlyphRaster* rasterGlyph(int face, std::uint32_t glyph, int pixelSize, int strokePixels);

}  // namespace eng::gui
