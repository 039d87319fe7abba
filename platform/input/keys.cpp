/*
 * Translates between keys and text names: a lower-cased lookup in one table, where some keys have
 * two spellings, and a switch that gives each key a single display name. Every real key's display
 * name is in the table once lower-cased, so what keyName returns reads back through keyFromName as
 * the same key.
 */
#include "platform/input/keys.h"

#include <cctype>
#include <string>

namespace eng {

namespace {
struct KeyNameEntry {
    const char* name;
    Key key;
};
// Names here must be lower case, since the lookup folds only the name it is given.
constexpr KeyNameEntry kNames[] = {
    {"left", Key::Left},     {"arrowleft", Key::Left},   {"right", Key::Right}, {"arrowright", Key::Right},
    {"up", Key::Up},         {"arrowup", Key::Up},       {"down", Key::Down},   {"arrowdown", Key::Down},
    {"w", Key::W},           {"a", Key::A},              {"s", Key::S},         {"d", Key::D},
    {"escape", Key::Escape}, {"esc", Key::Escape},       {"space", Key::Space},
    {"f1", Key::F1},         {"backspace", Key::Backspace}, {"enter", Key::Enter}, {"return", Key::Enter},
};
}  // namespace

std::optional<Key> keyFromName(std::string_view name) {
    std::string lower;
    // std::tolower is undefined for negative values, which a non-ASCII byte in a signed char would
    // be; hence the cast.
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& e : kNames)
        if (lower == e.name) return e.key;
    return std::nullopt;
}

const char* keyName(Key key) {
    switch (key) {
        case Key::Left: return "Left";
        case Key::Right: return "Right";
        case Key::Up: return "Up";
        case Key::Down: return "Down";
        case Key::W: return "W";
        case Key::A: return "A";
        case Key::S: return "S";
        case Key::D: return "D";
        case Key::Escape: return "Escape";
        case Key::Space: return "Space";
        case Key::F1: return "F1";
        case Key::Backspace: return "Backspace";
        case Key::Enter: return "Enter";
        case Key::Count: break;
    }
    return "?";
}

}  // namespace eng
