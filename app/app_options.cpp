/*
 * Turns the command-line words into one AppOptions record in a single pass from left to right, and
 * holds the usage text that main prints for help or after an error. An option either sets a switch
 * or takes the word after it as its value, and values with a fixed form are checked before they
 * are stored. The first bad word ends the parse with an error text and no options, so a half-read
 * command line never reaches GameApp. An empty string or negative seconds means that the option
 * was not given, and GameApp picks its defaults from that.
 */
#include "app/app_options.h"

#include <cmath>
#include <cstdlib>

#include "screens/MartContactUsWindow.h"

const char* appUsage() {
    return "usage: stackmart [--headless] [--seconds N] [--data-dir DIR] [--assets DIR] [--scene NAME]\n"
           "                 [--input FILE] [--screenshot FILE.png] [--size WxH]\n"
           "developer and test switches:\n"
           "  --consent accept|decline|window  answer consent without its window (headless: accept),\n"
           "                             or draw the window (scripted taps: ConsentWindow/accept)\n"
           "  --ad-video reward|skip|hold|window  close the video window after its countdown, at once,\n"
           "                             or never without drawing it (headless: reward), or draw it\n"
           "                             (scripted taps: VideoWindow/close)\n"
           "  --ad-no-fill               no advert fills\n"
           "  --developer                the developer panels may open\n"
           "  --deep-link URL            the install's deferred deep link\n"
           "  --locale ll_CC             the device's language and country\n"
           "  --support-address ADDRESS  where the contact window's support mail goes (none by default)\n";
}

// A repeated option overwrites its earlier value, so the last one counts. The error text is
// written only on failure; on success the caller's string stays as it was.
std::optional<AppOptions> parseAppOptions(const std::vector<std::string>& args, std::string& error) {
    AppOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the next word, so the loop does not read a value as an option. The word is
        // taken as it stands, even with leading dashes: --scene --headless asks for a scene named
        // --headless.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after --help, so a bad option later on the line still fails with its
            // own error.
            o.showHelp = true;
        } else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            // strtod stops at the first character it cannot use, so 5s leaves end on the s and is
            // refused. It also accepts inf and nan, which is why the value must be finite as well.
            double s = std::strtod(v.c_str(), &end);
            // The frame count is seconds * 60 in a long; beyond this no run is meant.
            if (v.empty() || end == v.c_str() || *end || !std::isfinite(s) || !(s > 0) || s > kMaxSeconds) {
                error = "--seconds needs a number above 0 and at most " + std::to_string(kMaxSeconds) +
                        ", got \"" + v + "\"";
                return std::nullopt;
            }
            o.seconds = s;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--assets") {
            if (!value(o.assetsDir)) return std::nullopt;
        } else if (a == "--scene") {
            if (!value(o.scene)) return std::nullopt;
        } else if (a == "--input") {
            if (!value(o.inputFile)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            int w = 0, h = 0;
            // Both limits are inclusive: 15x800 is refused and 16x800 passes. The upper limit also
            // bounds the picture buffers, as 8192 x 8192 pixels of 4 bytes take 268,435,456 bytes.
            if (std::sscanf(v.c_str(), "%dx%d", &w, &h) != 2 || w < 16 || h < 16 || w > 8192 || h > 8192) {
                error = "--size needs WxH, got \"" + v + "\"";
                return std::nullopt;
            }
            o.width = w;
            o.height = h;
        } else if (a == "--consent") {
            if (!value(v)) return std::nullopt;
            // The word is kept as text because configureStandIns must tell a missing option from
            // window: only the missing one gets the headless default.
            if (v != "accept" && v != "decline" && v != "window") {
                error = "--consent needs accept, decline or window, got \"" + v + "\"";
                return std::nullopt;
            }
            o.consent = v;
        } else if (a == "--ad-video") {
            if (!value(v)) return std::nullopt;
            if (v != "reward" && v != "skip" && v != "hold" && v != "window") {
                error = "--ad-video needs reward, skip, hold or window, got \"" + v + "\"";
                return std::nullopt;
            }
            o.adVideo = v;
        } else if (a == "--ad-no-fill") {
            o.adNoFill = true;
        } else if (a == "--developer") {
            o.developer = true;
        } else if (a == "--deep-link") {
            if (!value(o.deepLink)) return std::nullopt;
        } else if (a == "--locale") {
            if (!value(v)) return std::nullopt;
            // Checks the form, not whether the locale exists: p is too short and pt/BR has a
            // slash, but xx_YY passes.
            if (v.size() < 2 || v.find_first_of(" ;|&$`\\/") != std::string::npos) {
                error = "--locale needs a locale such as pt_BR, got \"" + v + "\"";
                return std::nullopt;
            }
            o.locale = v;
        } else if (a == "--support-address") {
            if (!value(v)) return std::nullopt;
            // The contact window's own test decides, so the rule for an address is kept in one
            // place.
            if (!MartContactUsWindow::IsUsableAddress(v)) {
                error = "--support-address needs a plain mail address such as help@example.org, got \"" + v + "\"";
                return std::nullopt;
            }
            o.supportAddress = v;
        } else {
            // Words without dashes end here too, since the program takes no positional arguments.
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    return o;
}
