#pragma once
// UTF-8 checks for typed text: what a keyboard, an input method or a script hands a text field.
#include <cstddef>
#include <string>
#include <string_view>

namespace eng::utf8 {

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing past
// U+10FFFF, no sequence cut short.
bool valid(std::string_view text);
// The text with each malformed byte sequence replaced by U+FFFD; `replaced` tells whether any was.
std::string repaired(std::string_view text, bool* replaced = nullptr);
// Code points in well-formed text.
std::size_t length(std::string_view text);
// Bytes of the first `count` code points of well-formed text (all of it when shorter).
std::size_t prefixBytes(std::string_view text, std::size_t count);
// Where the last code point of well-formed text starts (0 for empty text).
std::size_t lastStart(std::string_view text);

}  // namespace eng::utf8
