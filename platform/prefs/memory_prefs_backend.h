#pragma once
// Preferences kept in memory only: the store before a file is opened, and in tests.
#include <functional>
#include <map>

#include "platform/prefs/prefs_backend.h"

namespace eng {

class MemoryPrefsBackend final : public PrefsBackend {
public:
    std::optional<PrefValue> get(std::string_view key) const override;
    void set(std::string_view key, const PrefValueView& value) override;
    bool has(std::string_view key) const override;
    void remove(std::string_view key) override;
    void removeAll() override;
    bool copy(std::string_view from, std::string_view to) override;
    bool same(std::string_view a, std::string_view b) const override;

private:
    std::map<std::string, PrefValue, std::less<>> values_;
};

}  // namespace eng
