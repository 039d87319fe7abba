#pragma once
// Localisation calls into pieces that are not in the game yet. Each is one named place that the
// piece's arrival fills in; until then it does nothing.
#include <string>
#include <string_view>

namespace LangueLaterSteps {

// The device's country code from the services (services facade). Empty while the services are not
// there, which picks the language by the device alone.
inline std::string GetCurCountryCode() { return {}; }
// The UI toolkit's default font (UI framework).
inline void SetUiDefaultFont(std::string_view fontName) { (void)fontName; }
// The UI toolkit's strings source that translates the UI packages' texts (UI framework).
inline void SetUiStringsSource(std::string_view xmlText) { (void)xmlText; }

}  // namespace LangueLaterSteps
