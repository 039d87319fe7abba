/*
 * Keeps the game mode and the vibration switch in memory and in the preferences: the setters write
 * both, and LoadData fills memory from the saved values.
 */
#include "state/CommonModel.h"

#include "foundation/prefs_backup.h"

#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "state/PrefsDef.h"

void CommonModel::setGameMode(GameMode mode) {
    _gameMode = mode;
    eng::Prefs::instance().setInt(PrefsDef::CUR_GAME_MODE, static_cast<int>(mode));
}

void CommonModel::setOpenVibrate(bool on) {
    _openVibrate = on;
    eng::Prefs::instance().setInt(PrefsDef::SETTING_VIBRATE, on ? 1 : 0);
}

void CommonModel::LoadData() {
    int mode = PrefsBackup::GetInt(PrefsDef::CUR_GAME_MODE, static_cast<int>(GameMode::PARKOUR));
    // Checked before the cast, so a number outside NONE to IDLE never becomes a GameMode.
    if (mode < static_cast<int>(GameMode::NONE) || mode > static_cast<int>(GameMode::IDLE)) {
        eng::Log::warning("@CommonModel unknown saved game mode " + std::to_string(mode) + "; starting in the runner");
        PrefsBackup::KeepAside(PrefsDef::CUR_GAME_MODE, "an unknown game mode");
        mode = static_cast<int>(GameMode::PARKOUR);
    }
    _gameMode = static_cast<GameMode>(mode);
    // Vibration is on when nothing is saved; a saved 0 turns it off.
    _openVibrate = PrefsBackup::GetInt(PrefsDef::SETTING_VIBRATE, 1) > 0;
}
