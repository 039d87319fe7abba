/*
 * Upper-cases the first byte of a text and copies the rest.
 */
#include "foundation/qel_string_extend.h"

#include <cctype>

std::string QelStringExtend::ToUpper1st(std::string_view text) {
    std::string out(text);
    // toupper is undefined for negative char values, hence the unsigned cast.
    if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}
