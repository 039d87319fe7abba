#pragma once
// The cumulative play-time counter: seconds played by earlier runs plus the real time since this
// run joined. Saved under "game_counter_offline" every 2 s of game time and on pause, focus loss and
// quit.
#include <cstdint>

#include "platform/json/json_record.h"

// The saved play time.
struct GameOfflineData {
    float dur = 0;  // total play seconds
};
MART_RECORD(GameOfflineData, dur)

class GameCounter {
public:
    // Seconds played over every run so far.
    static float onlineTime();

    // Starts the 2-second save loop and restores the saved total.
    static void Join();
    // Writes the total. Does nothing before Join: until the saved total has been read, writing would
    // replace it with this run's time alone.
    static void Save2Offline();
    // Ends the save loop.
    static void Stop();

    static bool HasJoined() { return _joined; }
    // Back to the state before Join, with no loop running (tests).
    static void Reset();

private:
    static inline float _onlineTime = 0;
    static inline double _joinTime = 0;
    static inline std::uint32_t _timerId = 0;
    static inline bool _joined = false;
};
