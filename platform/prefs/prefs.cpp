/*
 * Puts one mutex and one replaceable backend behind typed getters and setters. Each call on the
 * store takes the lock, then forwards to whichever backend is current, in memory or SQLite. The
 * backend pointer is never null: construction installs a memory store, and later switches replace
 * it whole. The path is non-empty only while a file backend is in use.
 */
#include "platform/prefs/prefs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/log/log.h"
#include "platform/prefs/memory_prefs_backend.h"
#include "platform/prefs/sqlite_prefs_backend.h"

namespace eng {

Prefs& Prefs::instance() {
    // Built on first use; the language makes that safe when several threads arrive together.
    static Prefs prefs;
    return prefs;
}

Prefs::Prefs() : backend_(std::make_unique<MemoryPrefsBackend>()) {}
Prefs::~Prefs() = default;

bool Prefs::openFile(const std::string& path, std::string* error) {
    std::lock_guard lock(mutex_);
    // Close the current file first so that reopening the same path sees everything it wrote.
    if (!path_.empty()) {
        // Destroying the SQLite backend closes its connection, and the empty memory store stays in
        // service if the open below fails. When no file was open, this is skipped and values
        // already in memory survive a failed open.
        backend_ = std::make_unique<MemoryPrefsBackend>();
        path_.clear();
    }
    std::string why;
    auto backend = SqlitePrefsBackend::open(path, &why);
    if (!backend) {
        if (error)
            *error = why;
        else
            Log::error("prefs: " + why + "; keeping preferences in memory only, they will not last past this run");
        return false;
    }
    // Values set in memory before this point are dropped, not carried into the file.
    backend_ = std::move(backend);
    path_ = path;
    return true;
}

void Prefs::openMemory() {
    std::lock_guard lock(mutex_);
    backend_ = std::make_unique<MemoryPrefsBackend>();
    path_.clear();
}

const std::string& Prefs::path() const {
    std::lock_guard lock(mutex_);
    return path_;
}

int Prefs::getInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(mutex_);
    auto v = backend_->get(key);
    // Kinds are not converted: a key holding float 2.5 gives the default here.
    auto* i = v ? std::get_if<std::int32_t>(&*v) : nullptr;
    return i ? *i : defaultValue;
}

float Prefs::getFloat(std::string_view key, float defaultValue) const {
    std::lock_guard lock(mutex_);
    auto v = backend_->get(key);
    auto* f = v ? std::get_if<float>(&*v) : nullptr;
    return f ? *f : defaultValue;
}

std::string Prefs::getString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(mutex_);
    auto v = backend_->get(key);
    auto* s = v ? std::get_if<std::string>(&*v) : nullptr;
    // Moves from the local copy the backend returned, so the stored text is untouched.
    return s ? std::move(*s) : std::string(defaultValue);
}

void Prefs::setInt(std::string_view key, int value) {
    std::lock_guard lock(mutex_);
    backend_->set(key, PrefValueView(std::in_place_type<std::int32_t>, value));
}

void Prefs::setFloat(std::string_view key, float value) {
    std::lock_guard lock(mutex_);
    backend_->set(key, PrefValueView(std::in_place_type<float>, value));
}

void Prefs::setString(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    backend_->set(key, PrefValueView(std::in_place_type<std::string_view>, value));
}

bool Prefs::hasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return backend_->has(key);
}

Prefs::Kind Prefs::kind(std::string_view key) const {
    std::lock_guard lock(mutex_);
    if (auto v = backend_->get(key)) return v->index() == 0 ? Kind::Int : v->index() == 1 ? Kind::Float : Kind::Text;
    // The backend's get gives none for a missing key and for a row it cannot interpret, so has
    // tells them apart. Both run under one lock, so no other thread can change the key in between.
    return backend_->has(key) ? Kind::Unreadable : Kind::Absent;
}

bool Prefs::copyKey(std::string_view from, std::string_view to) {
    std::lock_guard lock(mutex_);
    return backend_->copy(from, to);
}

bool Prefs::sameValue(std::string_view a, std::string_view b) const {
    std::lock_guard lock(mutex_);
    return backend_->same(a, b);
}

void Prefs::deleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    backend_->remove(key);
}

void Prefs::deleteAll() {
    std::lock_guard lock(mutex_);
    backend_->removeAll();
}

std::string defaultDataDir() {
    // The XDG rules ignore a relative XDG_DATA_HOME.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/stackmart";
    const char* home = std::getenv("HOME");
    std::string homeDir = home && home[0] ? home : "";
    // An empty HOME counts as unset, so the password database is asked next, and the current
    // folder is the last resort, giving ./.local/share/stackmart.
    if (homeDir.empty()) {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) homeDir = pw->pw_dir;
    }
    if (homeDir.empty()) homeDir = ".";
    return homeDir + "/.local/share/stackmart";
}

}  // namespace eng
