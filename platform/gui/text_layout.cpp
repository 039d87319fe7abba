/*
 * Turns styled UTF-8 spans into positioned glyphs and lines, and rasterises single glyphs into the
 * atlas. layoutText cuts the spans into paragraphs at newlines; shapeParagraph splits each
 * paragraph into runs of one face and direction, shapes them with HarfBuzz and returns items in
 * logical order. layoutText then fills lines greedily, reorders each line for display and emits
 * glyphs and images. The state behind all this is one FontState, reached through fs(), which holds
 * the loaded faces, the lookup results and the caches for shaping and rasters. init() has to
 * succeed before a face is looked up, and face numbers are indexes into a vector that only grows.
 */
#include "platform/gui/text_layout.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include <hb.h>

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "platform/gui/glyph_cache.h"
#include "platform/log/log.h"

namespace eng::gui {

namespace {

// The values index the rows of FontState::groupFace, so the nine names must match its nine rows.
// Latin must stay first, because setDefaultFont resets row 0 by number.
enum class Group : std::uint8_t { Latin, Arabic, Hebrew, Devanagari, Thai, CjkSC, CjkJP, CjkKR, CjkTC };

// Frees nothing itself, so copying it into the faces vector just copies the raw handles.
// FontState's destructor releases them once.
struct Face {
    std::string family, file;
    int index = 0;
    bool bold = false;
    FT_Face ft = nullptr;
    hb_font_t* hb = nullptr;
    float upem = 1000;
    float ascent = 0.9f, descent = 0.25f;
    // Pixel size last set on ft, 0 before the first; rasterGlyph uses it to skip a repeated size
    // change.
    int ftPixelSize = 0;
    // Whether the face has a character, for the basic plane: 0 unknown, 1 yes, 2 no.
    std::vector<std::uint8_t> covers;
};

// One raster packed into 64 bits: stroke width in the low 6 bits, pixel size from bit 6, glyph
// index from bit 16, face from bit 48. rasterGlyph builds it after clamping the sizes so that the
// fields can't overlap.
struct GlyphKey {
    std::uint64_t v;
    bool operator==(const GlyphKey&) const = default;
};
struct GlyphKeyHash {
    std::size_t operator()(GlyphKey k) const { return std::hash<std::uint64_t>()(k.v); }
};

// Everything the text code shares. It has no lock of its own, and it owns the FreeType, HarfBuzz
// and fontconfig handles.
struct FontState {
    bool initTried = false, ok = false;
    FT_Library ft = nullptr;
    FcConfig* fc = nullptr;
    std::vector<Face> faces;
    // (group, bold) -> face index; -3 not looked up yet, -1 none
    int groupFace[9][2] = {{-3, -3}, {-3, -3}, {-3, -3}, {-3, -3}, {-3, -3}, {-3, -3}, {-3, -3}, {-3, -3}, {-3, -3}};
    // codepoint -> face that has it (fallback search result), -1 none
    std::unordered_map<char32_t, int> fallback;
    // rasterGlyph hands out pointers to these values. Growth of an unordered_map doesn't move its
    // elements, so a pointer holds until the map is cleared.
    std::unordered_map<GlyphKey, GlyphRaster, GlyphKeyHash> glyphs;
    // Atlas generation the glyphs map was filled under; a different number makes rasterGlyph empty
    // the map.
    std::uint64_t atlasGeneration = 0;
    hb_buffer_t* buffer = nullptr;
    FT_Stroker stroker = nullptr;
    // Preferred family for the Latin group; when empty, groupFace goes straight to the built-in
    // name.
    std::string defaultFamily;
    // Shaped runs by (face, direction, language, text): UI text repeats the same words.
    struct ShapedGlyph {
        std::uint32_t glyph, cluster;
        std::int32_t xAdvance, xOffset, yOffset;
    };
    std::unordered_map<std::string, std::vector<ShapedGlyph>> shaped;
    bool cacheShaping = true;

