#pragma once
// Records and lists kept as JSON text in the preferences store. A key with no text (or the empty
// text) reads as none, and so does text that is not a readable record or list; the latter is logged
// and the stored text is left as it is, so nothing saved is lost by a failed read.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/qel_json_helper.h"
#include "platform/json/json_record.h"
#include "platform/prefs/prefs.h"

class PrefsJsonUtil {
public:
    template <eng::Record T>
    static void SetObject(std::string_view key, const T& value) {
        eng::Prefs::instance().setString(key, eng::writeRecord(value));
    }

    template <eng::Record T>
    static std::optional<T> GetObject(std::string_view key) {
        std::string text = eng::Prefs::instance().getString(key, "");
        if (text.empty()) return std::nullopt;
        return eng::readRecord<T>(text, label(key));
    }

    template <class T>
    static void SetList(std::string_view key, const std::vector<T>& list) {
        eng::Prefs::instance().setString(key, QelJsonHelper::ToJson(list));
    }

    template <class T>
    static std::optional<std::vector<T>> GetList(std::string_view key) {
        std::string text = eng::Prefs::instance().getString(key, "");
        if (text.empty()) return std::nullopt;
        return QelJsonHelper::FromJson<T>(text, label(key));
    }

private:
    static std::string label(std::string_view key) { return "@PrefsJsonUtil \"" + std::string(key) + "\""; }
};
