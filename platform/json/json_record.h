#pragma once
// Plain records as JSON objects (nlohmann::ordered_json).
//
// A record lists its fields once, as member pointers with their JSON names:
//
//     struct DailyData { int day = 0; std::vector<int> claimed; };
//     MART_RECORD(DailyData, day, claimed)        // at namespace scope, beside the struct
//
// or, for private fields, MART_RECORD_INTRUSIVE(Type, ...) inside the class body, or by hand:
//
//     inline auto martRecordFields(const DailyData*) {
//         return std::make_tuple(eng::recordField("day", &DailyData::day), ...);
//     }
//     MART_RECORD_JSON(DailyData)
//
// Writing gives one object of the fields in the listed order. Reading fills the fields that are
// present and keeps the others at their defaults; unknown members are ignored; null reads as absent;
// a member of the wrong kind keeps the field's default and the read logs one warning for all of them.
// Nothing here throws on bad data.
//
// Field kinds: records, bool, every integer type (range-checked), enums (as their integer), float,
// double, std::string, std::vector, std::array, std::map with integer keys (an object with decimal
// member names) or text keys, std::optional (null when empty), and any type with its own nlohmann
// conversion. A float is written in its shortest form that reads back to the same float; NaN and
// infinities have no JSON form and are written as null.
#include <array>
#include <charconv>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

using OrderedJson = nlohmann::ordered_json;

template <class T, class M>
struct RecordField {
    const char* name;
    M T::*member;
};

template <class T, class M>
constexpr RecordField<T, M> recordField(const char* name, M T::*member) {
    return {name, member};
}

// A type that lists its fields through martRecordFields, found by argument-dependent lookup.
template <class T>
concept Record = requires(const T* p) { martRecordFields(p); };

// Bounds on JSON text that no real file or save comes near. Text beyond them is refused before it
// is parsed: deep nesting costs stack in every reader, and each member of an insertion-ordered
// object is checked against every earlier one.
struct JsonLimits {
    std::size_t maxDepth;
    std::size_t maxMembers;  // per object
    std::size_t maxBytes;    // 0: any length
};
// Shipped data: scenes, templates, trees, tables, scripts.
inline constexpr JsonLimits kDataJsonLimits{128, 10000, 0};
// A value saved in the preferences store.
inline constexpr JsonLimits kSavedJsonLimits{32, 4096, 1u << 20};

// What makes `text` break `limits` ("nests deeper than 32 levels"), or empty when nothing does. One
// pass over the text; it need not be valid JSON.
std::string jsonLimitProblem(std::string_view text, const JsonLimits& limits);

namespace json_record_detail {

// Collects the problems of one read so that it logs a single line, naming the first.
class ReadContext {
public:
    explicit ReadContext(std::string_view what) : what_(what) {}
    ~ReadContext();
    ReadContext(const ReadContext&) = delete;
    ReadContext& operator=(const ReadContext&) = delete;

    std::size_t enter(std::string_view member);
    std::size_t enterIndex(std::size_t index);
    void leave(std::size_t mark) { path_.resize(mark); }
    // Records a member that could not be read; always false, so callers can return it.
    bool wrong(const char* expected, const OrderedJson& got);
    int problems() const { return problems_; }

private:
    std::string what_;
    std::string path_;
    int problems_ = 0;
    std::string first_;
};

// The double to store for a float: its shortest decimal form when that reads back exactly.
double floatForJson(float value);
// Parses text that must hold one JSON object; logs and gives none otherwise.
std::optional<OrderedJson> parseObject(std::string_view text, std::string_view what);
std::string dumpCompact(const OrderedJson& json);

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsArray : std::false_type {};
template <class T, std::size_t N> struct IsArray<std::array<T, N>> : std::true_type {};
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsIntKeyMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsIntKeyMap<std::map<K, V, C, A>> : std::bool_constant<std::is_integral_v<K> && !std::is_same_v<K, bool>> {};
template <class T> struct IsTextKeyMap : std::false_type {};
template <class V, class C, class A> struct IsTextKeyMap<std::map<std::string, V, C, A>> : std::true_type {};

template <class T>
void writeValue(OrderedJson& j, const T& v) {
    if constexpr (Record<T>) {
        j = OrderedJson::object();
        std::apply([&](const auto&... f) { (writeValue(j[f.name], v.*(f.member)), ...); },
                   martRecordFields(static_cast<const T*>(nullptr)));
    } else if constexpr (std::is_same_v<T, bool>) {
        j = v;
    } else if constexpr (std::is_enum_v<T>) {
        j = static_cast<std::underlying_type_t<T>>(v);
    } else if constexpr (std::is_integral_v<T>) {
        j = v;
    } else if constexpr (std::is_same_v<T, float>) {
        j = floatForJson(v);
    } else if constexpr (std::is_floating_point_v<T>) {
        j = static_cast<double>(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        j = v;
    } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
        j = OrderedJson::array();
        for (const auto& e : v) writeValue(j.emplace_back(), static_cast<const typename T::value_type&>(e));
    } else if constexpr (IsIntKeyMap<T>::value) {
        j = OrderedJson::object();
        for (const auto& [k, e] : v) writeValue(j[std::to_string(k)], e);
    } else if constexpr (IsTextKeyMap<T>::value) {
        j = OrderedJson::object();
        for (const auto& [k, e] : v) writeValue(j[k], e);
    } else if constexpr (IsOptional<T>::value) {
        if (v)
            writeValue(j, *v);
        else
            j = nullptr;
    } else {
        j = v;
    }
}

template <class T>
bool readInteger(const OrderedJson& j, T& v, ReadContext& ctx) {
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (!std::in_range<T>(u)) return ctx.wrong("a number in range", j);
        v = static_cast<T>(u);
    } else if (j.is_number_integer()) {
        auto i = j.get<std::int64_t>();
        if (!std::in_range<T>(i)) return ctx.wrong("a number in range", j);
        v = static_cast<T>(i);
    } else if (j.is_number_float()) {
        // Some writers put whole numbers as 3.0; a fraction is a different value, not a spelling.
        double d = j.get<double>();
        if (!(d >= -9.2e18 && d <= 9.2e18) || static_cast<double>(static_cast<std::int64_t>(d)) != d ||
            !std::in_range<T>(static_cast<std::int64_t>(d)))
            return ctx.wrong("a whole number", j);
        v = static_cast<T>(static_cast<std::int64_t>(d));
    } else {
        return ctx.wrong("a number", j);
    }
    return true;
}