    // Faces and the stroker go before the FreeType library, since FT_Done_FreeType also discards
    // the faces that belong to it and would leave their handles dangling.
    ~FontState() {
        for (Face& f : faces) {
            if (f.hb) hb_font_destroy(f.hb);
            if (f.ft) FT_Done_Face(f.ft);
        }
        if (stroker) FT_Stroker_Done(stroker);
        if (buffer) hb_buffer_destroy(buffer);
        if (ft) FT_Done_FreeType(ft);
        if (fc) FcConfigDestroy(fc);
    }
};

// Built on the first call, and the same object for every caller after that.
FontState& fs() {
    static FontState s;
    return s;
}

// Family name asked of fontconfig for each group. The last return covers a value outside the enum.
const char* familyOf(Group g) {
    switch (g) {
        case Group::Latin: return "Noto Sans";
        case Group::Arabic: return "Noto Sans Arabic";
        case Group::Hebrew: return "Noto Sans Hebrew";
        case Group::Devanagari: return "Noto Sans Devanagari";
        case Group::Thai: return "Noto Sans Thai";
        case Group::CjkSC: return "Noto Sans CJK SC";
        case Group::CjkJP: return "Noto Sans CJK JP";
        case Group::CjkKR: return "Noto Sans CJK KR";
        case Group::CjkTC: return "Noto Sans CJK TC";
    }
    return "Noto Sans";
}

// Returns the index of an already loaded face when file and index match, so requests that lead to
// the same font share one entry. That entry keeps the family and bold flag of the first request. A
// file FreeType can't open gives -1 and adds nothing.
int loadFace(const std::string& file, int index, const std::string& family, bool bold) {
    FontState& s = fs();
    for (std::size_t i = 0; i < s.faces.size(); ++i)
        if (s.faces[i].file == file && s.faces[i].index == index) return static_cast<int>(i);
    Face f;
    f.file = file;
    f.index = index;
    f.family = family;
    f.bold = bold;
    if (FT_New_Face(s.ft, file.c_str(), index, &f.ft) != 0) {
        Log::warning("gui: FreeType can't open " + file);
        return -1;
    }
    hb_blob_t* blob = hb_blob_create_from_file(file.c_str());
    hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(index));
    // Drops only the local reference: the HarfBuzz face keeps its own to the blob, and the font
    // keeps one to the face destroyed further down.
    hb_blob_destroy(blob);
    f.hb = hb_font_create(face);
    f.upem = static_cast<float>(hb_face_get_upem(face));
    hb_face_destroy(face);
    // With the scale equal to the em, HarfBuzz reports positions in font units whatever the text
    // size. One shaped run can therefore serve every size; shapeParagraph multiplies by size /
    // upem afterwards.
    hb_font_set_scale(f.hb, static_cast<int>(f.upem), static_cast<int>(f.upem));
    hb_font_extents_t ext{};
    if (hb_font_get_h_extents(f.hb, &ext)) {
        // Stored per em, with the descender's sign flipped because HarfBuzz gives it as negative
        // below the baseline: -250 at 1000 units per em becomes 0.25. Without extents the defaults
        // in Face remain.
        f.ascent = ext.ascender / f.upem;
        f.descent = -ext.descender / f.upem;
    }
    s.faces.push_back(f);
    return static_cast<int>(s.faces.size() - 1);
}

// fontconfig's best file for a pattern; -1 when nothing matches.
int matchFace(FcPattern* pat, bool bold) {
    FontState& s = fs();
    // fontconfig expects both substitutions before FcFontMatch: the first applies the configured
    // rules and aliases, the second fills in the properties still unset.
    FcConfigSubstitute(s.fc, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcPattern* m = FcFontMatch(s.fc, pat, &res);
    int out = -1;
    if (m) {
        FcChar8* file = nullptr;
        FcChar8* fam = nullptr;
        int index = 0;
        if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(m, FC_INDEX, 0, &index);
            FcPatternGetString(m, FC_FAMILY, 0, &fam);
            // The strings belong to the matched pattern, so they have to be copied, as loadFace
            // does, before the pattern is destroyed below.
            out = loadFace(reinterpret_cast<const char*>(file), index, fam ? reinterpret_cast<const char*>(fam) : "", bold);
        }
        FcPatternDestroy(m);
    }
    return out;
}

// Starts the libraries on the first call and repeats that outcome on later ones. A failure is
// remembered too, so its error is logged once and there is no second attempt.
bool init() {
    FontState& s = fs();
    if (s.initTried) return s.ok;
    s.initTried = true;
    if (FT_Init_FreeType(&s.ft) != 0) {
        Log::error("gui: FreeType does not start; no text is drawn");
        return false;
    }
    s.fc = FcInitLoadConfigAndFonts();
    if (!s.fc) {
        Log::error("gui: fontconfig does not start; no text is drawn");
        return false;
    }
    s.buffer = hb_buffer_create();
    FT_Stroker_New(s.ft, &s.stroker);
    s.ok = true;
    return true;
}

// Finds the face for a group and weight, asking fontconfig only while the slot holds -3. A failed
// search is stored as -1 and not repeated. The slot reference stays valid while matchFace adds
// faces, because the table is a fixed array outside the vector.
int groupFace(Group g, bool bold) {
    FontState& s = fs();
    int& slot = s.groupFace[static_cast<int>(g)][bold ? 1 : 0];
    if (slot != -3) return slot;
    int f = -1;
    if (g == Group::Latin && !s.defaultFamily.empty()) {
        FcPattern* pat = FcPatternCreate();
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(s.defaultFamily.c_str()));
        FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        int cand = matchFace(pat, bold);
        FcPatternDestroy(pat);
        // Only a font of exactly that family: fontconfig answers every name with something.
        if (cand >= 0 && strcasecmp(s.faces[cand].family.c_str(), s.defaultFamily.c_str()) == 0) f = cand;
    }
    // Reached for the other groups, with no preferred family, or when that family was rejected. No
    // name check is made here, so fontconfig's nearest substitute is accepted.
    if (f < 0) {
        FcPattern* pat = FcPatternCreate();
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyOf(g)));
        FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        f = matchFace(pat, bold);
        FcPatternDestroy(pat);
    }
    slot = f;
    return f;
}

