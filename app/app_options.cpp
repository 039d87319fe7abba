#include "app/app_options.h"

#include <cmath>
#include <cstdlib>

const char* appUsage() {
    return "usage: stackmart [--headless] [--seconds N] [--data-dir DIR] [--assets DIR] [--scene NAME]\n"
           "                 [--input FILE] [--screenshot FILE.png] [--size WxH]\n";
}

std::optional<AppOptions> parseAppOptions(const std::vector<std::string>& args, std::string& error) {
    AppOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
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
            o.showHelp = true;
        } else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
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
            if (std::sscanf(v.c_str(), "%dx%d", &w, &h) != 2 || w < 16 || h < 16 || w > 8192 || h > 8192) {
                error = "--size needs WxH, got \"" + v + "\"";
                return std::nullopt;
            }
            o.width = w;
            o.height = h;
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    return o;
}
