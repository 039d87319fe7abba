#pragma once
// Measures one visit of the supermarket for the "game_end" event: when it began and how much money
// was spent and earned meanwhile. A visit cut short by a pause or a kill is kept in
// "counter_offline" and continued at the next start of the supermarket.
//
// The money setter (state/) reports to OnMoneyChange through MartModel::onMoneyDelta, which Join
// sets.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/json/json_record.h"

// The visit saved under "counter_offline".
struct MartSceneOfflineData {
    int cost = 0;
    int earn = 0;
    float dur = 0;  // seconds of the visit so far (real time)
};
MART_RECORD(MartSceneOfflineData, cost, earn, dur)

// How the player leaves the supermarket.
enum class IdleLeaveType : int { NONE = 0, ITEM_ZERO = 1, ENTER_PARKOUR = 2 };

class MartSceneCounter {
public:
    // A change of the balance: above 0 adds to what was earned, otherwise to what was spent. The
    // sums saturate at the int range.
    static void OnMoneyChange(int value) {
        if (value > 0)
            _earn = clampAdd(_earn, value);
        else
            _cost = clampAdd(_cost, value);
    }

    // Starts a visit; from the login it also takes over a saved one and starts the 2-second save.
    static void Join(bool fromLogin);
    static void RestoreOnline();
    // Saves the visit, or deletes the saved one when the game mode is not the supermarket.
    static void Save2Offline();
    // Ends the visit (the scene change away from the supermarket).
    static void Leave(int from);
    static void Stop();

    static int GetCost() { return _cost; }
    static int GetEarn() { return _earn; }
    // Whole seconds of the visit so far.
    static int GetDurationSeconds();

private:
    static int clampAdd(int a, int b) {
        long long s = static_cast<long long>(a) + b;
        s = std::clamp<long long>(s, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        return static_cast<int>(s);
    }

    static inline std::uint32_t _timerId = 0;
    static inline int _cost = 0;
    static inline int _earn = 0;
    static inline double _joinTime = 0;
};
