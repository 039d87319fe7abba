#include "platform/prefs/sqlite_prefs_backend.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <limits>
#include <set>
#include <vector>

#include "platform/log/log.h"

namespace eng {
namespace fs = std::filesystem;

namespace {

constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;
constexpr int kTypeText = 2;

// Leaves a reused statement ready for its next call on every path out of the caller.
struct StatementReset {
    sqlite3_stmt* stmt;
    ~StatementReset() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

// sqlite binds a null pointer as SQL NULL, and an empty string_view may carry one.
void bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    sqlite3_bind_text64(stmt, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

int exec(sqlite3* db, const char* sql, std::string* why) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK && why) *why = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    return rc;
}

// First column of the first row of a one-off query.
int queryText(sqlite3* db, const char* sql, std::string* out, std::string* why) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            *out = columnText(stmt, 0);
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            out->clear();
            rc = SQLITE_OK;
        }
    }
    if (rc != SQLITE_OK) *why = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return rc;
}

// The files SQLite keeps beside the database; they belong with it wherever it goes.
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

void renameWithSidecars(const std::string& from, const std::string& to, std::error_code& ec) {
    fs::rename(from, to, ec);
    if (ec) return;
    for (const char* suffix : kSidecars) {
        std::error_code sideEc;
        if (fs::exists(from + suffix, sideEc)) {
            fs::rename(from + suffix, to + suffix, sideEc);
            // A stale journal left beside the fresh file would be replayed into it.
            if (sideEc) fs::remove(from + suffix, sideEc);
        }
    }
}

std::string asideName(const std::string& path) {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    std::string base = path + ".corrupt-" + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
    std::string name = base;
    std::error_code ec;
    for (int n = 2; fs::exists(name, ec); ++n) name = base + "-" + std::to_string(n);
    return name;
}

// Only a file whose contents are wrong is moved aside; a locked, read-only or unreachable one may
// hold good data.
bool isDamage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT ||
           primary == SQLITE_ERROR;
}

std::string errnoText() { return std::error_code(errno, std::generic_category()).message(); }

}  // namespace

SqlitePrefsBackend::SqlitePrefsBackend(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

SqlitePrefsBackend::~SqlitePrefsBackend() {
    for (sqlite3_stmt* stmt : {get_, set_, has_, remove_, removeAll_, copy_, same_}) sqlite3_finalize(stmt);
    sqlite3_close(db_);
}

std::unique_ptr<SqlitePrefsBackend> SqlitePrefsBackend::tryOpen(const std::string& path, int* code,
                                                                 std::string* why) {
    sqlite3* db = nullptr;
    // Prefs serialises every call, so SQLite's own connection mutex is not needed.
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        *code = rc;
        *why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<SqlitePrefsBackend> backend(new SqlitePrefsBackend(db, path));
    rc = backend->init(why);
    if (rc != SQLITE_OK) {
        *code = rc;
        return nullptr;
    }
    return backend;
}

int SqlitePrefsBackend::init(std::string* why) {
    // Another running copy of the game may hold the write lock for a moment.
    sqlite3_busy_timeout(db_, 2000);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        *why = "the file is read-only";
        return SQLITE_READONLY;
    }
    std::string result;
    // A file that is not a database fails here; a damaged one fails the check.
    int rc = queryText(db_, "PRAGMA quick_check(1)", &result, why);
    if (rc != SQLITE_OK) return rc;
    if (result != "ok") {
        for (char& c : result)
            if (c == '\n') c = ' ';
        *why = "integrity check failed: " + result;
        return SQLITE_CORRUPT;
    }
    // Our table under another layout: refuse before anything below writes to the file.
    rc = queryText(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", &result, why);
    if (rc != SQLITE_OK) return rc;
    if (result != "0") {
        sqlite3_stmt* probe = nullptr;
        rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &probe, nullptr);
        if (rc != SQLITE_OK) *why = sqlite3_errmsg(db_);
        sqlite3_finalize(probe);
        if (rc != SQLITE_OK) return rc;
    }
    rc = queryText(db_, "PRAGMA journal_mode=WAL", &result, why);
    if (rc != SQLITE_OK) return rc;
    if (result != "wal") Log::warning("prefs: " + path_ + " keeps journal mode " + result + " (WAL unavailable)");
    // With WAL, NORMAL loses no committed write on a crash of the game, only on power loss.
    rc = exec(db_, "PRAGMA synchronous=NORMAL", why);
    if (rc != SQLITE_OK) return rc;
    rc = exec(db_,
              "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
              why);
    if (rc != SQLITE_OK) return rc;

    struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } statements[] = {
        {&get_, "SELECT type, value FROM prefs WHERE key = ?1"},
        {&set_, "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&has_, "SELECT 1 FROM prefs WHERE key = ?1"},
        {&remove_, "DELETE FROM prefs WHERE key = ?1"},
        {&removeAll_, "DELETE FROM prefs"},
        {&copy_, "INSERT OR REPLACE INTO prefs (key, type, value) SELECT ?2, type, value FROM prefs WHERE key = ?1"},
        {&same_, "SELECT 1 FROM prefs a, prefs b WHERE a.key = ?1 AND b.key = ?2 AND a.type = b.type AND "
                 "a.value IS b.value AND typeof(a.value) = typeof(b.value)"},
    };
    for (auto& s : statements) {
        rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
        if (rc != SQLITE_OK) {
            *why = sqlite3_errmsg(db_);
            return rc;
        }
    }
    return SQLITE_OK;
}

