#pragma once
// Stand-in for the device facts a phone's platform gives: the country from the process locale (an
// override replaces it), the OS version and build (never failing), an advertising id (a setting,
// empty by default) and the app-set id, which answers on the stand-in's worker thread.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace eng::device {

class Device {
public:
    // Upper-case region of the locale: "pt_BR.UTF-8" gives "BR"; empty when it names none.
    static std::string countryFromLocale(std::string_view locale);
    // The override when set, else the region of LC_ALL, LC_MESSAGES or LANG.
    static std::string countryCode();
    static void setCountryOverride(std::optional<std::string> country);

    static std::string osVersion();
    static std::string osBuild();

    static std::string advertisingId();
    static void setAdvertisingId(std::string id);

    static void getAppSetId(std::function<void(std::string)> done);
    static void shutdown();
};

}  // namespace eng::device
