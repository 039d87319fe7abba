/*
 * Turns a UTC clock into epoch seconds, calendar fields and date-range checks. The clock is the
 * installed function or, without one, the system clock. Calendar fields are read as UTC on the way
 * to epoch seconds but filled in local time on the way back, so the two conversions are not
 * inverses outside UTC. UtcSecond keeps a cached value whose age is measured with RealTime, not
 * with the UTC clock itself.
 */
#include "foundation/time_utils.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "foundation/real_time.h"
#include "platform/log/log.h"

namespace {

std::function<double()>& utcClock() {
    static std::function<double()> clock;
    return clock;
}

double nowUtcSeconds() {
    if (auto& c = utcClock()) return c();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

DateTime fromTm(const std::tm& t) {
    // std::tm counts years from 1900 and months from 0.
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

std::uint32_t toUint32Seconds(double s) {
    // Negated so that NaN, which fails every comparison, also gives 0. Both limits are needed
    // because casting a double outside the target range is undefined.
    if (!(s >= 0)) return 0;
    if (s > 4294967295.0) return 4294967295u;
    return static_cast<std::uint32_t>(s);
}

bool allDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return !s.empty();
}

// Expects digits only, as allDigits has checked; callers pass at most four, so the int cannot
// overflow.
int toInt(std::string_view s) {
    int v = 0;
    for (char c : s) v = v * 10 + (c - '0');
    return v;
}

}  // namespace

double TimeUtils::SecondsSinceEpoch() { return std::floor(nowUtcSeconds()); }

// The month must be 1 to 12, or the calendar conversion is unspecified. The time of day is added
// as plain arithmetic: 1970-01-02 01:00:00 gives 86400 + 3600 = 90000.
double TimeUtils::ToEpochSeconds(const DateTime& dt) {
    using namespace std::chrono;
    sys_days days{year{dt.year} / month{static_cast<unsigned>(dt.month)} / day{static_cast<unsigned>(dt.day)}};
    double s = static_cast<double>(days.time_since_epoch().count()) * 86400.0 + dt.hour * 3600.0 + dt.minute * 60.0 +
               dt.second;
    return std::floor(s);
}

std::uint32_t TimeUtils::UtcSecond() {
    double real = RealTime::SinceStartup();
    // Reads the clock again only after more than a second of real time, so the result can lag by
    // about that much. 0 marks an empty cache.
    if (_CacheUtcSecond == 0 || real - _lastCheckSec > 1.0) {
        _CacheUtcSecond = toUint32Seconds(SecondsSinceEpoch());
        _lastCheckSec = real;
    }
    return _CacheUtcSecond;
}

DateTime TimeUtils::FromEpochSeconds(double seconds) {
    // Floor and not a bare cast, which would round towards zero: -0.5 must become -1, the second
    // it lies in.
    std::time_t t = static_cast<std::time_t>(std::floor(seconds));
    std::tm local{};
    if (!localtime_r(&t, &local)) return Epoch;
    return fromTm(local);
}

std::uint32_t TimeUtils::ToUtcSecond(const DateTime& dt) { return toUint32Seconds(ToEpochSeconds(dt)); }

std::uint32_t TimeUtils::ToUtcSecond(std::string_view text) { return ToUtcSecond(FromStrTimeDec(text)); }

DateTime TimeUtils::FromStrTimeDec(std::string_view text) {
    if (text.empty()) return Epoch;
    // The length is tested first, so the fixed positions that follow lie inside the text.
    if (text.size() == 10 && text[4] == '-' && text[7] == '-' && allDigits(text.substr(0, 4)) &&
        allDigits(text.substr(5, 2)) && allDigits(text.substr(8, 2))) {
        using namespace std::chrono;
        DateTime dt{toInt(text.substr(0, 4)), toInt(text.substr(5, 2)), toInt(text.substr(8, 2)), 0, 0, 0};
        year_month_day ymd{year{dt.year}, month{static_cast<unsigned>(dt.month)}, day{static_cast<unsigned>(dt.day)}};
        // The shape alone is not enough: 2024-02-30 passes the tests above but is no calendar day,
        // so it is logged and gives Epoch.
        if (ymd.ok()) return dt;
    }
    eng::Log::error("@TimeUtils not a date of the form yyyy-MM-dd: \"" + std::string(text) + "\"");
    return Epoch;
}

DateTime TimeUtils::LocalNow() { return FromEpochSeconds(nowUtcSeconds()); }

// Both ends are excluded: a range that begins or ends today does not contain today.
bool TimeUtils::TodayInRange(const DateTime& begin, const DateTime& end) {
    DateTime today = LocalNow().date();
    return begin < today && today < end;
}

// Unlike the overload above, this compares the current local moment and includes both ends. A date
// stands for its midnight, so an end of 2024-05-10 still holds at 00:00:00 that day but not one
// second later.
bool TimeUtils::TodayInRange(std::string_view strBegin, std::string_view strEnd) {
    if (strBegin.empty() && strEnd.empty()) return false;
    DateTime begin = FromStrTimeDec(strBegin);
    DateTime end = FromStrTimeDec(strEnd);
    DateTime now = LocalNow();
    if (begin > now) return false;
    return !(end < now);
}

void TimeUtils::SetUtcClock(std::function<double()> clock) {
    utcClock() = std::move(clock);
    // Without this, UtcSecond could go on giving the old clock's value until the cache runs out.
    _CacheUtcSecond = 0;
    _lastCheckSec = 0;
}
