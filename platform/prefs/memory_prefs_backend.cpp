/*
 * Keeps preferences in a sorted map that lives as long as the object. Text arrives as a view and
 * is stored as an owned string, and reads hand out copies, so callers never hold the map's memory.
 */
#include "platform/prefs/memory_prefs_backend.h"

namespace eng {

std::optional<PrefValue> MemoryPrefsBackend::get(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void MemoryPrefsBackend::set(std::string_view key, const PrefValueView& value) {
    PrefValue stored = std::visit(
        [](const auto& v) -> PrefValue {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string_view>)
                return std::string(v);
            else
                return v;
        },
        value);
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(stored));
    else
        it->second = std::move(stored);
}

bool MemoryPrefsBackend::has(std::string_view key) const { return values_.find(key) != values_.end(); }

void MemoryPrefsBackend::remove(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void MemoryPrefsBackend::removeAll() { values_.clear(); }

bool MemoryPrefsBackend::copy(std::string_view from, std::string_view to) {
    auto it = values_.find(from);
    if (it == values_.end()) return false;
    // Copied out first, so that with from equal to to the entry is not assigned from itself.
    PrefValue value = it->second;
    values_.insert_or_assign(std::string(to), std::move(value));
    return true;
}

bool MemoryPrefsBackend::same(std::string_view a, std::string_view b) const {
    auto x = values_.find(a), y = values_.find(b);
    // Variants compare kind before value, so int 1 and float 1.0 differ; two absent keys are not
    // the same either.
    return x != values_.end() && y != values_.end() && x->second == y->second;
}

}  // namespace eng
