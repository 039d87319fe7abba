#pragma once
// Device facts for the services: country, advertising id, OS version and build, app-set id.
// Every answer is neutral (empty text) when the device gives none; nothing here throws.
#include <functional>
#include <string>
#include <string_view>

namespace ThirdInnerSdk {

class LocalUtil {
public:
    static std::string CurCountryCode();
    // The country, else one derived from the system language ("CN", "KR", "BR", "RU", "TW").
    static std::string CurFixedCountryCode();
    static std::string CountryFromLanguage(std::string_view language);
    static std::string GetAdvertisingId();
    static std::string GetOSVersion();
    static std::string GetOSBuild();
    static void GetAppSetId(std::function<void(std::string)> callback);
    static void RequestIDFAPermission() {}
    static void onReqIDFAPermissionCallback(bool granted);
};

// Display-cutout facts; this platform reports no cutout.
class ThirdScreenAdaptUtil {
public:
    enum class ManufacturerType { NONE = 0, HUAWEI = 1, XIAOMI = 2, OPPO = 3, VIVO = 4, SAMSUNG = 5, APPLE = 6 };
    static ManufacturerType ManufacturerOf(std::string_view deviceModel);
    static ManufacturerType manufacturer();
    static bool HasCutoutInScreen();
    static int CutoutSize();
    static constexpr int CutoutSizeInOppo = 80;
    static constexpr int CutoutSizeInVivo = 32;
    static bool IsPad() { return false; }
    static bool IsAS() { return false; }
    static int StandDpi() { return 160; }
    static bool hasBangs() { return false; }
};

}  // namespace ThirdInnerSdk
