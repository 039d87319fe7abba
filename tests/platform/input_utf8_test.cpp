// Typed text's UTF-8 checks: what counts as well-formed, how broken text is repaired, and the
// character arithmetic text fields cut and erase by.
#include <gtest/gtest.h>

#include <string>

#include "platform/input/utf8.h"

using namespace eng;

TEST(Utf8, OnlyWellFormedSequencesPassAndBrokenOnesBecomeOneReplacementEach) {
    // U+FFFD, the replacement character, in its three UTF-8 bytes.
    const std::string R = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        // The stray continuation literal is split before b because b is a hex digit and would be
        // taken into the escape.
        std::string text;
        bool valid;
        // A broken sequence gives one mark however many bytes it has, and text after it survives:
        // E2 82 z becomes one mark and z. FE and FF are separate errors, so they give two.
        std::string repaired;
    } cases[] = {
        {"plain and multi-byte", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"stray continuation", "a\x80" "b", false, "a" + R + "b"},
        {"overlong two bytes", "\xC0\xAF", false, R},
        {"overlong three bytes", "\xE0\x80\xAF", false, R},
        {"surrogate", "\xED\xA0\x80", false, R},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false, R},
        {"cut short at the end", "5\xE2\x82", false, "5" + R},
        {"cut short by plain text", "\xE2\x82" "z", false, R + "z"},
        {"bytes never used", "\xFE\xFF", false, R + R},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8::valid(c.text), c.valid);
        bool replaced = false;
        EXPECT_EQ(utf8::repaired(c.text, &replaced), c.repaired);
        EXPECT_EQ(replaced, !c.valid);
        EXPECT_TRUE(utf8::valid(utf8::repaired(c.text)));
    }
    // The characters take 1, 2 and 3 bytes. Two of them end at byte 3, where the last one starts;
    // asking for 9 gives all 6 bytes.
    const std::string mixed = "5\xC3\xA9\xE2\x82\xAC";  // 5, e acute, euro
    EXPECT_EQ(utf8::length(mixed), 3u);
    EXPECT_EQ(utf8::prefixBytes(mixed, 2), 3u);
    EXPECT_EQ(utf8::prefixBytes(mixed, 9), mixed.size());
    EXPECT_EQ(utf8::lastStart(mixed), 3u);
    EXPECT_EQ(utf8::lastStart(""), 0u);
}