// Answers from a table of one byte per basic-plane character, allocated at the face's first such
// question and filled as characters are asked for. Characters from U+10000 up go to FreeType each
// time. A negative face has no characters, so callers may pass a failed lookup straight in.
bool hasChar(int face, char32_t cp) {
    if (face < 0) return false;
    Face& f = fs().faces[face];
    if (cp >= 0x10000) return FT_Get_Char_Index(f.ft, cp) != 0;
    if (f.covers.empty()) f.covers.assign(0x10000, 0);
    std::uint8_t& c = f.covers[cp];
    if (c == 0) c = FT_Get_Char_Index(f.ft, cp) != 0 ? 1 : 2;
    return c == 1;
}

// Finds some face that has the character and remembers the answer by codepoint, -1 included, so
// text full of unsupported characters doesn't search fontconfig again and again.
int fallbackFace(char32_t cp, bool bold) {
    FontState& s = fs();
    auto it = s.fallback.find(cp);
    if (it != s.fallback.end()) return it->second;
    int found = -1;
    // Faces already loaded are tried first, lowest index winning, which avoids opening another
    // font file.
    for (std::size_t i = 0; i < s.faces.size() && found < 0; ++i)
        if (hasChar(static_cast<int>(i), cp)) found = static_cast<int>(i);
    if (found < 0) {
        FcPattern* pat = FcPatternCreate();
        FcCharSet* cs = FcCharSetCreate();
        FcCharSetAddChar(cs, cp);
        FcPatternAddCharSet(pat, FC_CHARSET, cs);
        FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        int f = matchFace(pat, bold);
        FcCharSetDestroy(cs);
        FcPatternDestroy(pat);
        // fontconfig returns its closest match even if that font lacks the character, so the
        // result counts only once the face itself confirms it.
        if (hasChar(f, cp)) found = f;
    }
    s.fallback[cp] = found;
    return found;
}

// Picks the font group by Unicode range, with the language deciding between the CJK fonts. U+4E2D
// gives CjkJP for "ja", CjkTC for "zh_TW" and CjkSC for an empty language. Whatever no range
// claims, Greek and Cyrillic among it, ends up as Latin.
Group groupOf(char32_t c, const std::string& lang) {
    if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
        (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF))
        return Group::Arabic;
    if (c >= 0x0590 && c <= 0x05FF) return Group::Hebrew;
    if ((c >= 0x0900 && c <= 0x097F) || (c >= 0xA8E0 && c <= 0xA8FF)) return Group::Devanagari;
    if (c >= 0x0E00 && c <= 0x0E7F) return Group::Thai;
    if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
        (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) || c >= 0x20000) {
        if (lang.rfind("ja", 0) == 0) return Group::CjkJP;
        if (lang.rfind("ko", 0) == 0) return Group::CjkKR;
        if (lang == "zh_TW" || lang == "zh-TW" || lang.rfind("zh-Hant", 0) == 0) return Group::CjkTC;
        // Tested after the language, so Hangul goes to the Korean font when the language names
        // neither Japanese nor Traditional Chinese.
        if ((c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF)) return Group::CjkKR;
        return Group::CjkSC;
    }
    return Group::Latin;
}

// Characters that take the face of the text around them.
bool isCommon(char32_t c) {
    // Digits fall below 0x41 and so are common: they keep the surrounding face, while isNeutral
    // leaves them out because they have a direction of their own.
    return c < 0x41 || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0xBF) || (c >= 0x2000 && c <= 0x206F) ||
           (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF0F);
}

// European digits read left to right even inside right-to-left text.
bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }
// Characters that take the direction of the text around them.
bool isNeutral(char32_t c) { return isCommon(c) && !isDigit(c); }

// Control and formatting characters with no visible shape. They don't trigger a fallback search
// and aren't counted as missing when the face has no glyph for them.
bool isIgnorable(char32_t c) {
    return c < 0x20 || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x206F) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xAD;
}

bool isRtlGroup(Group g) { return g == Group::Arabic || g == Group::Hebrew; }

// Lines may break between any two characters of these scripts.
bool breaksAnywhere(char32_t c) {
    // Hangul syllables (U+AC00 to U+D7AF) are not in these ranges, so Korean words wrap at spaces.
    return (c >= 0x0E00 && c <= 0x0E7F) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || c >= 0x20000;
}

