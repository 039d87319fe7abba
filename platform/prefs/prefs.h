#pragma once
// The engine's key-value preferences store: per key one typed value (32-bit int, float or text).
// Every write lasts by itself. Reading a key as the wrong type returns the default.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace eng {

class PrefsBackend;

class Prefs {
public:
    // The process-wide store the game uses. Until openFile/openMemory is called it is an in-memory store.
    static Prefs& instance();

    // Backs the store with an SQLite file (WAL journal). A file that cannot be opened or read is moved
    // aside (renamed with a ".corrupt-<time>" suffix) with a log line, and a fresh one is started.
    // A read-only file or folder is never moved aside. Returns false when no writable store can be
    // had (then the store stays in memory); the reason goes to `error` when given, else to the log.
    bool openFile(const std::string& path, std::string* error = nullptr);
    // Drops every value and serves from memory (tests).
    void openMemory();
    // The file in use, or empty in memory.
    const std::string& path() const;

    int getInt(std::string_view key, int defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    bool hasKey(std::string_view key) const;
    // What a key holds; Unreadable when it is there but not as any of the three kinds (a damaged
    // or foreign row).
    enum class Kind { Absent, Int, Float, Text, Unreadable };
    Kind kind(std::string_view key) const;
    // Stores under `to` exactly what `from` holds, readable or not; false when `from` is absent.
    bool copyKey(std::string_view from, std::string_view to);
    // Whether both keys exist and hold the same value.
    bool sameValue(std::string_view a, std::string_view b) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    Prefs();
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

private:
    // Every call holds it: the backend's prepared statements cannot be shared between threads.
    mutable std::mutex mutex_;
    std::unique_ptr<PrefsBackend> backend_;
    std::string path_;
};

// The user's data folder for the game: $XDG_DATA_HOME/stackmart or ~/.local/share/stackmart.
std::string defaultDataDir();

}  // namespace eng
