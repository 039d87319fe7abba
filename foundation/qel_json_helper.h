#pragma once
// Lists as JSON: a list is stored as an object with one array member, "Items", so a list of two
// records reads {"Items":[{...},{...}]}. Elements are written and read by the plain-record rules
// (platform/json/json_record.h): records, numbers, texts, nested lists, and types with their own
// nlohmann conversion.
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/json/json_record.h"
#include "platform/log/log.h"

class QelJsonHelper {
public:
    template <class T>
    struct ArryWrapper {
        std::vector<T> Items;
        friend auto martRecordFields(const ArryWrapper*) {
            return std::make_tuple(eng::recordField("Items", &ArryWrapper::Items));
        }
    };

    template <class T>
    static std::string ToJson(const std::vector<T>& items, bool prettyPrint = false) {
        ArryWrapper<T> wrapper{items};
        if (!prettyPrint) return eng::writeRecord(wrapper);
        return eng::toJson(wrapper).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }

    // The Items of the text; none, with a log line naming `what`, when the text is not JSON or has
    // no Items array.
    template <class T>
    static std::optional<std::vector<T>> FromJson(std::string_view text, std::string_view what = "@QelJsonHelper") {
        if (std::string why = eng::jsonLimitProblem(text, eng::kSavedJsonLimits); !why.empty()) {
            eng::Log::error(std::string(what) + ": no list (the text " + why + ")");
            return std::nullopt;
        }
        auto json = eng::OrderedJson::parse(text, nullptr, false);
        if (json.is_discarded()) {
            eng::Log::error(std::string(what) + ": no list (malformed JSON)");
            return std::nullopt;
        }
        auto it = json.is_object() ? json.find("Items") : json.end();
        if (it == json.end() || !it->is_array()) {
            eng::Log::warning(std::string(what) + ": no list (the text has no \"Items\" array)");
            return std::nullopt;
        }
        ArryWrapper<T> wrapper;
        eng::fromJson(json, wrapper, what);
        return std::move(wrapper.Items);
    }
};
