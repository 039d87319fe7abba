#pragma once
// Saved values that cannot be read are never lost: before anything writes such a key again, its
// stored value is copied under a backup key ("money_cnt.damaged", then ".damaged.2" ...) with a log
// line naming both. A value already kept under one of the backup keys is not copied twice.
#include <string>
#include <string_view>

class PrefsBackup {
public:
    // Copies the value under `key` aside; returns the backup key, or empty when the key is absent
    // or every backup key is taken by other values (logged).
    static std::string KeepAside(std::string_view key, std::string_view why);
    // The int under `key`; `defaultValue` when absent. A value stored as another kind, or out of
    // the int range, is kept aside and reads as the default.
    static int GetInt(std::string_view key, int defaultValue);

    static constexpr int MAX_BACKUPS = 10;
    static std::string BackupKey(std::string_view key, int n);
};
