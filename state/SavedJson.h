#pragma once
// Saved lists, maps and records as bare JSON text under a preference key: a list is an array, a map
// with int keys an object whose member names are the keys in decimal, a record an object of its
// fields in declaration order (platform/json/json_record.h rules; missing fields keep defaults).
//
// Reading never throws and never touches the store: text that is empty, not JSON, or of the wrong
// shape (an object where a list belongs, ...) reads as absent with one log line, so the caller keeps
// its default and every other key stays as it was.
#include <string>
#include <string_view>

#include "platform/json/json_record.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"

class SavedJson {
public:
    // Fills `out` from the text under `key`. False when the key is missing (silently) or its text is
    // unusable (logged); `out` is then untouched.
    template <class T>
    static bool Read(std::string_view key, T& out) {
        auto& prefs = eng::Prefs::instance();
        if (!prefs.hasKey(key)) return false;
        return Parse(prefs.getString(key), out, key);
    }

    // The same for text already in hand; `what` names it in log lines.
    template <class T>
    static bool Parse(std::string_view text, T& out, std::string_view what) {
        const std::string label = "@SavedJson \"" + std::string(what) + "\"";
        if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
            eng::Log::warning(label + ": the saved text is empty; ignored");
            return false;
        }
        eng::OrderedJson json = eng::OrderedJson::parse(text, nullptr, false);
        if (json.is_discarded()) {
            eng::Log::error(label + ": the saved text is not valid JSON; ignored");
            return false;
        }
        if (json.is_null()) {
            eng::Log::warning(label + ": the saved value is null; ignored");
            return false;
        }
        T value{};
        bool shaped;
        {
            eng::json_record_detail::ReadContext ctx(label);
            shaped = eng::json_record_detail::readValue(json, value, ctx);
        }
        if (!shaped) {
            eng::Log::error(label + ": the saved value has the wrong shape; ignored");
            return false;
        }
        out = std::move(value);
        return true;
    }

    template <class T>
    static std::string ToText(const T& value) {
        eng::OrderedJson json;
        eng::json_record_detail::writeValue(json, value);
        return eng::json_record_detail::dumpCompact(json);
    }

    template <class T>
    static void Write(std::string_view key, const T& value) {
        eng::Prefs::instance().setString(key, ToText(value));
    }
};
