#pragma once
// The languages the game ships, how the device picks one, and the font each needs.
#include <array>
#include <string>
#include <string_view>

struct LangueCode {
    static constexpr const char* en_US = "en_US";
    static constexpr const char* zh_CN = "zh_CN";
    static constexpr const char* zh_TW = "zh_TW";
    static constexpr const char* pt = "pt";
    static constexpr const char* ru = "ru";
    static constexpr const char* ja = "ja";
    static constexpr const char* es = "es";
    static constexpr const char* ko = "ko";
    static constexpr const char* id = "id";
    static constexpr const char* de = "de";
    static constexpr const char* ms = "ms";
    static constexpr const char* th = "th";
    static constexpr const char* vi = "vi";
    static constexpr const char* ar = "ar";
    static constexpr const char* it = "it";
    static constexpr const char* fr = "fr";
    static constexpr const char* tr = "tr";
    static constexpr const char* uk = "uk";
    static constexpr const char* pl = "pl";
    static constexpr const char* nl = "nl";

    static constexpr std::array<const char*, 20> All = {en_US, zh_CN, zh_TW, pt, ru, ja, es, ko, id, de,
                                                        ms,    th,    vi,    ar, it, fr, tr, uk, pl, nl};
};

struct LangueTool {
    // The code for this device: its system language, and for English or a language the game does
    // not ship, its country ("ms" in Malaysia, else "en_US").
    static std::string GetSystemDefaultLangue();
    // The same from given values: `systemLanguage` as eng::Application::systemLanguage names it,
    // `countryCode` as the services report it (empty when unknown).
    static std::string GetSystemDefaultLangue(std::string_view systemLanguage, std::string_view countryCode);
};

struct CustomFontConfig {
    // Thai script needs its own font; every other language uses the default one.
    static constexpr const char* FONT_SUPPORT = "th";
    static constexpr const char* FONT_DEF = "impact";

    // The font for a language code.
    static const char* FontForLangCode(std::string_view code);
    // Sets the UI toolkit's default font for the picked language.
    static void ValidateFontByLangCode();
};
