#pragma once
// Localisation calls into other pieces of the game: the services (not in the game yet: a named place
// that answers neutrally until they land) and the UI toolkit.
#include <string>
#include <string_view>

#include "platform/gui/package.h"
#include "platform/gui/text_layout.h"

namespace LangueLaterSteps {

// The device's country code from the services (services facade). Empty while the services are not
// there, which picks the language by the device alone.
inline std::string GetCurCountryCode() { return {}; }
// The UI toolkit's default font: a family preference that fontconfig may not have.
inline void SetUiDefaultFont(std::string_view fontName) { eng::gui::Fonts::setDefaultFont(fontName); }
// The UI toolkit's strings source that translates the texts of package items built afterwards.
inline void SetUiStringsSource(std::string_view xmlText) { eng::gui::Packages::setStringsSource(xmlText); }

}  // namespace LangueLaterSteps
