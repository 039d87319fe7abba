/*
 * Collects device facts from the platform layer and settles what to answer when one is missing:
 * the country falls back on the system language, and a model text naming no known maker gives
 * NONE. The maker found in the model text then selects the cutout size. The IDFA answer is not
 * returned but sent as an event, so it reaches its listeners through the main-thread runner.
 */
#include "services/LocalUtil.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "platform/app/application.h"
#include "platform/device/device.h"
#include "services/ThirdEvent.h"

namespace ThirdInnerSdk {

std::string LocalUtil::CurCountryCode() {
    try {
        return eng::device::Device::countryCode();
    } catch (const std::exception&) {
        // Empty text is what makes CurFixedCountryCode turn to the language.
        return {};
    }
}

// The names are matched exactly, case included. Other languages give empty text, so
// CurFixedCountryCode can still answer empty.
std::string LocalUtil::CountryFromLanguage(std::string_view language) {
    if (language == "Chinese" || language == "ChineseSimplified") return "CN";
    if (language == "Korean") return "KR";
    if (language == "Portuguese") return "BR";
    if (language == "Russian") return "RU";
    if (language == "ChineseTraditional") return "TW";
    return {};
}

std::string LocalUtil::CurFixedCountryCode() {
    std::string country = CurCountryCode();
    if (!country.empty()) return country;
    return CountryFromLanguage(eng::Application::systemLanguage());
}

std::string LocalUtil::GetAdvertisingId() { return eng::device::Device::advertisingId(); }

// The device layer answers with an empty text on failure, so a caller never sees an exception.
std::string LocalUtil::GetOSVersion() { return eng::device::Device::osVersion(); }
std::string LocalUtil::GetOSBuild() { return eng::device::Device::osBuild(); }

void LocalUtil::GetAppSetId(std::function<void(std::string)> callback) {
    eng::device::Device::getAppSetId(std::move(callback));
}

void LocalUtil::onReqIDFAPermissionCallback(bool granted) {
    ThirdSdk::ThirdEvent::inst().SendEvent(ThirdSdk::TET_IDFA_PERMISSION_REQ_INTERNAL_COMPLETE, granted);
}

ThirdScreenAdaptUtil::ManufacturerType ThirdScreenAdaptUtil::ManufacturerOf(std::string_view deviceModel) {
    if (deviceModel == "n/a") return ManufacturerType::NONE;
    std::string upper(deviceModel);
    // The parameter is unsigned char because toupper is undefined for negative values, which plain
    // char can hold for non-ASCII bytes.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    // The first word found wins, in this order. "vivo 1904" becomes "VIVO 1904" and gives VIVO.
    for (auto [word, type] : {std::pair{"SAMSUNG", ManufacturerType::SAMSUNG}, std::pair{"HUAWEI", ManufacturerType::HUAWEI},
                              std::pair{"VIVO", ManufacturerType::VIVO}, std::pair{"OPPO", ManufacturerType::OPPO},
                              std::pair{"XIAOMI", ManufacturerType::XIAOMI}})
        if (upper.find(word) != std::string::npos) return type;
    return ManufacturerType::NONE;
}

ThirdScreenAdaptUtil::ManufacturerType ThirdScreenAdaptUtil::manufacturer() {
    return ManufacturerOf(eng::Application::deviceModel());
}

// No notch queries exist on this platform: every one answers false, as a failing query would.
bool ThirdScreenAdaptUtil::HasCutoutInScreen() { return false; }

int ThirdScreenAdaptUtil::CutoutSize() {
    switch (manufacturer()) {
        case ManufacturerType::XIAOMI: return 89;  // what a failed size query gives
        case ManufacturerType::OPPO: return CutoutSizeInOppo;
        case ManufacturerType::VIVO: return CutoutSizeInVivo;
        // Makers without a size of their own, NONE included, get 0.
        default: return 0;
    }
}

}  // namespace ThirdInnerSdk
