#pragma once
// Command-line options of the game's executable.
#include <optional>
#include <string>
#include <vector>

// The longest run --seconds asks for: about 116 days of simulated time.
constexpr long kMaxSeconds = 10'000'000;

struct AppOptions {
    bool headless = false;
    double seconds = -1;        // stop after this much simulated time; < 0: run until quit
    std::string dataDir;        // where the preferences store lives
    std::string assetsDir;      // the resources folder
    std::string scene;          // load this scene right after the boot (developer option)
    std::string inputFile;      // scripted input (JSON) for headless runs
    std::string screenshot;     // write the last frame as a PNG
    int width = 720;
    int height = 1280;
    bool showHelp = false;
    // Developer and test switches for the stand-in services.
    std::string consent;                // --consent accept|decline|window: answer without the window, or draw it
    std::string adVideo;                // --ad-video reward|skip|hold|window: close without a window, or draw it
    bool adNoFill = false;              // --ad-no-fill: no advert ever fills
    std::string deepLink;               // --deep-link URL: the install's deferred deep link
    std::string locale;                 // --locale ll_CC: the device's language and country
    bool developer = false;             // --developer: the developer panels may open
    std::string supportAddress;         // --support-address: the contact window's mail address
};

// Parses argv; on a bad option returns none and sets `error`.
std::optional<AppOptions> parseAppOptions(const std::vector<std::string>& args, std::string& error);
const char* appUsage();