// Decodes one character and moves i past it; i must be inside the string. C3 A9 gives 3, then (3
// << 6) | 0x29 = U+00E9. A bad lead byte yields U+FFFD and is skipped; a broken sequence yields
// U+FFFD and leaves i at the byte that didn't fit. Since i moves by at least one byte, loops over
// malformed text still end.
char32_t decodeAt(std::string_view s, std::size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    char32_t c;
    int n;
    if (b < 0x80) { c = b; n = 0; }
    else if ((b >> 5) == 6) { c = b & 0x1F; n = 1; }
    else if ((b >> 4) == 14) { c = b & 0x0F; n = 2; }
    else if ((b >> 3) == 30) { c = b & 0x07; n = 3; }
    else { ++i; return 0xFFFD; }
    ++i;
    for (int k = 0; k < n; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) >> 6) != 2) return 0xFFFD;
        c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        ++i;
    }
    return c;
}

// One shaped glyph or one inline image, the unit that line filling and reordering work on. Sizes
// and offsets are already in design units.
struct Item {
    std::uint32_t glyph;
    int face;
    float advance, xOff, yOff;
    float size;
    int span;
    std::uint32_t cluster;  // byte offset in the span's text
    char32_t cp;            // first character of the cluster
    bool rtl, space, breakBefore;
    float ascent, descent;
    int image = -1;         // index of an inline image span
};

}  // namespace

void Fonts::setShapingCache(bool on) {
    fs().cacheShaping = on;
    if (!on) fs().shaped.clear();
}

// Sets both weights of the Latin row back to -3 so that the next groupFace call searches with the
// new name. Faces already loaded keep their indexes, so layouts made earlier still point at the
// right ones.
void Fonts::setDefaultFont(std::string_view family) {
    if (!init()) return;
    FontState& s = fs();
    if (s.defaultFamily == family) return;
    s.defaultFamily = std::string(family);
    s.groupFace[0][0] = s.groupFace[0][1] = -3;
    s.shaped.clear();
}

// Does real work on the first call: it starts the libraries and loads the regular Latin face.
bool Fonts::available() { return init() && groupFace(Group::Latin, false) >= 0; }
int Fonts::faceCount() { return static_cast<int>(fs().faces.size()); }
std::string Fonts::describeFace(int f) {
    if (f < 0 || f >= faceCount()) return "?";
    return fs().faces[f].family + " (" + fs().faces[f].file + ")";
}
void* Fonts::ftFace(int f) { return f >= 0 && f < faceCount() ? fs().faces[f].ft : nullptr; }
// An index out of range, -1 included, gets the defaults of Face, so a line without a font still
// has height: at size 24 it is 21.6 + 6 = 27.6.
float Fonts::ascent(int f) { return f >= 0 && f < faceCount() ? fs().faces[f].ascent : 0.9f; }
float Fonts::descent(int f) { return f >= 0 && f < faceCount() ? fs().faces[f].descent : 0.25f; }

