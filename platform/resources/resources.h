#pragma once
// Read-only resources shipped with the game, loaded from the assets folder by a path without extension.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

class Resources {
public:
    // The assets folder. Default: "assets" next to the executable (set by the app), else "./assets".
    static void setRoot(std::string root);
    static const std::string& root();

    // Loads "path" trying the extensions .json, .txt, .bytes, .wav and none, in that order.
    // A missing resource gives none and a warning.
    static std::optional<std::string> loadText(std::string_view path);
    static std::optional<std::vector<std::uint8_t>> loadBytes(std::string_view path);
    // Parsed with nlohmann's ordered JSON; a malformed file gives none and an error line naming the file.
    static std::optional<nlohmann::ordered_json> loadJson(std::string_view path);
    // True when a file for the path exists (no warning).
    static bool exists(std::string_view path);
    // The file a path resolves to, or empty.
    static std::string resolve(std::string_view path);
    // Paths with ".." or an absolute start are refused (resources never leave the assets folder).
    static bool isSafePath(std::string_view path);
};

}  // namespace eng
