#pragma once
// The money label: below 1,000 the plain number, else truncated (never rounded up) to one decimal
// of thousands or two decimals of millions or billions, trailing zero decimals left out.
#include <string>

class QelIntExtend {
public:
    // 1,099 gives "1K", 12,345 "12.3K", 999,999,999 "999.99M", 2,147,483,647 "2.14B"; negatives plain.
    static std::string FormatToKMB(int number);
};
