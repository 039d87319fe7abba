#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/gui/text_layout.h"
#include "platform/gui/ubb_parser.h"

using namespace eng;
using namespace eng::gui;

namespace {
std::string decode(std::string s) {
    auto rep = [&](const std::string& a, const std::string& b) {
        for (std::size_t p; (p = s.find(a)) != std::string::npos;) s.replace(p, a.size(), b);
    };
    rep("&lt;", "<");
    rep("&gt;", ">");
    rep("&quot;", "\"");
    rep("&apos;", "'");
    rep("&amp;", "&");
    return s;
}

// Every shown text of a language file: element contents and the "original" attributes.
std::vector<std::string> textsOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string xml = ss.str();
    std::vector<std::string> out;
    static const std::regex element(R"(<(text|string)\b([^>]*)>([\s\S]*?)</\1>)");
    static const std::regex original(R"re(original="([^"]*)")re");
    for (std::sregex_iterator it(xml.begin(), xml.end(), element), end; it != end; ++it) {
        out.push_back(decode((*it)[3].str()));
        std::smatch m;
        std::string attrs = (*it)[2].str();
        if (std::regex_search(attrs, m, original)) out.push_back(decode(m[1].str()));
    }
    return out;
}

std::string languageOf(const std::filesystem::path& file) {
    std::string n = file.filename().string();
    return n.substr(0, n.rfind('_'));
}
}  // namespace

TEST(GuiText, FontsAreFound) {
    ASSERT_TRUE(Fonts::available());
    EXPECT_NE(Fonts::describeFace(0).find("Noto"), std::string::npos) << Fonts::describeFace(0);
}

TEST(GuiText, EveryShippedLanguageShapesWithoutMissingGlyphs) {
    ASSERT_TRUE(Fonts::available());
    int files = 0, texts = 0;
    for (auto& entry : std::filesystem::directory_iterator(std::string(MART_ASSETS) + "/Langue")) {
        if (entry.path().extension() != ".txt") continue;
        ++files;
        TextStyle style;
        style.language = languageOf(entry.path());
        for (bool bold : {false, true}) {
            style.bold = bold;
            for (const std::string& t : textsOf(entry.path())) {
                ++texts;
                TextLayout l = layoutText(t, style, 300);
                std::string cps;
                for (char32_t c : l.missingCodepoints) cps += " U+" + std::to_string(static_cast<unsigned>(c));
                EXPECT_EQ(l.missingGlyphs, 0) << entry.path().filename() << ": \"" << t << "\" misses" << cps;
            }
        }
    }
    EXPECT_GT(files, 0);
    EXPECT_GT(texts, 0);
}

TEST(GuiText, ScriptsFallBackToTheirOwnFaces) {
    TextStyle s;
    struct Case {
        const char* text;
        const char* family;
    } cases[] = {{"Hello", "Noto Sans"}, {"مرحبا", "Arabic"}, {"नमस्ते", "Devanagari"}, {"สวัสดี", "Thai"},
                 {"你好", "CJK"}, {"こんにちは", "CJK"}, {"안녕", "CJK"}, {"Привет", "Noto Sans"}, {"Γειά", "Noto Sans"}};
    for (auto& c : cases) {
        TextLayout l = layoutText(c.text, s, 0);
        ASSERT_FALSE(l.glyphs.empty()) << c.text;
        EXPECT_EQ(l.missingGlyphs, 0) << c.text;
        EXPECT_NE(Fonts::describeFace(l.glyphs[0].face).find(c.family), std::string::npos)
            << c.text << " -> " << Fonts::describeFace(l.glyphs[0].face);
    }
}

TEST(GuiText, WrapsAtSpacesAndBetweenCjkCharacters) {
    TextStyle s;
    s.size = 20;
    TextLayout one = layoutText("one two three four five six", s, 0);
    ASSERT_EQ(one.lines.size(), 1u);
    TextLayout wrapped = layoutText("one two three four five six", s, one.width * 0.5f);
    EXPECT_GE(wrapped.lines.size(), 2u);
    for (auto& line : wrapped.lines) EXPECT_LE(line.width, one.width * 0.5f + 0.5f);
    TextLayout cjk = layoutText("这是一个很长的中文句子没有空格", s, 100);
    EXPECT_GE(cjk.lines.size(), 2u);
    for (auto& line : cjk.lines) EXPECT_LE(line.width, 100.5f);
    TextLayout breaks = layoutText("a\nb\n\nc", s, 0);
    EXPECT_EQ(breaks.lines.size(), 4u);
}

// A run shaped once is reused wherever the same words appear again, at any offset of any text.
TEST(GuiText, ARunReusedFromTheShapingCacheKeepsItsOwnTextsOffsets) {
    TextStyle s;
    s.size = 20;
    const std::string late = "Level eight: 日本", early = "日本";
    TextLayout a = layoutText(late, s, 0);
    TextLayout b = layoutText(early, s, 0);
    TextLayout c = layoutText(late, s, 0);
    ASSERT_FALSE(b.glyphs.empty());
    for (const PlacedGlyph& g : b.glyphs) EXPECT_LT(g.cluster, early.size());
    ASSERT_EQ(a.glyphs.size(), c.glyphs.size());
    for (std::size_t i = 0; i < a.glyphs.size(); ++i) EXPECT_EQ(a.glyphs[i].cluster, c.glyphs[i].cluster);
    EXPECT_EQ(c.glyphs.back().cluster, late.size() - 3);
}

TEST(GuiText, RightToLeftTextRunsFromTheRight) {
    TextStyle s;
    TextLayout l = layoutText("مرحبا بكم", s, 0);
    ASSERT_GE(l.glyphs.size(), 2u);
    // The first character in reading order is drawn rightmost.
    const PlacedGlyph* first = nullptr;
    for (auto& g : l.glyphs)
        if (g.cluster == 0) first = &g;
    ASSERT_NE(first, nullptr);
    for (auto& g : l.glyphs) EXPECT_LE(g.x, first->x + 0.01f);
}

TEST(GuiUbb, BreakTagFromAGameHandler) {
    UbbParser p;
    p.addHandler("br", [](std::string_view tag, bool end, std::string_view) {
        return end ? std::string() : "<" + std::string(tag) + ">";
    });
    EXPECT_EQ(p.parse("a[br]b"), "a<br>b");
    EXPECT_EQ(p.parse("[color=#FF0000]x[/color]"), "<font color=\"#FF0000\">x</font>");
    EXPECT_EQ(p.parse("[unknown]x"), "[unknown]x");
    EXPECT_EQ(p.parse("1 < 2"), "1 &lt; 2");
    EXPECT_EQ(p.parse("[img]ui://abc[/img]"), "<img src=\"ui://abc\"/>");
    EXPECT_EQ(p.parse("unclosed [b"), "unclosed [b");
}

TEST(GuiText, NumbersInsideRightToLeftTextReadLeftToRight) {
    TextStyle s;
    std::string text = "المتجر 123";
    TextLayout l = layoutText(text, s, 0);
    std::size_t at = text.find("123");
    float x1 = -1, x2 = -1, x3 = -1, firstArabic = -1;
    for (auto& g : l.glyphs) {
        if (g.cluster == at) x1 = g.x;
        if (g.cluster == at + 1) x2 = g.x;
        if (g.cluster == at + 2) x3 = g.x;
        if (g.cluster == 0) firstArabic = g.x;
    }
    EXPECT_LT(x1, x2);
    EXPECT_LT(x2, x3);
    EXPECT_GT(firstArabic, x3) << "the number is the last thing read, so it sits leftmost";
}
