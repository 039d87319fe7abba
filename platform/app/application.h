#pragma once
// The running app as the game sees it: display switches, the identity of the build and the device,
// the system language, opening links outside the game, and the play/quit state of the process.
// All static; main thread.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/app_event.h"  // AppEvent

namespace eng {

enum class Orientation { Portrait, Landscape, Auto };

class Application {
public:
    // Switches the game sets at boot; recorded here for the window and frame loop to honour.
    static int targetFrameRate();  // -1: no cap
    static void setTargetFrameRate(int fps);
    static Orientation orientation();
    static void setOrientation(Orientation orientation);
    static bool sleepTimeoutNever();
    static void setSleepTimeoutNever(bool never);
    static bool multiTouchEnabled();
    static void setMultiTouchEnabled(bool enabled);

    // Logs "open url <url>"; only http, https and mailto links are accepted. An accepted link is
    // recorded (lastOpenedUrl) and, when external opening is allowed, handed to the desktop's opener
    // as one argument, never through a shell. Returns whether the link was accepted.
    static bool openURL(std::string_view url);
    static bool isOpenableUrl(std::string_view url);
    // Off by default so that tests and headless runs never start a browser.
    static void setAllowExternalOpen(bool allow);
    static bool allowExternalOpen();
    // The last link openURL accepted, empty before any.
    static const std::string& lastOpenedUrl();
    // Replaces starting a process: receives the argv that would be run ({"xdg-open", url}) and
    // returns whether it started. An empty function restores the real spawn. For tests.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
    static void setLauncher(Launcher launcher);

    // Identity of the build and the device; each can be overridden (tests, other platforms).
    static std::string identifier();  // "com.stackmart.game"
    static void setIdentifier(std::string id);
    static std::string version();  // "1.0.0"
    static void setVersion(std::string version);
    static std::string productName();  // "Stack Mart"
    static void setProductName(std::string name);
    static std::string deviceModel();  // the machine's product name, else its architecture
    static void setDeviceModel(std::string model);
    static std::string operatingSystem();  // e.g. "Debian GNU/Linux 12 (bookworm) (Linux 6.1.0)"
    static void setOperatingSystem(std::string os);
    // The English name of the system language, from LANG: "en_US.UTF-8" gives "English". Chinese is
    // told apart by region or script where it says: "ChineseSimplified" (zh_CN, zh_SG, zh_Hans),
    // "ChineseTraditional" (zh_TW, zh_HK, zh_MO, zh_Hant), else "Chinese". "Unknown" otherwise.
    static std::string systemLanguage();
    static void setSystemLanguage(std::string language);
    // The language name for a locale text such as "pt_BR.UTF-8" (what systemLanguage applies to LANG).
    static std::string languageFromLocale(std::string_view locale);

    // True while the game loop runs.
    static bool isPlaying();
    static void setPlaying(bool playing);
    // True once the app has begun to quit.
    static bool isQuitting();
    static void setQuitting(bool quitting);

    // Puts every switch, override, hook and flag back to its start value (tests).
    static void resetToDefaults();
};

}  // namespace eng
