#pragma once
// Records and lists kept as JSON text in the preferences store. A key with no text (or the empty
// text) reads as none, and so does text that is not a readable record or list; the latter is logged
// and the stored text is first copied under a backup key, so nothing saved is lost by a failed read.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/prefs_backup.h"
#include "foundation/qel_json_helper.h"
#include "platform/json/json_record.h"
#include "platform/prefs/prefs.h"

class PrefsJsonUtil {
public:
    template <eng::Record T>
    static void SetObject(std::string_view key, const T& value) {
        eng::Prefs::instance().setString(key, eng::writeRecord(value));
    }

    // A record that cannot be read in full is kept aside (PrefsBackup) before it can be overwritten.
    template <eng::Record T>
    static std::optional<T> GetObject(std::string_view key) {
        auto& prefs = eng::Prefs::instance();
        if (!prefs.hasKey(key)) return std::nullopt;
        if (prefs.kind(key) != eng::Prefs::Kind::Text) {
            PrefsBackup::KeepAside(key, "not a text");
            return std::nullopt;
        }
        std::string text = prefs.getString(key, "");
        if (text.empty()) return std::nullopt;
        auto json = eng::json_record_detail::parseObject(text, label(key));
        if (!json) {
            PrefsBackup::KeepAside(key, "not a readable record");
            return std::nullopt;
        }
        T value{};
        int problems;
        {
            eng::json_record_detail::ReadContext ctx(label(key));
            eng::json_record_detail::readValue(*json, value, ctx);
            problems = ctx.problems();
        }
        if (problems > 0) PrefsBackup::KeepAside(key, "some members of the wrong kind");
        return value;
    }

    template <class T>
    static void SetList(std::string_view key, const std::vector<T>& list) {
        eng::Prefs::instance().setString(key, QelJsonHelper::ToJson(list));
    }

    template <class T>
    static std::optional<std::vector<T>> GetList(std::string_view key) {
        std::string text = eng::Prefs::instance().getString(key, "");
        if (text.empty()) return std::nullopt;
        auto list = QelJsonHelper::FromJson<T>(text, label(key));
        if (!list) PrefsBackup::KeepAside(key, "not a readable list");
        return list;
    }

private:
    static std::string label(std::string_view key) { return "@PrefsJsonUtil \"" + std::string(key) + "\""; }
};
