/*
 * Holds the parts of record reading and writing that need no templates. Text passes through
 * parseObject, which refuses empty, oversized, malformed or non-object input with one log line and
 * no exception. While the fields are then read, a ReadContext tracks the path of the current
 * member, counts the mismatches and logs them once when it is destroyed. On the way out, floats
 * are shortened before they are stored and the object is dumped as one line.
 */
#include "platform/json/json_record.h"

#include <cmath>
#include <utility>
#include <vector>

#include "platform/log/log.h"

namespace eng {

std::string jsonLimitProblem(std::string_view text, const JsonLimits& limits) {
    if (limits.maxBytes && text.size() > limits.maxBytes)
        return "is " + std::to_string(text.size()) + " bytes long, more than " + std::to_string(limits.maxBytes);
    // Per open container: whether it is an object, and the commas seen in it.
    std::vector<std::pair<bool, std::size_t>> open;
    // Brackets and commas inside strings must not count, and an escaped quote must not end the
    // string.
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '{':
            case '[':
                // Checked before the push, so a limit of 32 accepts 32 open containers and refuses
                // the 33rd.
                if (open.size() >= limits.maxDepth)
                    return "nests deeper than " + std::to_string(limits.maxDepth) + " levels";
                open.emplace_back(c == '{', 0);
                break;
            case '}':
            case ']':
                if (!open.empty()) open.pop_back();
                break;
            case ',':
                // Only commas directly inside an object are counted. An object with n members has
                // n - 1 commas, so reaching maxMembers commas means at least one member too many.
                if (!open.empty() && open.back().first && ++open.back().second >= limits.maxMembers)
                    return "has an object of more than " + std::to_string(limits.maxMembers) + " members";
                break;
            default: break;
        }
    }
    return {};
}

}  // namespace eng

namespace eng::json_record_detail {

ReadContext::~ReadContext() {
    if (problems_ == 0) return;
    Log::warning(what_ + ": " + std::to_string(problems_) + (problems_ == 1 ? " member" : " members") +
                 " of the wrong kind kept the default (" + first_ + ")");
}

// Returns the path's length before the addition, which the caller hands to leave to cut the path
// back. Entering "items", index 2 and "id" builds items[2].id; marks must be undone in reverse
// order.
std::size_t ReadContext::enter(std::string_view member) {
    std::size_t mark = path_.size();
    if (!path_.empty()) path_ += '.';
    path_ += member;
    return mark;
}

std::size_t ReadContext::enterIndex(std::size_t index) {
    std::size_t mark = path_.size();
    path_ += '[';
    path_ += std::to_string(index);
    path_ += ']';
    return mark;
}

bool ReadContext::wrong(const char* expected, const OrderedJson& got) {
    // Only the first mismatch is described; later ones just raise the count. A number is shown by
    // its value, so that a range error is understandable, and anything else by its type name.
    if (problems_++ == 0)
        first_ = (path_.empty() ? std::string("the value") : "'" + path_ + "'") + " should be " + expected +
                 ", is " + (got.is_number() ? got.dump() : std::string(got.type_name()));
    return false;
}

double floatForJson(float value) {
    // NaN and infinities go through unchanged, and the JSON library dumps them as null.
    if (!std::isfinite(value)) return value;
    // The float's shortest decimal form; stored as the double nearest to it, it prints as that
    // form again (0.1f gives 0.1, not 0.10000000149011612).
    char buf[32];
    auto written = std::to_chars(buf, buf + sizeof buf, value);
    double shortest = 0;
    auto parsed = std::from_chars(buf, written.ptr, shortest);
    if (written.ec != std::errc() || parsed.ec != std::errc() || static_cast<float>(shortest) != value)
        return static_cast<double>(value);  // exact, at the cost of a longer text
    return shortest;
}

std::optional<OrderedJson> parseObject(std::string_view text, std::string_view what) {
    std::string name(what);
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        Log::warning(name + ": no record (the text is empty)");
        return std::nullopt;
    }
    // Must run before the parse, because the limits exist to spare the parser deep nesting and
    // huge objects.
    if (std::string why = jsonLimitProblem(text, kSavedJsonLimits); !why.empty()) {
        Log::error(name + ": no record (the text " + why + ")");
        return std::nullopt;
    }
    OrderedJson json;
    try {
        json = OrderedJson::parse(text);
    } catch (const std::exception& e) {
        Log::error(name + ": no record (malformed JSON: " + e.what() + ")");
        return std::nullopt;
    }
    if (!json.is_object()) {
        Log::error(name + ": no record (the JSON is " + json.type_name() + ", not an object)");
        return std::nullopt;
    }
    return json;
}

std::string dumpCompact(const OrderedJson& json) {
    // An indent of -1 keeps everything on one line, and false leaves non-ASCII characters
    // unescaped. The library's default error handler would throw on invalid UTF-8.
    return json.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

}  // namespace eng::json_record_detail