template <class T>
bool readValue(const OrderedJson& j, T& v, ReadContext& ctx) {
    if constexpr (IsOptional<T>::value) {
        if (j.is_null()) {
            v.reset();
            return true;
        }
        typename T::value_type inner{};
        if (!readValue(j, inner, ctx)) return false;
        v = std::move(inner);
        return true;
    } else {
        if (j.is_null()) return true;
        if constexpr (Record<T>) {
            if (!j.is_object()) return ctx.wrong("an object", j);
            std::apply(
                [&](const auto&... f) {
                    (
                        [&] {
                            auto it = j.find(f.name);
                            if (it == j.end()) return;
                            std::size_t mark = ctx.enter(f.name);
                            readValue(*it, v.*(f.member), ctx);
                            ctx.leave(mark);
                        }(),
                        ...);
                },
                martRecordFields(static_cast<const T*>(nullptr)));
            return true;
        } else if constexpr (std::is_same_v<T, bool>) {
            if (!j.is_boolean()) return ctx.wrong("true or false", j);
            v = j.get<bool>();
            return true;
        } else if constexpr (std::is_enum_v<T>) {
            std::underlying_type_t<T> raw{};
            if (!readInteger(j, raw, ctx)) return false;
            v = static_cast<T>(raw);
            return true;
        } else if constexpr (std::is_integral_v<T>) {
            return readInteger(j, v, ctx);
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!j.is_number()) return ctx.wrong("a number", j);
            v = static_cast<T>(j.get<double>());
            return true;
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!j.is_string()) return ctx.wrong("a text", j);
            v = j.get_ref<const std::string&>();
            return true;
        } else if constexpr (IsVector<T>::value) {
            if (!j.is_array()) return ctx.wrong("an array", j);
            T out;
            out.reserve(j.size());
            for (std::size_t i = 0; i < j.size(); ++i) {
                // A bad element keeps its default, so the others stay at their positions.
                typename T::value_type e{};
                std::size_t mark = ctx.enterIndex(i);
                readValue(j[i], e, ctx);
                ctx.leave(mark);
                out.push_back(std::move(e));
            }
            v = std::move(out);
            return true;
        } else if constexpr (IsArray<T>::value) {
            if (!j.is_array()) return ctx.wrong("an array", j);
            for (std::size_t i = 0; i < v.size() && i < j.size(); ++i) {
                std::size_t mark = ctx.enterIndex(i);
                readValue(j[i], v[i], ctx);
                ctx.leave(mark);
            }
            return true;
        } else if constexpr (IsIntKeyMap<T>::value || IsTextKeyMap<T>::value) {
            if (!j.is_object()) return ctx.wrong("an object", j);
            T out;
            for (auto it = j.begin(); it != j.end(); ++it) {
                const std::string& name = it.key();
                std::size_t mark = ctx.enter(name);
                typename T::key_type key{};
                if constexpr (IsIntKeyMap<T>::value) {
                    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), key);
                    if (ec != std::errc() || end != name.data() + name.size() || name.empty()) {
                        ctx.wrong("a whole-number member name", *it);
                        ctx.leave(mark);
                        continue;
                    }
                } else {
                    key = name;
                }
                typename T::mapped_type e{};
                readValue(*it, e, ctx);
                ctx.leave(mark);
                out.insert_or_assign(std::move(key), std::move(e));
            }
            v = std::move(out);
            return true;
        } else {
            try {
                j.get_to(v);
                return true;
            } catch (const std::exception&) {
                return ctx.wrong("a value of the field's kind", j);
            }
        }
    }
}

}  // namespace json_record_detail

