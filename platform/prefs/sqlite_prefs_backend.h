#pragma once
// Preferences in an SQLite file: table prefs (key TEXT PRIMARY KEY, type INTEGER, value), WAL journal.
// Each write is one autocommit statement, so it lasts by itself; the statements are prepared once.
#include <memory>
#include <string>

#include "platform/prefs/prefs_backend.h"

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class SqlitePrefsBackend final : public PrefsBackend {
public:
    // Opens or creates the store at path, making parent folders. A file that cannot be opened or
    // read is renamed to "<path>.corrupt-<unix time>" with an error line, the keys that can still be
    // read from it are copied over, and a fresh file is used. A read-only file or folder is left
    // as it is. None, with the reason in `error`, when no writable store can be had.
    static std::unique_ptr<SqlitePrefsBackend> open(const std::string& path, std::string* error);
    ~SqlitePrefsBackend() override;
    SqlitePrefsBackend(const SqlitePrefsBackend&) = delete;
    SqlitePrefsBackend& operator=(const SqlitePrefsBackend&) = delete;

    std::optional<PrefValue> get(std::string_view key) const override;
    void set(std::string_view key, const PrefValueView& value) override;
    bool has(std::string_view key) const override;
    void remove(std::string_view key) override;
    void removeAll() override;
    bool copy(std::string_view from, std::string_view to) override;
    bool same(std::string_view a, std::string_view b) const override;

private:
    SqlitePrefsBackend(sqlite3* db, std::string path);
    // Opens the file as it is; none on failure, with the SQLite result code and a reason.
    static std::unique_ptr<SqlitePrefsBackend> tryOpen(const std::string& path, int* code, std::string* why);
    // Checks and sets the file up and prepares the statements; SQLITE_OK or the failing code.
    int init(std::string* why);
    // Runs a prepared write; logs a failure (the value is then not stored).
    void runWrite(sqlite3_stmt* stmt, std::string_view what, std::string_view key);
    // Copies every row that can still be read from a damaged file; returns how many.
    int salvageFrom(const std::string& damagedPath);

    sqlite3* db_ = nullptr;
    std::string path_;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* has_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* removeAll_ = nullptr;
    sqlite3_stmt* copy_ = nullptr;
    sqlite3_stmt* same_ = nullptr;
};

}  // namespace eng
