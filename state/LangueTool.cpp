/*
 * Maps the device's language name, and failing that its country, to a language code, and picks the
 * UI font for the model's code. The form without arguments gathers the device values and hands
 * them to the lookup that works on plain strings.
 */
#include "state/LangueTool.h"

#include "platform/app/application.h"
#include "state/LangueLaterSteps.h"
#include "state/LangueModel.h"

std::string LangueTool::GetSystemDefaultLangue() {
    return GetSystemDefaultLangue(eng::Application::systemLanguage(), LangueLaterSteps::GetCurCountryCode());
}

std::string LangueTool::GetSystemDefaultLangue(std::string_view systemLanguage, std::string_view countryCode) {
    static constexpr struct {
        const char* language;
        const char* code;
    } kByLanguage[] = {
        {"Arabic", LangueCode::ar},     {"Chinese", LangueCode::zh_TW},    {"ChineseTraditional", LangueCode::zh_TW},
        {"ChineseSimplified", LangueCode::zh_CN}, {"Dutch", LangueCode::nl}, {"French", LangueCode::fr},
        {"German", LangueCode::de},     {"Indonesian", LangueCode::id},    {"Italian", LangueCode::it},
        {"Japanese", LangueCode::ja},   {"Korean", LangueCode::ko},        {"Polish", LangueCode::pl},
        {"Portuguese", LangueCode::pt}, {"Russian", LangueCode::ru},       {"Spanish", LangueCode::es},
        {"Thai", LangueCode::th},       {"Turkish", LangueCode::tr},       {"Ukrainian", LangueCode::uk},
        {"Vietnamese", LangueCode::vi},
    };
    // Names must match exactly, and a match settles it before the country is looked at: French in
    // MY gives fr, English in MY gives ms, English elsewhere gives en_US.
    for (const auto& entry : kByLanguage)
        if (systemLanguage == entry.language) return entry.code;
    // Malay devices often report English, so the country decides.
    return countryCode == "MY" ? LangueCode::ms : LangueCode::en_US;
}

// A code counts as supported when it occurs anywhere inside FONT_SUPPORT. The empty check is
// needed because searching for an empty string succeeds at position 0.
const char* CustomFontConfig::FontForLangCode(std::string_view code) {
    return !code.empty() && std::string_view(FONT_SUPPORT).find(code) != std::string_view::npos ? FONT_SUPPORT
                                                                                                 : FONT_DEF;
}

void CustomFontConfig::ValidateFontByLangCode() {
    LangueLaterSteps::SetUiDefaultFont(FontForLangCode(LangueModel::inst().langueCode()));
}
