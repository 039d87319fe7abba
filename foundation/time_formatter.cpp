/*
 * Splits a number of seconds into days, hours, minutes and seconds and puts them in place of brace
 * tokens. The trimming version cuts the format at each opening brace, drops leading pieces whose
 * unit is zero and hands each kept piece to the plain version, so both follow the same token
 * rules.
 */
#include "foundation/time_formatter.h"

#include <vector>

namespace {

// The search goes on behind the inserted value, so inserted text is not scanned again. The token
// must not be empty, as that would match at every position.
void replaceAll(std::string& s, std::string_view token, const std::string& value) {
    for (std::size_t pos = s.find(token); pos != std::string::npos; pos = s.find(token, pos + value.size()))
        s.replace(pos, token.size(), value);
}

std::string padded(std::uint32_t v) { return v < 10 ? "0" + std::to_string(v) : std::to_string(v); }

}  // namespace

std::string TimeFormatter::FormatSecond(std::uint32_t second, std::string_view formatter) {
    // Each unit is what is left after the larger ones: 93784 s gives 1 day, 2 hours, 3 minutes
    // (184 / 60) and 4 seconds.
    std::uint32_t d = second / DAY_SECOND;
    std::uint32_t h = (second % DAY_SECOND) / HOUR_SECOND;
    std::uint32_t m = (second % HOUR_SECOND) / MINUTE_SECOND;
    std::uint32_t s = second % MINUTE_SECOND;
    std::string out(formatter);
    // The closing brace is part of the token, so {d} does not match inside {dd} and the order of
    // these calls does not matter.
    replaceAll(out, "{d}", std::to_string(d));
    replaceAll(out, "{dd}", padded(d));
    replaceAll(out, "{h}", std::to_string(h));
    replaceAll(out, "{hh}", padded(h));
    replaceAll(out, "{m}", std::to_string(m));
    replaceAll(out, "{mm}", padded(m));
    replaceAll(out, "{s}", std::to_string(s));
    replaceAll(out, "{ss}", padded(s));
    return out;
}

std::string TimeFormatter::FormatSecondTrimBegin(std::uint32_t second, std::string_view formatter) {
    // "{hh}:{mm}:{ss}" is cut into an empty piece, "hh}:", "mm}:" and "ss}".
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        std::size_t brace = formatter.find('{', start);
        pieces.push_back(formatter.substr(start, brace == std::string_view::npos ? std::string_view::npos : brace - start));
        if (brace == std::string_view::npos) break;
        start = brace + 1;
    }
    std::string out;
    bool kept = false;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::string_view piece = pieces[i];
        if (piece.empty()) continue;
        char unit = piece.front();
        if (unit != 'd' && unit != 'h' && unit != 'm' && unit != 's') continue;
        bool last = i + 1 == pieces.size();
        // Only leading zeros go: 3605 s with "{hh}:{mm}:{ss}" gives "01:00:05". The last piece is
        // exempt, so 0 s gives "00" and not an empty string.
        if (!kept && !last) {
            bool zero = (unit == 'd' && second < static_cast<std::uint32_t>(DAY_SECOND)) ||
                        (unit == 'h' && second % DAY_SECOND < static_cast<std::uint32_t>(HOUR_SECOND)) ||
                        (unit == 'm' && second % HOUR_SECOND < static_cast<std::uint32_t>(MINUTE_SECOND)) ||
                        (unit == 's' && second % MINUTE_SECOND == 0);
            if (zero) continue;
        }
        kept = true;
        // Puts back the brace lost in the cut, so that the piece is a token again.
        out += FormatSecond(second, "{" + std::string(piece));
    }
    return out;
}
