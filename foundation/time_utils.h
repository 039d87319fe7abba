#pragma once
// UTC seconds, calendar dates and the conversions between them. A DateTime is a plain calendar
// reading with no zone of its own; which zone it is read in is stated per function.
#include <compare>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct DateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    auto operator<=>(const DateTime&) const = default;
    // The same day at midnight.
    DateTime date() const { return {year, month, day, 0, 0, 0}; }
};

class TimeUtils {
public:
    static constexpr DateTime Epoch{1970, 1, 1, 0, 0, 0};

    // Whole seconds from Epoch to now (UTC).
    static double SecondsSinceEpoch();
    // Whole seconds from Epoch to the reading, taken as UTC.
    static double ToEpochSeconds(const DateTime& dt);
    // The current UTC second, recomputed at most once per second of real time.
    static std::uint32_t UtcSecond();
    static std::uint32_t FetchCurUtcInSecond() { return UtcSecond(); }
    // Epoch plus the seconds, read in the device's local time.
    static DateTime FromEpochSeconds(double seconds);
    static std::uint32_t ToUtcSecond(const DateTime& dt);
    static std::uint32_t ToUtcSecond(std::string_view text);
    // "yyyy-MM-dd"; Epoch for an empty text. A text of another form is logged and gives Epoch.
    static DateTime FromStrTimeDec(std::string_view text);
    // The device's local date and time now.
    static DateTime LocalNow();
    // True when begin is before today's date and today's date is before end.
    static bool TodayInRange(const DateTime& begin, const DateTime& end);
    // False when both texts are empty; else false when begin is after now, true when end is not
    // before now.
    static bool TodayInRange(std::string_view strBegin, std::string_view strEnd);

    // Replaces the source of "now" in UTC seconds (tests); an empty function restores the system
    // clock. Also clears the cache of UtcSecond.
    static void SetUtcClock(std::function<double()> clock);

private:
    static inline std::uint32_t _CacheUtcSecond = 0;
    static inline double _lastCheckSec = 0;
};