namespace {

// Shapes one paragraph (text of several spans without line breaks) into items in logical order.
void shapeParagraph(const std::vector<TextSpan>& spans, const std::vector<std::pair<int, std::string_view>>& parts,
                    const std::vector<std::size_t>& partOffsets, std::vector<Item>& out) {
    FontState& s = fs();
    // parts and partOffsets run in parallel: the span index with its piece of text, and where that
    // piece begins in the span.
    for (std::size_t pi = 0; pi < parts.size(); ++pi) {
        int si = parts[pi].first;
        const TextSpan& span = spans[si];
        std::string_view text = parts[pi].second;
        const TextStyle& st = span.style;
        // An image becomes one item carrying U+FFFC, the object replacement character. Its width
        // is the advance and its height the ascent, with no descent, so it stands on the baseline
        // and makes the line tall enough. A line may break in front of it.
        if (!span.imageUrl.empty()) {
            out.push_back({0, -1, span.imageSize.x, 0, 0, st.size, si, 0, 0xFFFC, false, false, true,
                           span.imageSize.y, 0, si});
            continue;
        }
        int primary = groupFace(Group::Latin, st.bold);
        // Runs of one face.
        std::size_t i = 0;
        // -2 means no run has begun, which differs from -1, a run for which no face was found.
        int curFace = -2;
        bool curRtl = false;
        std::size_t runStart = 0;
        // Shapes the bytes from runStart to end with the current face and direction, or takes them
        // from the cache, and appends the items.
        auto flush = [&](std::size_t end) {
            if (end <= runStart || curFace == -2) return;
            // Valid only during this call: a later loadFace may grow the vector and move its
            // elements. Nothing inside flush loads a face.
            const Face* face = curFace >= 0 ? &s.faces[curFace] : nullptr;
            std::string key;
            key.reserve(end - runStart + st.language.size() + 4);
            key.push_back(static_cast<char>(curFace & 0xFF));
            key.push_back(static_cast<char>((curFace >> 8) & 0xFF));
            key.push_back(curRtl ? 'r' : 'l');
            key += st.language;
            // The zero byte marks where the language ends; without it, language "a" with text "bc"
            // and language "ab" with text "c" would share a key.
            key.push_back('\0');
            key.append(text.data() + runStart, end - runStart);
            auto hit = s.cacheShaping ? s.shaped.find(key) : s.shaped.end();
            if (hit == s.shaped.end()) {
                std::vector<FontState::ShapedGlyph> glyphs;
                if (face) {
                    hb_buffer_t* buf = s.buffer;
                    hb_buffer_clear_contents(buf);
                    // HarfBuzz gets the whole part with the run marked inside it, so it can see
                    // the neighbouring characters as context. Cluster values then count bytes from
                    // the start of the part, which is why runStart is subtracted when they are
                    // stored.
                    hb_buffer_add_utf8(buf, text.data(), static_cast<int>(text.size()), static_cast<unsigned>(runStart),
                                       static_cast<int>(end - runStart));
                    if (!st.language.empty())
                        hb_buffer_set_language(buf, hb_language_from_string(st.language.c_str(), static_cast<int>(st.language.size())));
                    hb_buffer_guess_segment_properties(buf);
                    // Set after the guess, which would otherwise settle the direction from the
                    // script. The run's own direction has to win.
                    hb_buffer_set_direction(buf, curRtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
                    hb_shape(face->hb, buf, nullptr, 0);
                    unsigned n = 0;
                    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
                    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
                    glyphs.reserve(n);
                    for (unsigned g = 0; g < n; ++g)
                        glyphs.push_back({info[g].codepoint, static_cast<std::uint32_t>(info[g].cluster - runStart), pos[g].x_advance, pos[g].x_offset, pos[g].y_offset});
                } else {
                    // No face at all: one empty glyph per character, so widths stay sensible.
                    for (std::size_t ci = runStart; ci < end;) {
                        std::uint32_t at = static_cast<std::uint32_t>(ci - runStart);
                        decodeAt(text, ci);
                        glyphs.push_back({0, at, 0, 0, 0});
                    }
                }
                // Keeps the cache bounded by emptying it whole. This comes before the insertion,
                // so the iterator used below refers to an entry that survives.
                if (s.shaped.size() > 8192) s.shaped.clear();
                // With caching off the map still holds the current run, because the loop below
                // reads its glyphs from there.
                if (!s.cacheShaping) s.shaped.clear();
                hit = s.shaped.emplace(std::move(key), std::move(glyphs)).first;
            }
            // Font units to design units: at size 24 with 1000 units per em, k is 0.024 and an
            // advance of 500 becomes 12 before letter spacing.
            float k = face ? st.size / face->upem : 0;
            std::size_t first = out.size();
            for (const FontState::ShapedGlyph& sg : hit->second) {
                // The cache is keyed by the run's text alone, so clusters are kept relative to the run.
                std::size_t ci = runStart + sg.cluster;
                // Takes the first character of the cluster to stand for the whole glyph: if a font
                // joins "fi" into one glyph, the item carries 'f'.
                char32_t cp = decodeAt(text, ci);
                Item it{};
                it.glyph = face ? sg.glyph : 0;
                it.face = curFace;
                // Without a face each character takes half an em, 12 at size 24.
                it.advance = face ? sg.xAdvance * k + st.letterSpacing : st.size * 0.5f;
                it.xOff = sg.xOffset * k;
                it.yOff = sg.yOffset * k;
                it.size = st.size;
                it.span = si;
                // Adds up to a byte offset in the span's text. For "d" in "ab\ncd" the part starts
                // at 3, the run at 0 and the cluster at 1, which gives 4.
                it.cluster = static_cast<std::uint32_t>(partOffsets[pi] + runStart + sg.cluster);
                it.cp = cp;
                it.rtl = curRtl;
                it.space = cp == ' ' || cp == 0x3000 || cp == '\t';
                it.breakBefore = breaksAnywhere(cp);
                it.ascent = (face ? face->ascent : 0.9f) * st.size;
                it.descent = (face ? face->descent : 0.25f) * st.size;
                out.push_back(it);
            }
            // HarfBuzz returns a right-to-left run in visual order. Turning it round restores
            // logical order, which line breaking relies on.
            if (curRtl) std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
        };
        while (i < text.size()) {
            std::size_t at = i;
            char32_t cp = decodeAt(text, i);
            int face;
            bool rtl;
            // A common character stays in the current run when the face has it, when it is
            // invisible, or when there is no face anyway. This keeps "one, two" in a single run
            // instead of splitting it at the comma.
            if (isCommon(cp) && curFace != -2 && (curFace < 0 || hasChar(curFace, cp) || isIgnorable(cp))) {
                face = curFace;
                // A number inside right-to-left text is a left-to-right run of its own; the
                // separators and spaces after it stay with it and read as neutral.
                rtl = curRtl && !isDigit(cp);
            } else {
                // A common character arrives here at the start of a part or when the current face
                // lacks it, and is then treated as Latin and left-to-right.
                Group g = isCommon(cp) ? Group::Latin : groupOf(cp, st.language);
                face = g == Group::Latin ? primary : groupFace(g, st.bold);
                // The group's face is only a first choice. If the fallback finds nothing either,
                // the face is kept and shaping yields glyph 0, which layoutText counts as missing.
                if (!hasChar(face, cp) && !isIgnorable(cp)) {
                    int fb = fallbackFace(cp, st.bold);
                    if (fb >= 0) face = fb;
                }
                rtl = isRtlGroup(g);
            }
            // Style is constant within a part, so only face and direction can end a run. A Hebrew
            // word followed by " 12" gives a right-to-left run with the word and the space, then a
            // left-to-right run from the 1. The first character also passes here, where flush
            // finds nothing to do.
            if (face != curFace || rtl != curRtl) {
                flush(at);
                runStart = at;
                curFace = face;
                curRtl = rtl;
            }
        }
        flush(text.size());
    }
}

}  // namespace

// Lays out paragraph after paragraph, with y carried on from one to the next. If the font
// libraries can't start, the result has no lines at all.
TextLayout layoutText(const std::vector<TextSpan>& spans, float maxWidth) {
    TextLayout out;
    if (!init()) return out;
    // Scratch storage kept per thread to reuse its memory between calls; items is cleared for each
    // paragraph and order for each line.
    static thread_local std::vector<Item> items;
    static thread_local std::vector<int> order;
    float y = 0;
    bool anyLine = false;
    // Split the spans into paragraphs at "\n".
    std::vector<std::pair<int, std::string_view>> parts;
    std::vector<std::size_t> offsets;
    // Lays out whatever parts and offsets hold and appends the lines to out. The caller clears
    // both lists afterwards.
    auto layoutParagraph = [&] {
        items.clear();
        shapeParagraph(spans, parts, offsets, items);
        // The paragraph's direction: its first strong character.
        bool paraRtl = false;
        // An inline image counts as such a character, since U+FFFC is not common; in front of the
        // text it makes the paragraph left-to-right.
        for (const Item& it : items)
            if (!isCommon(it.cp)) {
                paraRtl = it.rtl;
                break;
            }
        std::size_t start = 0;
        // Used only for a line without items. An empty paragraph has no part to ask and takes the
        // size of the first span.
        float defaultSize = parts.empty() ? (spans.empty() ? 24.0f : spans[0].style.size) : spans[parts[0].first].style.size;
        // The test comes last so that an empty paragraph still passes through once and produces
        // its blank line.
        do {
            // Greedy fill up to maxWidth, breaking after spaces or between breakable characters.
            std::size_t end = start;
            float w = 0;
            std::size_t lastBreak = std::string::npos;
            while (end < items.size()) {
                const Item& it = items[end];
                // The 0.01 absorbs rounding, so text measured at exactly maxWidth still fits.
                // Requiring end > start puts at least one item on each line; otherwise a glyph
                // wider than the box would loop forever. Spaces never overflow a line.
                if (maxWidth > 0 && w + it.advance > maxWidth + 0.01f && end > start && !it.space) {
                    if (it.breakBefore) lastBreak = end;
                    break;
                }
                w += it.advance;
                ++end;
                // The break falls after the space, which stays on the upper line: in "ab cd" the
                // space is item 2 and lastBreak becomes 3.
                if (it.space) lastBreak = end;
                else if (end < items.size() && (it.breakBefore || items[end].breakBefore) && !items[end].space) {
                    // between two breakable characters, or at the edge of one
                    lastBreak = end;
                }
            }
            // Goes back to the last allowed break. When the line has none, as in a word wider than
            // the box, end stays and the word is cut at the glyph that didn't fit.
            if (end < items.size() && lastBreak != std::string::npos && lastBreak > start) end = lastBreak;
            // Trailing spaces hang past the edge.
            std::size_t visEnd = end;
            while (visEnd > start && items[visEnd - 1].space) --visEnd;
            TextLine line;
            line.y = y;
            float asc = 0, desc = 0;
            for (std::size_t k = start; k < end; ++k) {
                asc = std::max(asc, items[k].ascent);
                desc = std::max(desc, items[k].descent);
            }
            // A blank line takes its height from the regular Latin face, so empty lines don't
            // collapse.
            if (start == end) {
                int f = groupFace(Group::Latin, false);
                asc = Fonts::ascent(f) * defaultSize;
                desc = Fonts::descent(f) * defaultSize;
            }
            line.baseline = asc;
            line.height = asc + desc;
            line.firstGlyph = static_cast<int>(out.glyphs.size());
            // Visual order: reverse the line for a right-to-left paragraph, then put back every
            // run that goes against it.
            order.clear();
            // Stops at visEnd: trailing spaces produce no glyph and add no width, so they don't
            // disturb alignment.
            for (std::size_t k = start; k < visEnd; ++k) order.push_back(static_cast<int>(k));
            if (paraRtl) std::reverse(order.begin(), order.end());
            // Example for a left-to-right paragraph with items a, b, space, X, Y, space, c, where
            // X and Y are Hebrew. The run against it starts at 3 and grows over the neutral space
            // to 6, is trimmed back to 5, and reversing 3 to 5 displays a, b, space, Y, X, space,
            // c.
            for (std::size_t a = 0; a < order.size();) {
                bool against = items[order[a]].rtl != paraRtl && !isNeutral(items[order[a]].cp);
                if (!against) {
                    ++a;
                    continue;
                }
                std::size_t b = a;
                while (b < order.size() && (items[order[b]].rtl != paraRtl || isNeutral(items[order[b]].cp))) ++b;
                // Neutral characters at the end of the run stay outside it.
                while (b > a + 1 && isNeutral(items[order[b - 1]].cp)) --b;
                // Right-to-left case: X, Y, space, 1, 2 was turned into 2, 1, space, Y, X above,
                // and reversing the digits here makes them read 12 again. The range has at least
                // one item, so the loop moves on.
                std::reverse(order.begin() + static_cast<std::ptrdiff_t>(a), order.begin() + static_cast<std::ptrdiff_t>(b));
                a = b;
            }
            float x = 0;
            for (int k : order) {
                const Item& it = items[k];
                // The picture's bottom edge lands on the baseline. It goes to out.images and adds
                // no glyph, so glyph counts leave it out.
                if (it.image >= 0) {
                    out.images.push_back({spans[it.image].imageUrl, {x, y + asc - spans[it.image].imageSize.y,
                                                                      spans[it.image].imageSize.x, spans[it.image].imageSize.y}});
                    x += it.advance;
                    continue;
                }
                PlacedGlyph g;
                g.glyph = it.glyph;
                g.face = static_cast<std::int16_t>(it.face);
                g.x = x + it.xOff;
                // HarfBuzz offsets point up while layout y grows downwards, hence the minus.
                g.y = y + asc - it.yOff;
                g.size = it.size;
                g.color = spans[it.span].style.color;
                g.bold = spans[it.span].style.bold;
                g.cluster = it.cluster;
                // Glyph 0 is a font's missing-glyph entry. It is still placed and keeps its
                // advance; the count covers every case, while the list stops at 8 codepoints.
                if (it.glyph == 0 && !isIgnorable(it.cp) && !it.space) {
                    ++out.missingGlyphs;
                    if (out.missingCodepoints.size() < 8) out.missingCodepoints.push_back(it.cp);
                }
                out.glyphs.push_back(g);
                x += it.advance;
            }
            line.width = x;
            line.glyphCount = static_cast<int>(out.glyphs.size()) - line.firstGlyph;
            out.lines.push_back(line);
            out.width = std::max(out.width, x);
            float lineSpacing = parts.empty() ? (spans.empty() ? 0 : spans[0].style.lineSpacing) : spans[parts[0].first].style.lineSpacing;
            y += line.height + lineSpacing;
            out.height = line.y + line.height;
            anyLine = true;
            // Spaces at a wrap are skipped so that the next line doesn't start indented, and if
            // only spaces remain no further line is made. Spaces that open a paragraph are kept,
            // as this runs only after a line has been placed.
            start = end;
            while (start < items.size() && items[start].space && start > 0) ++start;
        } while (start < items.size());
    };
    // A paragraph may run over several spans: the end of a span closes nothing, only a newline or
    // the end of the input does.
    for (std::size_t si = 0; si < spans.size(); ++si) {
        std::string_view t = spans[si].text;
        if (!spans[si].imageUrl.empty()) {
            parts.emplace_back(static_cast<int>(si), std::string_view{});
            offsets.push_back(0);
            continue;
        }
        std::size_t pos = 0;
        while (true) {
            std::size_t nl = t.find('\n', pos);
            std::string_view piece = t.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
            if (!piece.empty()) {
                parts.emplace_back(static_cast<int>(si), piece);
                offsets.push_back(pos);
            }
            if (nl == std::string_view::npos) break;
            // Called even when parts is empty, which is how "a\n\nb" gets its blank middle line.
            layoutParagraph();
            parts.clear();
            offsets.clear();
            pos = nl + 1;
        }
    }
    // A final newline adds no line of its own, so "a\n" has one line, but empty input still yields
    // one line with a height.
    if (!parts.empty() || !anyLine) layoutParagraph();
    return out;
}

// Wraps the text in a single span, so cluster offsets are byte offsets in utf8.
TextLayout layoutText(std::string_view utf8, const TextStyle& style, float maxWidth) {
    std::vector<TextSpan> spans(1);
    spans[0].text = std::string(utf8);
    spans[0].style = style;
    return layoutText(spans, maxWidth);
}

// Shifts each line by the room left in the box: a line of 120 in a box of 200 moves by 40 for
// centre and 80 for right. The shift comes from the stored width and not from current positions,
// so a second call moves the line again.
void alignLines(TextLayout& layout, int hAlign, float boxWidth) {
    if (hAlign == 0) return;
    for (TextLine& line : layout.lines) {
        float dx = (boxWidth - line.width) * (hAlign == 1 ? 0.5f : 1.0f);
        for (int i = 0; i < line.glyphCount; ++i) layout.glyphs[line.firstGlyph + i].x += dx;
        // Images carry no line number, so they are matched by lying within the line's top and
        // bottom, with 0.01 of tolerance for rounding.
        for (PlacedImage& im : layout.images)
            if (im.rect.y >= line.y - 0.01f && im.rect.bottom() <= line.y + line.height + 0.01f) im.rect.x += dx;
    }
}

// Returns the cached raster or makes it now; null is returned only for a bad face index. A glyph
// that can't be loaded or gets no atlas room is cached as well and not tried again until the map
// is cleared. The pointer must not be kept beyond that clearing.
const GlyphRaster* rasterGlyph(int face, std::uint32_t glyph, int pixelSize, int strokePixels) {
    FontState& s = fs();
    if (face < 0 || face >= static_cast<int>(s.faces.size())) return nullptr;
    // The limits also protect the key: 256 << 6 is 16384, below bit 16 where the glyph index
    // starts, and 32 fits in the 6 bits of the stroke.
    pixelSize = std::clamp(pixelSize, 1, 256);
    strokePixels = std::clamp(strokePixels, 0, 32);
    // Must come before the lookup, so that a region recorded under another atlas generation is not
    // returned.
    if (s.atlasGeneration != Atlas::instance().generation()) {
        s.glyphs.clear();
        s.atlasGeneration = Atlas::instance().generation();
    }
    // Face 2, glyph 5, size 32 and no stroke give 2 << 48 plus 327680 plus 2048.
    GlyphKey key{(static_cast<std::uint64_t>(face) << 48) | (static_cast<std::uint64_t>(glyph) << 16) |
                 (static_cast<std::uint64_t>(pixelSize) << 6) | static_cast<std::uint64_t>(strokePixels)};
    auto it = s.glyphs.find(key);
    if (it != s.glyphs.end()) return &it->second;
    Face& f = s.faces[face];
    GlyphRaster out;
    if (f.ftPixelSize != pixelSize) {
        FT_Set_Pixel_Sizes(f.ft, 0, static_cast<FT_UInt>(pixelSize));
        f.ftPixelSize = pixelSize;
    }
    if (FT_Load_Glyph(f.ft, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) == 0) {
        FT_Glyph g = nullptr;
        if (FT_Get_Glyph(f.ft->glyph, &g) == 0) {
            if (strokePixels > 0 && g->format == FT_GLYPH_FORMAT_OUTLINE) {
                // The stroker's radius is in 1/64 pixel, so 3 pixels become 192. The border call
                // takes the outside edge and replaces g with the stroked outline, freeing the old
                // one.
                FT_Stroker_Set(s.stroker, strokePixels * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
                FT_Glyph_StrokeBorder(&g, s.stroker, 0, 1);
            }
            // On success g is replaced by the bitmap glyph, on failure it stays as it was. Either
            // way the FT_Done_Glyph below frees what g holds.
            if (FT_Glyph_To_Bitmap(&g, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
                auto* bg = reinterpret_cast<FT_BitmapGlyph>(g);
                const FT_Bitmap& bm = bg->bitmap;
                out.left = bg->left;
                out.top = bg->top;
                // A space has a bitmap without pixels and takes no atlas room; its bearings are
                // recorded all the same.
                if (bm.width > 0 && bm.rows > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                    if (auto r = Atlas::instance().allocate(static_cast<int>(bm.width), static_cast<int>(bm.rows))) {
                        Atlas::instance().writeAlpha(*r, bm.buffer, bm.pitch);
                        out.region = *r;
                        out.empty = false;
                    }
                }
            }
            FT_Done_Glyph(g);
        }
    }
    return &s.glyphs.emplace(key, out).first->second;
}

}  // namespace eng::gui
