#pragma once
// UTC seconds and date helpers. Dates given as text ("yyyy-MM-dd") are UTC days.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace ThirdInnerSdk {

class InternalTimeUtil {
public:
    // Whole UTC seconds since 1970-01-01, refreshed at most once per second of real time.
    static std::uint32_t UtcSecond();
    static double SecondsSinceEpoch();
    static double ToEpochSeconds(std::time_t t) { return static_cast<double>(t); }
    static std::uint32_t ToUtcSecond(std::time_t t);
    // "yyyy-MM-dd" as a UTC day; 0 for an empty or malformed text.
    static std::uint32_t ToUtcSecond(std::string_view date);
    // The epoch (0) for an empty or malformed text.
    static std::time_t FromStrTimeDec(std::string_view date);
    static std::time_t FromEpochSeconds(double seconds) { return static_cast<std::time_t>(seconds); }
    static bool TodayInRange(std::time_t begin, std::time_t end);
    static bool TodayInRange(std::string_view begin, std::string_view end);

    // Tests: the wall clock and forgetting the cache.
    static void SetWallClock(std::time_t (*clock)());
    static void ResetCache();

private:
    static inline std::uint32_t _CacheUtcSecond = 0;
    static inline double _lastCheckSec = 0;
};

}  // namespace ThirdInnerSdk
