#pragma once
// Text shaping and layout: HarfBuzz shapes runs of one script and one face, FreeType supplies
// the faces (found through fontconfig among Debian's Noto fonts) and rasterises glyphs into the
// atlas. Text is split into runs by script; a character the run's face lacks falls back to the
// next face that has it. Layout is in design units; glyphs are rasterised at the screen's size.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/geometry.h"

namespace eng::gui {

struct TextStyle {
    float size = 24;           // design units (em size)
    Color color{1, 1, 1, 1};
    bool bold = false;
    float lineSpacing = 4;     // extra space between lines
    float letterSpacing = 0;
    float strokeSize = 0;      // outline width (design units), 0: none
    Color strokeColor{0, 0, 0, 1};
    Vec2 shadowOffset{};       // drop shadow (zero: none)
    Color shadowColor{0, 0, 0, 0.5f};
    std::string language;      // BCP-47 hint for shaping ("ar", "th", "ja"...), may be empty
};

struct PlacedGlyph {
    std::uint32_t glyph = 0;   // 0: the face has no glyph (.notdef)
    std::int16_t face = 0;     // index into Fonts' faces
    float x = 0, y = 0;        // pen position on the baseline, design units, from the layout's top-left
    float size = 24;           // em size of this glyph's run
    Color color{1, 1, 1, 1};
    bool bold = false;
    std::uint32_t cluster = 0; // byte offset of its text
};

// A picture placed inline (rich text <img>).
struct PlacedImage {
    std::string url;
    Rect rect;
};

struct TextLine {
    float y = 0;        // top of the line
    float height = 0;
    float baseline = 0; // from the line's top
    float width = 0;
    int firstGlyph = 0, glyphCount = 0;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<PlacedImage> images;
    std::vector<TextLine> lines;
    float width = 0, height = 0;
    // Glyphs no face could give (drawn as nothing).
    int missingGlyphs = 0;
    // Codepoints of those glyphs, first few, for error lines.
    std::vector<char32_t> missingCodepoints;
};

// One styled piece of text for layout (rich text is several).
struct TextSpan {
    std::string text;   // UTF-8; "\n" breaks the line
    TextStyle style;
    std::string imageUrl;  // instead of text: an inline picture of imageSize
    Vec2 imageSize{};
};

// Lays out spans in a box of `maxWidth` design units (<= 0: no wrapping). Words wrap at spaces;
// scripts without spaces (CJK, Thai) wrap between clusters.
TextLayout layoutText(const std::vector<TextSpan>& spans, float maxWidth);
TextLayout layoutText(std::string_view utf8, const TextStyle& style, float maxWidth);

// Moves lines for alignment within `boxWidth` (0 left, 1 centre, 2 right).
void alignLines(TextLayout& layout, int hAlign, float boxWidth);

// The font faces in use: found once through fontconfig, shared by every text.
class Fonts {
public:
    // False (with an error line) when no font at all could be found.
    static bool available();
    // A family to prefer for Latin, Greek and Cyrillic text when fontconfig has it by that exact
    // name; otherwise (or empty) the Noto default stays. Texts laid out afterwards use it.
    static void setDefaultFont(std::string_view family);
    // Shaped runs are kept and reused (on by default); off also empties the cache (benchmarks).
    static void setShapingCache(bool on);
    // Family and file of face i, for logs and tests.
    static std::string describeFace(int face);
    static int faceCount();
    // The FreeType face and HarfBuzz font of face i (opaque here; for the glyph rasteriser).
    static void* ftFace(int face);
    // Ascender and descender of face i per em (positive up / down).
    static float ascent(int face);
    static float descent(int face);
};

}  // namespace eng::gui
