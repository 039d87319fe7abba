/*
 * Turns hex colour text into float channels and leaves the output untouched when the text is
 * malformed.
 */
#include "platform/gui/geometry.h"

#include <string_view>

namespace eng::gui {

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool parseColor(std::string_view text, Color& out) {
    if (text.empty() || text[0] != '#') return false;
    text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return false;
    unsigned v[4] = {255, 0, 0, 0};
    // The slots run A, R, G, B; six digits start at R and keep the preset alpha, so "#FF8000"
    // gives 255, 255, 128, 0.
    unsigned* dst = text.size() == 8 ? v : v + 1;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        *dst++ = static_cast<unsigned>(hi * 16 + lo);
    }
    out = {v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f, v[0] / 255.0f};
    return true;
}

}  // namespace eng::gui
