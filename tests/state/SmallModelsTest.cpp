// The daily record, the runner model, the app model and the play-time counter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "StateFixture.h"
#include "foundation/prefs_json_util.h"
#include "platform/log/log.h"
#include "state/DailyResetModel.h"
#include "state/GameCounter.h"
#include "state/PrefsDef.h"

using eng::LogCapture;

namespace {

// Local time five hours behind UTC, no daylight saving, for the length of a test.
class FixedZone {
public:
    // The old value is copied into a string before setenv, which may invalidate the pointer getenv
    // returned. In a POSIX zone string the number counts hours west of UTC, so EST5 is UTC - 5,
    // and with no summer name after it there is no clock change.
    FixedZone() {
        const char* tz = std::getenv("TZ");
        if (tz) old_ = tz;
        setenv("TZ", "EST5", 1);
        tzset();
    }
    // Puts back the earlier zone, or removes the variable if there was none; an optional tells
    // "unset" from "set to an empty string".
    ~FixedZone() {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        // The C library keeps its own copy of the zone, so it has to read the variable again after
        // the change.
        tzset();
    }

private:
    std::optional<std::string> old_;
};

// 2024-03-10 00:00:00 UTC.
constexpr double kDay0 = 1710028800.0;
constexpr double kHour = 3600.0;

// Drives the daily record with a chosen UTC time. zone_ is a member, so the fixed zone is in force
// before SetUp and until after TearDown.
class DailyRecord : public StateTest {
protected:
    // The time is captured by value because the clock stays installed after this function returns.
    void loginAt(double utc) {
        TimeUtils::SetUtcClock([utc] { return utc; });
        DailyResetModel::inst().Login();
    }
    // A missing or unreadable record comes back with -1 values, so it can't be mistaken for a new
    // one whose counters are 0.
    DailyData saved() { return DailyData::FetchCache().value_or(DailyData{-1, 0, -1, -1}); }
    FixedZone zone_;
};

TEST_F(DailyRecord, FirstStartMakesTheRecord) {
    loginAt(kDay0 + 15 * kHour);
    DailyData d = saved();
    EXPECT_EQ(d.LoginDay, 1);
    EXPECT_EQ(d.LastLoginUtc, static_cast<std::uint32_t>(kDay0 + 15 * kHour));
    EXPECT_EQ(d.JoinGameCnt, 0);
    EXPECT_EQ(d.HasSign, 0);
}

TEST_F(DailyRecord, NewDayIsDecidedByTheLocalCalendarDate) {
    struct Case {
        const char* what;
        double first, second;
        int days;
    };
    // Local time is UTC - 5 h.
    const Case cases[] = {
        {"2 h apart across local midnight", kDay0 + 4 * kHour, kDay0 + 6 * kHour, 1},
        {"across UTC midnight, same local day", kDay0 - 1 * kHour, kDay0 + 3 * kHour, 0},
        {"same local day, hours apart", kDay0 + 6 * kHour, kDay0 + 27 * kHour, 0},
        {"three calendar days later", kDay0 + 20 * kHour, kDay0 + 3 * 24 * kHour + 6 * kHour, 3},
        {"clock moved back a day", kDay0 + 30 * kHour, kDay0 + 6 * kHour, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs an empty store, so that its first login creates a record with LoginDay 1.
        prefs().openMemory();
        loginAt(c.first);
        DailyData first = saved();
        // Nonzero marks make the reset visible: a new day has to clear both, and the same day has
        // to keep them.
        first.JoinGameCnt = 4;
        first.HasSign = 1;
        DailyData::Save(first);
        const std::string before = prefs().getString(PrefsDef::DAILY_RESET);

        loginAt(c.second);
        DailyData d = saved();
        if (c.days == 0) {
            EXPECT_EQ(prefs().getString(PrefsDef::DAILY_RESET), before);  // nothing written
        } else {
            EXPECT_EQ(d.LoginDay, 1 + c.days);
            EXPECT_EQ(d.LastLoginUtc, static_cast<std::uint32_t>(c.second));
            EXPECT_EQ(d.JoinGameCnt, 0);
            EXPECT_EQ(d.HasSign, 0);
        }
        // The copy held by the model must agree with the stored record on both paths, written or
        // not.
        EXPECT_EQ(DailyResetModel::inst().dataCache()->LoginDay, d.LoginDay);
    }
}

TEST_F(DailyRecord, UnreadableRecordStartsANewOne) {
    // Cut-off JSON stands for a damaged save: it has to be logged and replaced by a first-day
    // record.
    prefs().setString(PrefsDef::DAILY_RESET, "{\"LoginDay\":");
    LogCapture log;
    loginAt(kDay0);
    EXPECT_TRUE(log.contains(PrefsDef::DAILY_RESET));
    EXPECT_EQ(saved().LoginDay, 1);
}

class RunnerModel : public StateTest {};

TEST_F(RunnerModel, LoadCases) {
    struct Case {
        std::optional<int> mapId, showMapId;
        int cur, show;
    };
    // Without a shown map the current one is used (7 gives 7 and 7). A shown map ahead of the
    // current one is kept (3 and 12), and one behind it is raised to it (2 becomes 5).
    for (Case c : {Case{{}, {}, 1, 1}, Case{7, {}, 7, 7}, Case{3, 12, 3, 12}, Case{5, 2, 5, 5}}) {
        prefs().openMemory();
        if (c.mapId) prefs().setInt(PrefsDef::CUR_MAP_ID, *c.mapId);
        if (c.showMapId) prefs().setInt(PrefsDef::SHOW_MAP_ID, *c.showMapId);
        ParkourModel::inst().LoadData();
        EXPECT_EQ(ParkourModel::inst().curMapId(), c.cur);
        EXPECT_EQ(ParkourModel::inst().showMapId(), c.show);
        EXPECT_EQ(ParkourModel::inst().cycleCnt(), 0);
    }
    // The setters write to the store at once, without a separate save call.
    ParkourModel::inst().setShowMapId(9);
    ParkourModel::inst().setCycleCnt(2);
    EXPECT_EQ(prefs().getInt(PrefsDef::SHOW_MAP_ID), 9);
    EXPECT_EQ(prefs().getInt(PrefsDef::MAP_CYCLE_CNT), 2);
}

TEST_F(StateTest, AppModelDefaultsAndUnknownMode) {
    // SetUp has loaded the model from an empty store, so these two lines check the defaults.
    EXPECT_EQ(CommonModel::inst().gameMode(), GameMode::PARKOUR);
    EXPECT_TRUE(CommonModel::inst().openVibrate());
    // 9 is not a known mode: the load falls back to PARKOUR and logs it, while the vibration
    // setting is still read.
    prefs().setInt(PrefsDef::CUR_GAME_MODE, 9);
    prefs().setInt(PrefsDef::SETTING_VIBRATE, 0);
    LogCapture log;
    CommonModel::inst().LoadData();
    EXPECT_EQ(CommonModel::inst().gameMode(), GameMode::PARKOUR);
    EXPECT_FALSE(CommonModel::inst().openVibrate());
    EXPECT_TRUE(log.contains("game mode"));
    CommonModel::inst().setGameMode(GameMode::IDLE);
    EXPECT_EQ(prefs().getInt(PrefsDef::CUR_GAME_MODE), 2);
}

// Uses two independent sources of time: now_ is the clock the total is computed from, and
// TimeManager::Update drives the save interval.
class PlayTime : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        // The clock reads now_ through this, so a test moves time by assigning to the member.
        RealTime::SetClock([this] { return now_; });
        GameCounter::Reset();
    }
    void TearDown() override {
        // Resets the counter while its test clock is still installed; the base TearDown then drops
        // that clock, which points into this fixture.
        GameCounter::Reset();
        StateTest::TearDown();
    }
    float savedDur() {
        auto text = prefs().getString(PrefsDef::GAME_COUNTER_OFFLINE);
        auto d = eng::readRecord<GameOfflineData>(text, "test");
        return d ? d->dur : -1;
    }
    double now_ = 50;
};

