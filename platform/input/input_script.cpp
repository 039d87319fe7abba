/*
 * Turns JSON into a checked, time-ordered list of input events. parse() and load() each obtain a
 * JSON value and hand it to fromJson(), which runs readEvent() on the entries in turn. The small
 * readers throw ScriptError, and fromJson() turns the first such error into the script's error
 * text. A failed script comes back with that text and no events, so callers test ok() instead of
 * catching.
 */
#include "platform/input/input_script.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/input/utf8.h"
#include "platform/json/json_record.h"
#include "platform/log/log.h"
#include "platform/resources/resources.h"

namespace eng {

namespace {
// A data error inside one event; caught by fromJson, which names the event.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

double number(const Json& e, const char* key) {
    auto it = e.find(key);
    if (it == e.end()) throw ScriptError(std::string("missing \"") + key + "\"");
    if (!it->is_number()) throw ScriptError(std::string("\"") + key + "\" must be a number");
    double v = it->get<double>();
    // The sort in fromJson() compares times, and a NaN there would break its ordering.
    if (!std::isfinite(v)) throw ScriptError(std::string("\"") + key + "\" must be finite");
    return v;
}

Vec2 pair(const Json& e, const char* key) {
    auto it = e.find(key);
    if (it == e.end()) throw ScriptError(std::string("missing \"") + key + "\"");
    const Json& v = *it;
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        throw ScriptError(std::string("\"") + key + "\" must be [x, y]");
    // Checked as doubles: a double beyond the float range has no float to become.
    const double x = v[0].get<double>(), y = v[1].get<double>();
    constexpr double kMax = std::numeric_limits<float>::max();
    // Written as a negated <= so that NaN, for which <= is false, is rejected along with values
    // out of range.
    if (!(std::fabs(x) <= kMax) || !(std::fabs(y) <= kMax))
        throw ScriptError(std::string("\"") + key + "\" must be finite");
    return Vec2{static_cast<float>(x), static_cast<float>(y)};
}

std::string text(const Json& e, const char* key) {
    auto it = e.find(key);
    if (it == e.end()) throw ScriptError(std::string("missing \"") + key + "\"");
    if (!it->is_string()) throw ScriptError(std::string("\"") + key + "\" must be text");
    return it->get<std::string>();
}

// Fills only the fields its type uses; the others keep their defaults. Keys it does not look for
// are ignored.
InputScriptEvent readEvent(const Json& e) {
    if (!e.is_object()) throw ScriptError("an event must be an object");
    InputScriptEvent ev;
    ev.t = number(e, "t");
    if (ev.t < 0) throw ScriptError("\"t\" must not be negative");
    std::string type = text(e, "type");
    if (type == "joystick") {
        ev.type = InputScriptEvent::Type::Joystick;
        ev.dir = pair(e, "dir");
        if (e.contains("until")) {
            ev.until = number(e, "until");
            // An "until" equal to "t" passes; both count from the start of playback, so this is an
            // end time and not a duration.
            if (*ev.until < ev.t) throw ScriptError("\"until\" is before \"t\"");
        }
    } else if (type == "pointerDown" || type == "pointerMove" || type == "pointerUp") {
        ev.type = type == "pointerDown"   ? InputScriptEvent::Type::PointerDown
                  : type == "pointerMove" ? InputScriptEvent::Type::PointerMove
                                          : InputScriptEvent::Type::PointerUp;
        ev.pos = pair(e, "pos");
    } else if (type == "key") {
        ev.type = InputScriptEvent::Type::Key;
        std::string name = text(e, "key");
        auto key = keyFromName(name);
        if (!key) throw ScriptError("unknown key \"" + name + "\"");
        ev.key = *key;
        // A missing action means a full press, down and up; a present one must be text and one of
        // the three names.
        std::string action = e.contains("action") ? text(e, "action") : std::string("press");
        if (action == "press") ev.action = KeyAction::Press;
        else if (action == "down") ev.action = KeyAction::Down;
        else if (action == "up") ev.action = KeyAction::Up;
        else throw ScriptError("unknown key action \"" + action + "\"");
    } else if (type == "tap") {
        ev.type = InputScriptEvent::Type::Tap;
        ev.target = text(e, "target");
        if (ev.target.empty()) throw ScriptError("\"target\" must not be empty");
    } else if (type == "text") {
        ev.type = InputScriptEvent::Type::Text;
        ev.target = text(e, "target");
        if (ev.target.empty()) throw ScriptError("\"target\" must not be empty");
        ev.text = text(e, "text");
        // size() counts bytes: 1024 bytes hold 1024 ASCII characters but only 512 two-byte ones.
        if (ev.text.size() > kMaxScriptText)
            throw ScriptError("\"text\" is longer than " + std::to_string(kMaxScriptText) + " bytes");
        if (!utf8::valid(ev.text)) throw ScriptError("\"text\" is not valid UTF-8");
    } else {
        throw ScriptError("unknown event type \"" + type + "\"");
    }
    return ev;
}
}  // namespace

InputScript InputScript::fromJson(const Json& data, std::string_view label) {
    InputScript script;
    const Json* list = &data;
    // An object without "events" stays as it is and fails the array test below.
    if (data.is_object() && data.contains("events")) list = &data["events"];
    if (!list->is_array()) {
        script.error_ = std::string(label) + ": expected a list of events";
    } else {
        for (std::size_t i = 0; i < list->size(); ++i) {
            // The wide catch also covers exceptions from the JSON library, so they too are
            // reported with the event's index, counted from 0 in the list's order before sorting.
            try {
                script.events_.push_back(readEvent((*list)[i]));
            } catch (const std::exception& e) {
                script.error_ = std::string(label) + ": event " + std::to_string(i) + ": " + e.what();
                // The first bad event ends the reading, as none of the script will be kept.
                break;
            }
        }
    }
    if (!script.ok()) {
        // All or nothing: half a script would drive the game into states nobody scripted.
        script.events_.clear();
        Log::error(script.error_ + "; the script holds no events");
        return script;
    }
    // Stable, so a pointerDown and pointerUp written with the same t still play in that order;
    // playback can then walk the list once from front to back.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const InputScriptEvent& a, const InputScriptEvent& b) { return a.t < b.t; });
    return script;
}

InputScript InputScript::parse(std::string_view text, std::string_view label) {
    // The limits are checked on the raw text, before the parser spends memory or stack on it.
    if (std::string why = jsonLimitProblem(text, kDataJsonLimits); !why.empty()) {
        InputScript script;
        script.error_ = std::string(label) + ": the text " + why;
        Log::error(script.error_ + "; the script holds no events");
        return script;
    }
    // The false turns off parser exceptions; a syntax error comes back as a discarded value.
    Json data = Json::parse(text, nullptr, false);
    if (data.is_discarded()) {
        InputScript script;
        script.error_ = std::string(label) + ": not valid JSON";
        Log::error(script.error_ + "; the script holds no events");
        return script;
    }
    return fromJson(data, label);
}

InputScript InputScript::load(std::string_view resourcePath) {
    auto data = Resources::loadJson(resourcePath);
    if (!data) {
        InputScript script;
        script.error_ = std::string(resourcePath) + ": missing or unreadable";
        Log::error(script.error_ + "; the script holds no events");
        return script;
    }
    // The path doubles as the label, so errors name the resource.
    return fromJson(*data, resourcePath);
}

}  // namespace eng
