/*
 * Separates where a setting comes from and how it is converted. An implementation supplies raw
 * JSON through RawValue, and the shared GetValue template turns it into the type the caller asks
 * for, so both implementations convert alike. RmtCfg is a separate reader for named game settings,
 * with its own start flag.
 */
#pragma once
// Remote configuration: registers its defaults, fetches once with a 15-minute cache after the
// analytics SDK has started, and activates the result on the main thread. Reads before the start
// give the type's default. RmtCfg reads keys with the platform prefix first.
#include <any>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/log/log.h"

namespace ThirdInnerSdk {

class IQelFirebaseRemoteConfig {
public:
    virtual ~IQelFirebaseRemoteConfig() = default;
    virtual void SetDefault(const std::map<std::string, std::any>& defaults) = 0;
    virtual bool Contains(const std::string& key) = 0;
    // The raw value; GetValue<T> converts it.
    virtual std::optional<nlohmann::json> RawValue(const std::string& key) = 0;

    // A template cannot be virtual, so it is written once on top of the virtual RawValue.
    template <class T>
    T GetValue(const std::string& key);
};

class FirebaseRemoteConfigWrapper : public IQelFirebaseRemoteConfig {
public:
    static FirebaseRemoteConfigWrapper& inst();
    // In seconds: 15 * 60 is 900, passed to the fetch as the cache age.
    static constexpr double CACHE_SECONDS = 15 * 60;

    // Called once on the analytics start-up thread.
    void Init();
    void SetDefault(const std::map<std::string, std::any>& defaults) override;
    bool Contains(const std::string& key) override;
    std::optional<nlohmann::json> RawValue(const std::string& key) override;

    // Holds the defaults between SetDefault and Init, which converts them to JSON.
    std::map<std::string, std::any> defaultCfg;

private:
    FirebaseRemoteConfigWrapper() = default;
    void OnFetched();
};

// Stand-by implementation: knows nothing.
class FirebaseRemoteConfigNoImp : public IQelFirebaseRemoteConfig {
public:
    void SetDefault(const std::map<std::string, std::any>&) override {}
    bool Contains(const std::string&) override { return false; }
    std::optional<nlohmann::json> RawValue(const std::string&) override { return std::nullopt; }
};

template <class T>
T IQelFirebaseRemoteConfig::GetValue(const std::string& key) {
    std::optional<nlohmann::json> v = RawValue(key);
    // No value gives T{}: empty text, false or 0, so callers cannot tell a missing key from a real
    // zero. Contains answers that.
    if (!v) return T{};
    try {
        const nlohmann::json& j = *v;
        // Other JSON kinds come back as their JSON text, so the number 5 reads as "5" and true as
        // "true".
        if constexpr (std::is_same_v<T, std::string>) return j.is_string() ? j.get<std::string>() : j.dump();
        else if constexpr (std::is_same_v<T, bool>) {
            if (j.is_boolean()) return j.get<bool>();
            // Case matters: "true" and "1" are true, any other text, such as "True", is false.
            if (j.is_string()) return j.get<std::string>() == "true" || j.get<std::string>() == "1";
            if (j.is_number()) return j.get<double>() != 0;
            return false;
        } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, double>) {
            // Text goes through double, so "3.7" read as int64 gives 3. stod accepts trailing
            // characters, making "12abc" 12, and throws on "abc", which ends in the catch below
            // with 0.
            if (j.is_string()) return static_cast<T>(std::stod(j.get<std::string>()));
            return j.get<T>();
        } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
            std::string s = j.is_string() ? j.get<std::string>() : j.dump();
            // Copies the text's characters as bytes, without decoding: "AB" gives 65 and 66.
            return T(s.begin(), s.end());
        } else {
            // Types not listed above, plain int among them, compile but give T{} whatever the
            // stored value is.
            return T{};
        }
    } catch (const std::exception& e) {
        eng::Log::warning("@FirebaseRemoteConfigWrapper reading " + key + " failed: " + e.what());
        return T{};
    }
}

class RmtCfg {
public:
    static RmtCfg& inst();
    static constexpr const char* PLATFORM_PREFIX = "and_";

    void InitRmtCfg(const std::map<std::string, std::any>* defaults);
    std::string AdCfgJsonStr();
    int SubBackDailyTrapCnt();
    int SubFinishDailyTrapCnt();
    bool UseBillboard();
    // Tests.
    void Reset() { _hasInit = false; }

private:
    RmtCfg() = default;
    std::string FetchRmtValue(const std::string& key);
    int ReadInt(const std::string& key, int fallback);
    // While false, the getters answer with their fallbacks and do not touch ThirdSDK.
    bool _hasInit = false;
};

}  // namespace ThirdInnerSdk
