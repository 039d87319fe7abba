/*
 * Checks how durations become text, how the current UTC second is cached, and how dates are parsed
 * and compared. The cache test replaces both clocks with local variables and moves them by hand,
 * so it needs no waiting; the real clocks must be restored before those variables go out of scope.
 */
#include <gtest/gtest.h>

#include "foundation/real_time.h"
#include "foundation/time_formatter.h"
#include "foundation/time_utils.h"
#include "platform/log/log.h"

TEST(TimeFormatter, TokensAndLeadingZeroUnits) {
    struct Case {
        std::uint32_t seconds;
        const char* format;
        const char* plain;
        const char* trimmed;
    };
    // Trimming drops leading units that are zero, together with their separators, up to the first
    // non-zero unit: 75 s loses its hours but keeps 01:15. The last unit stays even at zero, so 0
    // s gives "00". A doubled letter pads to two digits: 90000 s is one day and one hour, "1/01".
    const Case cases[] = {
        {86400 + 3600 + 60 + 1, "{d}d {hh}:{mm}:{ss}", "1d 01:01:01", "1d 01:01:01"},
        {75, "{hh}:{mm}:{ss}", "00:01:15", "01:15"},
        {0, "{mm}:{ss}", "00:00", "00"},
        {3600, "{h}h{m}m{s}s", "1h0m0s", "1h0m0s"},
        {59, "{dd}:{hh}:{mm}:{ss}", "00:00:00:59", "59"},
        {90000, "{d}/{hh}", "1/01", "1/01"},
        {5, "time {ss}", "time 05", "05"},  // text before the first token is not kept
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeFormatter::FormatSecond(c.seconds, c.format), c.plain) << c.format << " " << c.seconds;
        EXPECT_EQ(TimeFormatter::FormatSecondTrimBegin(c.seconds, c.format), c.trimmed) << c.format << " " << c.seconds;
    }
    EXPECT_EQ(TimeFormatter::FormatSecondTrimBegin(10, ""), "");
}

TEST(TimeUtils, UtcSecondIsCachedForASecondOfRealTime) {
    double real = 100.0;
    double utc = 1700000000.7;
    RealTime::SetClock([&] { return real; });
    TimeUtils::SetUtcClock([&] { return utc; });
    EXPECT_EQ(TimeUtils::UtcSecond(), 1700000000u);
    // UTC jumps by 5 s while the cache is fresh. At exactly 1.0 s of real time the old value still
    // stands; at 1.01 s the clock is read again and 1700000005.7 is cut to whole seconds.
    utc += 5;
    real += 1.0;  // not more than a second: the cache holds
    EXPECT_EQ(TimeUtils::FetchCurUtcInSecond(), 1700000000u);
    real += 0.01;
    EXPECT_EQ(TimeUtils::UtcSecond(), 1700000005u);
    RealTime::SetClock({});
    TimeUtils::SetUtcClock({});
}

TEST(TimeUtils, DatesFromTextAndEpochSeconds) {
    EXPECT_EQ(TimeUtils::ToUtcSecond("2024-03-01"), 1709251200u);
    // Noon, 30 minutes and 5 seconds are 45005 s on top of the midnight value above.
    EXPECT_EQ(TimeUtils::ToEpochSeconds(DateTime{2024, 3, 1, 12, 30, 5}), 1709296205.0);
    EXPECT_EQ(TimeUtils::FromStrTimeDec(""), TimeUtils::Epoch);
    eng::LogCapture cap;
    // In turn: a month and day without padding, a day that does not exist, no date at all, and
    // text after a valid date.
    for (const char* bad : {"2024-3-1", "2024-02-30", "yesterday", "2024-03-01T00"}) {
        cap.clear();
        EXPECT_EQ(TimeUtils::FromStrTimeDec(bad), TimeUtils::Epoch) << bad;
        EXPECT_TRUE(cap.contains("yyyy-MM-dd", eng::LogLevel::Error)) << bad;
    }
    EXPECT_FALSE(TimeUtils::TodayInRange("", ""));
    // These ranges are tested against the real current date, so the limits lie centuries apart to
    // keep the result stable.
    EXPECT_TRUE(TimeUtils::TodayInRange("2000-01-01", "2999-01-01"));
    EXPECT_FALSE(TimeUtils::TodayInRange("2999-01-01", "2999-12-31"));
    EXPECT_FALSE(TimeUtils::TodayInRange("2000-01-01", ""));  // an empty end reads as Epoch
    EXPECT_TRUE(TimeUtils::TodayInRange(DateTime{2000, 1, 1}, DateTime{2999, 1, 1}));
}
