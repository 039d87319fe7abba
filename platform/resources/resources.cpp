/*
 * Maps an extensionless path to a file under one process-wide root and reads it whole. The loads
 * are layered: loadJson parses what loadText returns, loadText converts what loadBytes reads, and
 * loadBytes opens what resolve finds, so the path check in resolve covers every load. The root is
 * shared without a lock, so it must be set before other threads load.
 */
#include "platform/resources/resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/json/json_record.h"
#include "platform/log/log.h"

namespace eng {
namespace fs = std::filesystem;

namespace {
std::string& rootRef() {
    static std::string r = "assets";
    return r;
}
// Order is precedence: with both a.json and a.txt present, "a" gives a.json. The empty entry lets
// a caller pass the full name "a.txt".
constexpr const char* kExtensions[] = {".json", ".txt", ".bytes", ".wav", ""};
}  // namespace

void Resources::setRoot(std::string root) { rootRef() = std::move(root); }
const std::string& Resources::root() { return rootRef(); }

bool Resources::isSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    fs::path p{std::string(path)};
    // Whole path components are compared, so "a..b" passes while "a/../b" is refused.
    for (auto& part : p)
        if (part == "..") return false;
    return true;
}

std::string Resources::resolve(std::string_view path) {
    if (!isSafePath(path)) return {};
    for (const char* ext : kExtensions) {
        fs::path candidate = fs::path(root()) / (std::string(path) + ext);
        // With an error_code a filesystem error does not throw; it counts as no match and the next
        // extension is tried.
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    return {};
}

bool Resources::exists(std::string_view path) { return !resolve(path).empty(); }

std::optional<std::vector<std::uint8_t>> Resources::loadBytes(std::string_view path) {
    std::string file = resolve(path);
    if (file.empty()) {
        Log::warning("Failed to load resource   " + std::string(path));
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::warning("Failed to load resource   " + std::string(path));
        return std::nullopt;
    }
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::optional<std::string> Resources::loadText(std::string_view path) {
    auto bytes = loadBytes(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::optional<nlohmann::ordered_json> Resources::loadJson(std::string_view path) {
    auto text = loadText(path);
    if (!text) return std::nullopt;
    // Limits are checked on the raw text, so a document that breaks them never reaches the parser.
    if (std::string why = jsonLimitProblem(*text, kDataJsonLimits); !why.empty()) {
        Log::error("malformed JSON resource " + std::string(path) + ": it " + why);
        return std::nullopt;
    }
    try {
        return nlohmann::ordered_json::parse(*text);
    } catch (const std::exception& e) {
        Log::error("malformed JSON resource " + std::string(path) + ": " + e.what());
        return std::nullopt;
    }
}

}  // namespace eng