// The JSON object of a record.
template <Record T>
OrderedJson toJson(const T& value) {
    OrderedJson j;
    json_record_detail::writeValue(j, value);
    return j;
}

// Fills value from json as described above. False, with a log line naming what, when json is not
// an object (value is then untouched).
template <Record T>
bool fromJson(const OrderedJson& json, T& value, std::string_view what) {
    json_record_detail::ReadContext ctx(what);
    if (!json.is_object()) {
        ctx.wrong("an object", json);
        return false;
    }
    json_record_detail::readValue(json, value, ctx);
    return true;
}

// A record from JSON text. Empty or malformed text, text beyond kSavedJsonLimits, or a value that is
// not an object, gives none with one log line naming what.
template <Record T>
std::optional<T> readRecord(std::string_view text, std::string_view what) {
    auto json = json_record_detail::parseObject(text, what);
    if (!json) return std::nullopt;
    T value{};
    fromJson(*json, value, what);
    return value;
}

// The compact JSON text of a record. Text that is not valid UTF-8 is written with replacement
// characters rather than failing.
template <Record T>
std::string writeRecord(const T& value) {
    return json_record_detail::dumpCompact(toJson(value));
}

}  // namespace eng

// --- Declaring records -------------------------------------------------------------------------

// Applies m(t, x) to each further argument, separated by commas (up to 256 arguments).
#define MART_PP_PARENS ()
#define MART_PP_EXPAND(...) MART_PP_EXPAND4(MART_PP_EXPAND4(MART_PP_EXPAND4(MART_PP_EXPAND4(__VA_ARGS__))))
#define MART_PP_EXPAND4(...) MART_PP_EXPAND3(MART_PP_EXPAND3(MART_PP_EXPAND3(MART_PP_EXPAND3(__VA_ARGS__))))
#define MART_PP_EXPAND3(...) MART_PP_EXPAND2(MART_PP_EXPAND2(MART_PP_EXPAND2(MART_PP_EXPAND2(__VA_ARGS__))))
#define MART_PP_EXPAND2(...) MART_PP_EXPAND1(MART_PP_EXPAND1(MART_PP_EXPAND1(MART_PP_EXPAND1(__VA_ARGS__))))
#define MART_PP_EXPAND1(...) __VA_ARGS__
#define MART_PP_FOR_EACH(m, t, ...) __VA_OPT__(MART_PP_EXPAND(MART_PP_FOR_EACH_STEP(m, t, __VA_ARGS__)))
#define MART_PP_FOR_EACH_STEP(m, t, x, ...) m(t, x) __VA_OPT__(, MART_PP_FOR_EACH_AGAIN MART_PP_PARENS(m, t, __VA_ARGS__))
#define MART_PP_FOR_EACH_AGAIN() MART_PP_FOR_EACH_STEP

#define MART_RECORD_FIELD_(Type, field) ::eng::recordField(#field, &Type::field)

// nlohmann conversions for a record that has its martRecordFields, so j = value and j.get<Type>()
// follow the same rules.
#define MART_RECORD_JSON(Type)                                                                      \
    inline void to_json(::nlohmann::ordered_json& j, const Type& v) { j = ::eng::toJson(v); }        \
    inline void from_json(const ::nlohmann::ordered_json& j, Type& v) { ::eng::fromJson(j, v, #Type); }

// Declares a record's fields, each written under its own name, in this order. Namespace scope, in
// the namespace of Type.
#define MART_RECORD(Type, ...)                                                                       \
    inline auto martRecordFields(const Type*) {                                                     \
        return std::make_tuple(MART_PP_FOR_EACH(MART_RECORD_FIELD_, Type, __VA_ARGS__));             \
    }                                                                                               \
    MART_RECORD_JSON(Type)

// The same inside the class body, where private fields can be named.
#define MART_RECORD_INTRUSIVE(Type, ...)                                                             \
    friend auto martRecordFields(const Type*) {                                                     \
        return std::make_tuple(MART_PP_FOR_EACH(MART_RECORD_FIELD_, Type, __VA_ARGS__));             \
    }                                                                                               \
    friend void to_json(::nlohmann::ordered_json& j, const Type& v) { j = ::eng::toJson(v); }        \
    friend void from_json(const ::nlohmann::ordered_json& j, Type& v) { ::eng::fromJson(j, v, #Type); }
