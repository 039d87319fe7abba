#pragma once
// Localisation calls into the services (above this layer: they install their country source here)
// and into the UI toolkit.
#include <functional>
#include <string>
#include <string_view>

#include "platform/gui/package.h"
#include "platform/gui/text_layout.h"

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
// The UI toolkit's default font: a family preference that fontconfig may not have.
inline void SetUiDefaultFont(std::string_view fontName) { eng::gui::Fonts::setDefaultFont(fontName); }
// The UI toolkit's strings source that translates the texts of package items built afterwards.
inline void SetUiStringsSource(std::string_view xmlText) { eng::gui::Packages::setStringsSource(xmlText); }

}  // namespace LangueLaterSteps
