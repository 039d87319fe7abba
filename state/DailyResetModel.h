#pragma once
// The daily login record: how many calendar days the install has been played on and the per-day
// counters, renewed at the first start of each new local day.
#include <cstdint>
#include <optional>

#include "foundation/singleton_base.h"
#include "platform/json/json_record.h"

struct DailyData {
    int LoginDay = 1;                // 1 on the first start, raised by the days passed at each new day
    std::uint32_t LastLoginUtc = 0;  // UTC seconds of the last start on a new day
    int JoinGameCnt = 0;             // per day, back to 0 on a new day
    int HasSign = 0;                 // per day, back to 0 on a new day

    // The saved record, or none when "daily_reset" is missing, empty or unreadable.
    static std::optional<DailyData> FetchCache();
    static void Save(const DailyData& data);
    // Moves the record on by `deltaDays` days to now.
    void Reset(int deltaDays);
};
MART_RECORD(DailyData, LoginDay, LastLoginUtc, JoinGameCnt, HasSign)

class DailyResetModel : public SingletonBase<DailyResetModel> {
    friend class SingletonBase<DailyResetModel>;

public:
    // Once at boot: makes the first record, or renews the saved one on a new local day.
    void Login();
    const std::optional<DailyData>& dataCache() const { return _dataCache; }

    // Whole days from the local date of `fromUtc` to the local date of `toUtc` (negative when the
    // clock moved back).
    static int LocalDaysBetween(double fromUtc, double toUtc);

private:
    DailyResetModel() = default;
    std::optional<DailyData> _dataCache;
};
