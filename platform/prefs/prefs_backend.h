#pragma once
// Storage behind eng::Prefs: one typed value per key. Prefs serialises calls, so a backend needs no
// locking of its own.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace eng {

// The three kinds a preference can hold. The variant's index is the type code stored in the file
// (0 int, 1 float, 2 text), so the order must not change.
using PrefValue = std::variant<std::int32_t, float, std::string>;
// The same for writes, so a text is not copied before it is stored.
using PrefValueView = std::variant<std::int32_t, float, std::string_view>;

class PrefsBackend {
public:
    virtual ~PrefsBackend() = default;

    // The value under key, or none when the key is absent (or the store cannot be read).
    virtual std::optional<PrefValue> get(std::string_view key) const = 0;
    // Stores value under key, replacing a value of any kind. Lasts once it returns.
    virtual void set(std::string_view key, const PrefValueView& value) = 0;
    virtual bool has(std::string_view key) const = 0;
    virtual void remove(std::string_view key) = 0;
    virtual void removeAll() = 0;
    // Stores under `to` exactly what `from` holds, readable or not; false when `from` is absent.
    virtual bool copy(std::string_view from, std::string_view to) = 0;
    // Whether both keys exist and hold the same stored value.
    virtual bool same(std::string_view a, std::string_view b) const = 0;
};

}  // namespace eng
