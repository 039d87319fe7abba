/*
 * Copies a stored value that can't be read to a spare key, so it isn't lost when the caller falls
 * back to a default. GetInt checks the stored kind and calls KeepAside for a wrong one, and
 * neither writes to the original key.
 */
#include "foundation/prefs_backup.h"

#include "platform/log/log.h"
#include "platform/prefs/prefs.h"

std::string PrefsBackup::BackupKey(std::string_view key, int n) {
    // For the key "coins", 1 gives "coins.damaged" and 2 gives "coins.damaged.2".
    std::string k = std::string(key) + ".damaged";
    return n <= 1 ? k : k + "." + std::to_string(n);
}

std::string PrefsBackup::KeepAside(std::string_view key, std::string_view why) {
    auto& prefs = eng::Prefs::instance();
    const std::string label = "@PrefsBackup \"" + std::string(key) + "\" cannot be read (" + std::string(why) + ")";
    if (!prefs.hasKey(key)) return {};
    for (int n = 1; n <= MAX_BACKUPS; ++n) {
        std::string backup = BackupKey(key, n);
        if (prefs.hasKey(backup)) {
            // A backup holding another value is passed over, not overwritten. One holding the same
            // value is reused, so reading one damaged value again and again takes up a single
            // backup key.
            if (!prefs.sameValue(key, backup)) continue;
            eng::Log::warning(label + "; its value is already kept under \"" + backup + "\"");
            return backup;
        }
        if (!prefs.copyKey(key, backup)) break;
        eng::Log::error(label + "; its value is kept under \"" + backup + "\"");
        return backup;
    }
    eng::Log::error(label + "; every backup key is taken, so this value is not kept");
    return {};
}

int PrefsBackup::GetInt(std::string_view key, int defaultValue) {
    auto& prefs = eng::Prefs::instance();
    switch (prefs.kind(key)) {
        case eng::Prefs::Kind::Absent: return defaultValue;
        case eng::Prefs::Kind::Int: return prefs.getInt(key, defaultValue);
        case eng::Prefs::Kind::Float:
        case eng::Prefs::Kind::Text: KeepAside(key, "not a whole number"); break;
        case eng::Prefs::Kind::Unreadable: KeepAside(key, "a stored value of no kind the game reads"); break;
    }
    return defaultValue;
}