std::unique_ptr<SqlitePrefsBackend> SqlitePrefsBackend::open(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<SqlitePrefsBackend> {
        *error = why;
        return nullptr;
    };
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent, ec);
        if (ec) return fail("cannot create the folder " + parent.string() + ": " + ec.message());
    }
    // The journal files go beside the store, so the folder must take new files as well.
    std::string folder = parent.empty() ? std::string(".") : parent.string();
    if (::access(folder.c_str(), W_OK) != 0) return fail("the folder " + folder + " is not writable: " + errnoText());
    if (fs::exists(path, ec) && ::access(path.c_str(), W_OK) != 0)
        return fail(path + " is read-only: " + errnoText());

    int code = SQLITE_OK;
    std::string why;
    if (auto backend = tryOpen(path, &code, &why)) return backend;

    if (!fs::is_regular_file(path, ec) || !isDamage(code)) return fail("cannot open " + path + ": " + why);

    std::string aside = asideName(path);
    renameWithSidecars(path, aside, ec);
    if (ec) return fail(path + " cannot be read (" + why + ") and cannot be moved aside: " + ec.message());
    Log::error("prefs: " + path + " cannot be read (" + why + "); moved it aside to " + aside +
               " and started a fresh store");

    std::string freshWhy;
    auto fresh = tryOpen(path, &code, &freshWhy);
    if (!fresh) {
        // Put the old file back so that nothing is left stranded under the aside name.
        fs::remove(path, ec);
        renameWithSidecars(aside, path, ec);
        return fail("cannot create a fresh store at " + path + ": " + freshWhy);
    }
    int recovered = fresh->salvageFrom(aside);
    if (recovered > 0)
        Log::warning("prefs: recovered " + std::to_string(recovered) + " keys from " + aside);
    return fresh;
}

int SqlitePrefsBackend::salvageFrom(const std::string& damagedPath) {
    // Reading a WAL-mode file makes empty -wal and -shm files beside it; they go again afterwards.
    std::vector<std::string> madeHere;
    std::error_code ec;
    for (const char* suffix : {"-wal", "-shm"})
        if (!fs::exists(damagedPath + suffix, ec)) madeHere.push_back(damagedPath + suffix);
    struct Cleanup {
        const std::vector<std::string>& files;
        ~Cleanup() {
            std::error_code ec;
            for (const auto& f : files) fs::remove(f, ec);
        }
    } cleanup{madeHere};

    sqlite3* old = nullptr;
    if (sqlite3_open_v2(damagedPath.c_str(), &old, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(old);
        return 0;
    }
    // Read the table forward up to the first damaged page, then backward from the end up to it, so
    // one bad page costs only the keys stored on it. Row order, not key order: the key index may
    // be the damaged part while every row is still readable.
    std::set<std::string, std::less<>> seen;
    int copied = 0;
    exec(db_, "BEGIN", nullptr);
    for (const char* sql : {"SELECT key, type, value FROM prefs ORDER BY rowid",
                            "SELECT key, type, value FROM prefs ORDER BY rowid DESC"}) {
        sqlite3_stmt* scan = nullptr;
        if (sqlite3_prepare_v2(old, sql, -1, &scan, nullptr) != SQLITE_OK) {
            sqlite3_finalize(scan);
            break;
        }
        while (sqlite3_step(scan) == SQLITE_ROW) {
            std::string key = columnText(scan, 0);
            if (!seen.insert(key).second) break;  // the backward scan reached the forward one
            int type = sqlite3_column_int(scan, 1);
            int storage = sqlite3_column_type(scan, 2);
            std::string text = storage == SQLITE_TEXT ? columnText(scan, 2) : std::string();
            StatementReset reset{set_};
            bindText(set_, 1, key);
            sqlite3_bind_int(set_, 2, type);
            if (type == kTypeInt && storage == SQLITE_INTEGER)
                sqlite3_bind_int64(set_, 3, sqlite3_column_int64(scan, 2));
            else if (type == kTypeFloat && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER))
                sqlite3_bind_double(set_, 3, sqlite3_column_double(scan, 2));
            else if (type == kTypeText && storage == SQLITE_TEXT)
                bindText(set_, 3, text);
            else
                continue;
            if (sqlite3_step(set_) == SQLITE_DONE) ++copied;
        }
        sqlite3_finalize(scan);
    }
    exec(db_, "COMMIT", nullptr);
    sqlite3_close(old);
    return copied;
}

