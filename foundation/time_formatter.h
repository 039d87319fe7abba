#pragma once
// Durations as text. Tokens: {d} {dd} days, {h} {hh} hours of the day, {m} {mm} minutes of the hour,
// {s} {ss} seconds of the minute; a doubled letter pads to two digits.
#include <cstdint>
#include <string>
#include <string_view>

class TimeFormatter {
public:
    static constexpr int DAY_HOUR = 24;
    static constexpr int DAY_MINUTE = 1440;
    static constexpr int DAY_SECOND = 86400;
    static constexpr int HOUR_MINUTE = 60;
    static constexpr int HOUR_SECOND = 3600;
    static constexpr int MINUTE_SECOND = 60;

    // 90061 s with "{d}d {hh}:{mm}:{ss}" gives "1d 01:01:01".
    static std::string FormatSecond(std::uint32_t second, std::string_view formatter);
    // Leaves out the leading units that are zero: 75 s with "{hh}:{mm}:{ss}" gives "01:15". Text before
    // the first token is not kept.
    static std::string FormatSecondTrimBegin(std::uint32_t second, std::string_view formatter);
};
