#pragma once
// Localisation calls into pieces that are not in the game yet. Each is one named place that the
// piece's arrival fills in; until then it does nothing.
#include <functional>
#include <string>
#include <string_view>

namespace LangueLaterSteps {

// Where the device's country code comes from: the services install their facade's
// GetCurCountryCode here when their components are registered (services sit above this layer).
inline std::function<std::string()>& CurCountryCodeSource() {
    static std::function<std::string()> source;
    return source;
}
// The device's country code; empty without a source, which picks the language by the device alone.
inline std::string GetCurCountryCode() {
    const auto& source = CurCountryCodeSource();
    return source ? source() : std::string();
}
// The UI toolkit's default font (UI framework).
inline void SetUiDefaultFont(std::string_view fontName) { (void)fontName; }
// The UI toolkit's strings source that translates the UI packages' texts (UI framework).
inline void SetUiStringsSource(std::string_view xmlText) { (void)xmlText; }

}  // namespace LangueLaterSteps
