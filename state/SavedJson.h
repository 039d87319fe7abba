#pragma once
// Saved lists, maps and records as bare JSON text under a preference key: a list is an array, a map
// with int keys an object whose member names are the keys in decimal, a record an object of its
// fields in declaration order (platform/json/json_record.h rules; missing fields keep defaults).
//
// Reading never throws: text that is empty, not JSON, beyond the size of any real save, or of the
// wrong shape (an object where a list belongs, ...) reads as absent with one log line, so the caller
// keeps its default; damaged text is kept aside under a backup key before anything can overwrite it.
#include <string>
#include <string_view>

#include "foundation/prefs_backup.h"
#include "platform/json/json_record.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"

class SavedJson {
public:
    // Fills `out` from the text under `key`. False when the key is missing (silently) or its text is
    // unusable (logged); `out` is then untouched. Text that is unusable, or read only in part (a
    // member of the wrong kind), is first kept aside under a backup key (PrefsBackup).
    template <class T>
    static bool Read(std::string_view key, T& out) {
        auto& prefs = eng::Prefs::instance();
        if (!prefs.hasKey(key)) return false;
        if (prefs.kind(key) != eng::Prefs::Kind::Text) {
            PrefsBackup::KeepAside(key, "not a text");
            return false;
        }
        bool damaged = false;
        bool ok = Parse(prefs.getString(key), out, key, &damaged);
        if (damaged) PrefsBackup::KeepAside(key, ok ? "some members of the wrong kind" : "not a readable value");
        return ok;
    }

    // The same for text already in hand; `what` names it in log lines. `damaged`, when given, is set
    // when the text could not be read in full.
    template <class T>
    static bool Parse(std::string_view text, T& out, std::string_view what, bool* damaged = nullptr) {
        const std::string label = "@SavedJson \"" + std::string(what) + "\"";
        auto refuse = [&](std::string message, bool isDamage) {
            if (damaged) *damaged = isDamage;
            if (isDamage) eng::Log::error(label + ": " + message + "; ignored");
            else eng::Log::warning(label + ": " + message + "; ignored");
            return false;
        };
        if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
            return refuse("the saved text is empty", false);
        if (std::string why = eng::jsonLimitProblem(text, eng::kSavedJsonLimits); !why.empty())
            return refuse("the saved text " + why + ", beyond any real save", true);
        eng::OrderedJson json = eng::OrderedJson::parse(text, nullptr, false);
        if (json.is_discarded()) return refuse("the saved text is not valid JSON", true);
        if (json.is_null()) return refuse("the saved value is null", false);
        T value{};
        bool shaped;
        int problems;
        {
            eng::json_record_detail::ReadContext ctx(label);
            shaped = eng::json_record_detail::readValue(json, value, ctx);
            problems = ctx.problems();
        }
        if (!shaped) return refuse("the saved value has the wrong shape", true);
        if (damaged) *damaged = problems > 0;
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