TEST_F(PlayTime, ContinuesFromTheSavedTotalAndSavesEveryTwoSeconds) {
    PrefsJsonUtil::SetObject(PrefsDef::GAME_COUNTER_OFFLINE, GameOfflineData{300});
    GameCounter::Join();
    now_ = 53;
    // 300 saved plus 53 - 50 seconds since joining.
    EXPECT_FLOAT_EQ(GameCounter::onlineTime(), 303);
    TimeManager::Update(1.0f);
    EXPECT_FLOAT_EQ(savedDur(), 300);  // not yet
    TimeManager::Update(1.0f);
    EXPECT_FLOAT_EQ(savedDur(), 303);
    GameCounter::Stop();
    now_ = 60;
    TimeManager::Update(2.0f);
    // Stop ends the periodic saving, so two more seconds of updates leave 303 in the store
    // although the clock has moved on.
    EXPECT_FLOAT_EQ(savedDur(), 303);
    GameCounter::Save2Offline();  // a pause after the loop ended still saves
    // The total still runs from the moment of joining: 300 + (60 - 50).
    EXPECT_FLOAT_EQ(savedDur(), 310);
}

TEST_F(PlayTime, APauseBeforeJoiningLeavesTheSavedTotalAlone) {
    ASSERT_FALSE(GameCounter::HasJoined());
    PrefsJsonUtil::SetObject(PrefsDef::GAME_COUNTER_OFFLINE, GameOfflineData{1000});
    now_ = 2;
    // Before Join the counter has not taken over the saved total, so saving now would replace 1000
    // with a much smaller number.
    GameCounter::Save2Offline();
    EXPECT_FLOAT_EQ(savedDur(), 1000);
    GameCounter::Join();
    now_ = 7;
    GameCounter::Save2Offline();
    // Joined at 2 and saved at 7, so five seconds are added to the 1000.
    EXPECT_FLOAT_EQ(savedDur(), 1005);
}

}  // namespace
