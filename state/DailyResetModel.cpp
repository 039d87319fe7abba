/*
 * Rolls the saved login record forward when a new calendar day has begun. Login fetches the
 * record, compares the date of its last renewal with today's, and saves it again just when it was
 * created or moved on, leaving the result in the cache.
 */
#include "state/DailyResetModel.h"

#include <chrono>

#include "foundation/prefs_json_util.h"
#include "foundation/time_utils.h"
#include "state/PrefsDef.h"

namespace {
std::chrono::sys_days localDay(double utcSeconds) {
    DateTime d = TimeUtils::FromEpochSeconds(utcSeconds);
    using namespace std::chrono;
    return sys_days{year{d.year} / month{static_cast<unsigned>(d.month)} / day{static_cast<unsigned>(d.day)}};
}
}  // namespace

std::optional<DailyData> DailyData::FetchCache() { return PrefsJsonUtil::GetObject<DailyData>(PrefsDef::DAILY_RESET); }

void DailyData::Save(const DailyData& data) { PrefsJsonUtil::SetObject(PrefsDef::DAILY_RESET, data); }

void DailyData::Reset(int deltaDays) {
    LoginDay += deltaDays;
    LastLoginUtc = TimeUtils::UtcSecond();
    JoinGameCnt = 0;
    HasSign = 0;
}

// The difference is between dates, not elapsed time: 23:59 to 00:01 the next day gives 1, while
// 00:01 to 23:59 of one day gives 0.
int DailyResetModel::LocalDaysBetween(double fromUtc, double toUtc) {
    return static_cast<int>((localDay(toUtc) - localDay(fromUtc)).count());
}

void DailyResetModel::Login() {
    _dataCache = DailyData::FetchCache();
    if (_dataCache) {
        const int days = LocalDaysBetween(_dataCache->LastLoginUtc, TimeUtils::SecondsSinceEpoch());
        // A clock set back gives a negative count and leaves the record untouched.
        if (days > 0) {
            _dataCache->Reset(days);
            DailyData::Save(*_dataCache);
        }
        return;
    }
    _dataCache = DailyData{};
    _dataCache->Reset(0);
    DailyData::Save(*_dataCache);
}
