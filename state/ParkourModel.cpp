/*
 * Keeps the runner's map progress in memory and in preferences: LoadData reads and repairs the
 * saved values, and the setters update both copies without range checks.
 */
#include "state/ParkourModel.h"

#include <algorithm>

#include "foundation/prefs_backup.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "state/PrefsDef.h"

void ParkourModel::setCurMapId(int value) {
    _curMapId = value;
    eng::Prefs::instance().setInt(PrefsDef::CUR_MAP_ID, value);
}

void ParkourModel::setShowMapId(int value) {
    _showMapId = value;
    eng::Prefs::instance().setInt(PrefsDef::SHOW_MAP_ID, value);
}

void ParkourModel::setCycleCnt(int value) {
    _cycleCnt = value;
    eng::Prefs::instance().setInt(PrefsDef::MAP_CYCLE_CNT, value);
}

// Assigns the fields directly, so corrected values are not written back through the setters.
void ParkourModel::LoadData() {
    _curMapId = PrefsBackup::GetInt(PrefsDef::CUR_MAP_ID, 1);
    if (_curMapId < 1) {
        // Maps count from 1; anything lower can only be damage.
        eng::Log::warning("@ParkourModel saved map " + std::to_string(_curMapId) + " read as 1");
        PrefsBackup::KeepAside(PrefsDef::CUR_MAP_ID, "a map below 1");
        _curMapId = 1;
    }
    // Needs the corrected map: a saved level of 2 with map 5 becomes 5. A negative cycle count
    // becomes 0.
    _showMapId = std::max(PrefsBackup::GetInt(PrefsDef::SHOW_MAP_ID, 1), _curMapId);
    _cycleCnt = std::max(PrefsBackup::GetInt(PrefsDef::MAP_CYCLE_CNT, 0), 0);
}
