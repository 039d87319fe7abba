/*
 * Answers the current UTC second and turns "yyyy-MM-dd" text into UTC seconds, reading the wall
 * clock through one replaceable function pointer. UtcSecond keeps its last answer and uses real
 * time since startup to decide when to read the clock again, while the other clock queries read it
 * on each call. SetWallClock leaves the kept second alone, so ResetCache has to follow if
 * UtcSecond is to see the new clock at once.
 */
#include "services/InternalTimeUtil.h"

#include <charconv>
#include <chrono>
#include <optional>

#include "foundation/real_time.h"

namespace ThirdInnerSdk {

namespace {
std::time_t systemNow() { return std::time(nullptr); }
std::time_t (*gWallClock)() = &systemNow;

bool parseInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // The number must fill the whole text: "1x" stops at the x and is refused.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// A proleptic Gregorian day as UTC seconds, without the local time zone.
std::optional<std::time_t> parseDay(std::string_view date) {
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
    int y, m, d;
    if (!parseInt(date.substr(0, 4), y) || !parseInt(date.substr(5, 2), m) || !parseInt(date.substr(8, 2), d))
        return std::nullopt;
    // Done before the casts below, because from_chars accepts a minus sign and a negative value
    // would become a huge unsigned one.
    if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    using namespace std::chrono;
    year_month_day ymd{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
    // Refuses days the month lacks: 2023-02-29 passes the range check above and fails here.
    if (!ymd.ok()) return std::nullopt;
    // Days since the epoch times the seconds of a day: 1970-01-02 gives 1 * 86400.
    return static_cast<std::time_t>(sys_days{ymd}.time_since_epoch().count()) * 86400;
}
}  // namespace

std::uint32_t InternalTimeUtil::UtcSecond() {
    double real = RealTime::SinceStartup();
    // Zero stands for "nothing kept yet", so a clock at or before the epoch is read again on each
    // call.
    if (_CacheUtcSecond == 0 || real - _lastCheckSec > 1.0) {
        _CacheUtcSecond = ToUtcSecond(gWallClock());
        _lastCheckSec = real;
    }
    return _CacheUtcSecond;
}

double InternalTimeUtil::SecondsSinceEpoch() { return static_cast<double>(gWallClock()); }

std::uint32_t InternalTimeUtil::ToUtcSecond(std::time_t t) { return t <= 0 ? 0u : static_cast<std::uint32_t>(t); }

std::uint32_t InternalTimeUtil::ToUtcSecond(std::string_view date) {
    auto t = parseDay(date);
    return t ? ToUtcSecond(*t) : 0u;
}

std::time_t InternalTimeUtil::FromStrTimeDec(std::string_view date) {
    auto t = parseDay(date);
    return t ? *t : 0;
}

bool InternalTimeUtil::TodayInRange(std::time_t begin, std::time_t end) {
    std::time_t now = gWallClock();
    return now > begin && now < end;
}

bool InternalTimeUtil::TodayInRange(std::string_view begin, std::string_view end) {
    // With only begin empty, it counts as the epoch and leaves the start open.
    if (begin.empty() && end.empty()) return false;
    std::time_t now = gWallClock();
    return FromStrTimeDec(begin) <= now && FromStrTimeDec(end) >= now;
}

void InternalTimeUtil::SetWallClock(std::time_t (*clock)()) { gWallClock = clock ? clock : &systemNow; }

void InternalTimeUtil::ResetCache() {
    _CacheUtcSecond = 0;
    _lastCheckSec = 0;
}

}  // namespace ThirdInnerSdk
