#include "foundation/qel_int_extend.h"

namespace {

// whole.decimals with `places` decimals, trailing zero decimals and a bare point dropped. Plain
// integer arithmetic, so no float rounding can show a digit the truncation removed.
std::string fixedTrimmed(int scaled, int places, char unit) {
    int divisor = places == 1 ? 10 : 100;
    std::string out = std::to_string(scaled / divisor);
    int frac = scaled % divisor;
    if (frac != 0) {
        std::string digits = std::to_string(frac);
        if (places == 2 && frac < 10) digits = "0" + digits;
        while (!digits.empty() && digits.back() == '0') digits.pop_back();
        out += "." + digits;
    }
    out += unit;
    return out;
}

}  // namespace

std::string QelIntExtend::FormatToKMB(int number) {
    if (number <= 999) return std::to_string(number);
    if (number < 1000000) return fixedTrimmed(number / 100, 1, 'K');
    if (number < 1000000000) return fixedTrimmed(number / 10000, 2, 'M');
    return fixedTrimmed(number / 10000000, 2, 'B');
}
