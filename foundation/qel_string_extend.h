#pragma once
#include <string>
#include <string_view>

struct QelStringExtend {
    // The first character upper-cased, the rest unchanged; empty for empty.
    static std::string ToUpper1st(std::string_view text);
};

struct StringUtil {
    static std::string ToUpper1st(std::string_view text) { return QelStringExtend::ToUpper1st(text); }
};