std::optional<PrefValue> SqlitePrefsBackend::get(std::string_view key) const {
    StatementReset reset{get_};
    bindText(get_, 1, key);
    int rc = sqlite3_step(get_);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE)
            Log::error("prefs: cannot read '" + std::string(key) + "' from " + path_ + ": " + sqlite3_errmsg(db_));
        return std::nullopt;
    }
    int type = sqlite3_column_int(get_, 0);
    int storage = sqlite3_column_type(get_, 1);
    // Rows this code did not write (edited by hand, say) read as absent rather than as a guess.
    switch (type) {
        case kTypeInt:
            if (storage == SQLITE_INTEGER) {
                sqlite3_int64 v = sqlite3_column_int64(get_, 1);
                if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
                    return PrefValue(std::in_place_index<kTypeInt>, static_cast<std::int32_t>(v));
            }
            break;
        case kTypeFloat:
            if (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)
                return PrefValue(std::in_place_index<kTypeFloat>, static_cast<float>(sqlite3_column_double(get_, 1)));
            break;
        case kTypeText:
            if (storage == SQLITE_TEXT) return PrefValue(std::in_place_index<kTypeText>, columnText(get_, 1));
            break;
    }
    return std::nullopt;
}

void SqlitePrefsBackend::runWrite(sqlite3_stmt* stmt, std::string_view what, std::string_view key) {
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE)
        Log::error("prefs: cannot " + std::string(what) + " '" + std::string(key) + "' in " + path_ + ": " +
                   sqlite3_errmsg(db_));
}

void SqlitePrefsBackend::set(std::string_view key, const PrefValueView& value) {
    static_assert(std::variant_size_v<PrefValueView> == 3 && kTypeText == 2);
    StatementReset reset{set_};
    bindText(set_, 1, key);
    sqlite3_bind_int(set_, 2, static_cast<int>(value.index()));
    switch (value.index()) {
        case kTypeInt: sqlite3_bind_int(set_, 3, std::get<kTypeInt>(value)); break;
        case kTypeFloat: sqlite3_bind_double(set_, 3, std::get<kTypeFloat>(value)); break;
        case kTypeText: bindText(set_, 3, std::get<kTypeText>(value)); break;
    }
    runWrite(set_, "write", key);
}

bool SqlitePrefsBackend::has(std::string_view key) const {
    StatementReset reset{has_};
    bindText(has_, 1, key);
    return sqlite3_step(has_) == SQLITE_ROW;
}

void SqlitePrefsBackend::remove(std::string_view key) {
    StatementReset reset{remove_};
    bindText(remove_, 1, key);
    runWrite(remove_, "delete", key);
}

void SqlitePrefsBackend::removeAll() {
    StatementReset reset{removeAll_};
    runWrite(removeAll_, "delete", "every key");
}

bool SqlitePrefsBackend::copy(std::string_view from, std::string_view to) {
    StatementReset reset{copy_};
    bindText(copy_, 1, from);
    bindText(copy_, 2, to);
    runWrite(copy_, "copy", from);
    return sqlite3_changes(db_) > 0;
}

bool SqlitePrefsBackend::same(std::string_view a, std::string_view b) const {
    StatementReset reset{same_};
    bindText(same_, 1, a);
    bindText(same_, 2, b);
    return sqlite3_step(same_) == SQLITE_ROW;
}

}  // namespace eng
