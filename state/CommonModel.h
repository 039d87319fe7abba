#pragma once
// The app-level model: the game mode to open at the next start, the vibration switch and the pending
// haptic pulses.
#include "foundation/singleton_base.h"
#include "state/MartEnums.h"

// The kinds of haptic pulse the game can ask for.
enum class HapticType : int { LIGHT_IMPACT = 0, MEDIUM_IMPACT = 1, HEAVY_IMPACT = 2 };

class CommonModel : public SingletonBase<CommonModel> {
    friend class SingletonBase<CommonModel>;

public:
    GameMode gameMode() const { return _gameMode; }
    // Stores and writes "cur_game_mode" at once.
    void setGameMode(GameMode mode);

    bool openVibrate() const { return _openVibrate; }
    // Stores and writes "open_vibrate" (1 or 0) at once.
    void setOpenVibrate(bool on);

    // Reads "cur_game_mode" (default PARKOUR; an unknown value is logged and read as PARKOUR) and
    // "open_vibrate" (default on; on when above 0).
    void LoadData();

    const HapticType vibrateType = HapticType::MEDIUM_IMPACT;
    float lastVibrateTime = 0;  // real time since start of the last pulse played
    int leftVibrateTimes = 0;   // pulses still to play

private:
    CommonModel() = default;

    GameMode _gameMode = GameMode::PARKOUR;
    bool _openVibrate = true;
};
