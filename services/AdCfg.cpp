/*
 * Turns the configuration text into an AdCfg and maps its platform and format names to
 * enumerations. ParseAdCfg walks the JSON with Reader objects that share one error string, so the
 * first problem silences every later read. It then checks for repeated codes and hands over the
 * result only if everything passed. Channel and type are not set during parsing: FormatInfo
 * derives them later from the texts. Whether the groups and units that are named really exist is
 * not checked here.
 */
#include "services/AdCfg.h"

#include <algorithm>
#include <cctype>
#include <set>

#include <nlohmann/json.hpp>

namespace Ad {

namespace {
using nlohmann::json;

// The parameter is unsigned char because tolower is undefined for negative values, which a plain
// char can hold for bytes outside ASCII.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Reads one field when present; a present field of the wrong kind is an error.
struct Reader {
    // Borrowed, like error below, so a Reader must not outlive the parsed document or the caller's
    // string.
    const json& obj;
    // The path to this object, used in messages, such as AdCfg.groups[2].units[0].
    std::string where;
    std::string& error;

    template <class T>
    void operator()(const char* key, T& field) {
        // After a first error nothing more is read, so the message keeps naming the original
        // cause.
        if (!error.empty()) return;
        auto it = obj.find(key);
        // An explicit null counts as missing and leaves the default in place.
        if (it == obj.end() || it->is_null()) return;
        bool ok;
        // Whole-number fields accept only JSON integers, so 5.0 is refused for an interval, while
        // a float field takes both 5 and 5.5.
        if constexpr (std::is_same_v<T, std::string>) ok = it->is_string();
        else if constexpr (std::is_integral_v<T>) ok = it->is_number_integer();
        else ok = it->is_number();
        if (!ok) {
            error = where + "." + key + " has the wrong kind";
            return;
        }
        field = it->get<T>();
    }

    template <class T, class F>
    void list(const char* key, std::vector<T>& out, F readOne) {
        if (!error.empty()) return;
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return;
        if (!it->is_array()) {
            error = where + "." + key + " is not a list";
            return;
        }
        // The loop also tests error, because readOne may have set it through the nested Reader.
        for (std::size_t i = 0; i < it->size() && error.empty(); ++i) {
            const json& e = (*it)[i];
            std::string at = where + "." + key + "[" + std::to_string(i) + "]";
            if (!e.is_object()) {
                error = at + " is not an object";
                return;
            }
            // A fresh item for each entry, so a missing field takes its default and not the value
            // of the entry before.
            T item;
            readOne(Reader{e, at, error}, item);
            out.push_back(std::move(item));
        }
    }
};

// Overrides have the same shape as scenes, so the function passes itself on for the countries list
// and follows any nesting in the text.
void readScene(Reader r, AdSceneInfo& s) {
    r("code", s.code);
    r("subType", s.subType);
    r("interval", s.interval);
    r.list("groups", s.groups, [](Reader g, AdGroupBrief& b) {
        g("group", b.group);
        g("policy", b.policy);
        g("weight", b.weight);
    });
    r("ignorePurchase", s.ignorePurchase);
    r.list("countries", s.countries, readScene);
}

// An entry without a code counts as the empty code, so two such entries in one list are reported
// as duplicates. Country overrides are not checked, and there the first match applies.
template <class T>
bool unique(const std::vector<T>& items, const char* what, std::string& error) {
    std::set<std::string> seen;
    for (const T& i : items) {
        if (!seen.insert(i.code).second) {
            error = std::string(what) + " code \"" + i.code + "\" is used twice";
            return false;
        }
    }
    return true;
}
}  // namespace

// Upper and lower case are equal here. Any name not in the table, the empty one included, gives
// GOOGLE.
AD_CHANNEL ChannelFromPlatform(const std::string& platform) {
    static const std::pair<const char*, AD_CHANNEL> names[] = {
        {"huawei", AD_CHANNEL::HUAWEI},   {"maxapplovin", AD_CHANNEL::MAXAPPLOVIN}, {"vivorpk", AD_CHANNEL::VIVORPK},
        {"opporpk", AD_CHANNEL::OPPORPK}, {"huaweirpk", AD_CHANNEL::HUAWEIRPK},     {"tiktok", AD_CHANNEL::TIKTOK},
        {"topon", AD_CHANNEL::TOPON},     {"minigame", AD_CHANNEL::MINIGAME},       {"oppoapk", AD_CHANNEL::OPPOAPK},
        {"vivoapk", AD_CHANNEL::VIVOAPK}, {"gdrpk", AD_CHANNEL::GDRPK}};
    std::string p = lower(platform);
    for (auto& [name, ch] : names)
        if (p == name) return ch;
    return AD_CHANNEL::GOOGLE;
}

// Upper and lower case are equal here too: "Reward.Video" gives VIDEO. An unknown or missing
// format gives NONE, not an error.
AD_TYPE TypeFromFormat(const std::string& format) {
    std::string f = lower(format);
    if (f == "banner") return AD_TYPE::BANNER;
    if (f == "interstitial") return AD_TYPE::INTERSTITIAL;
    if (f == "reward.video") return AD_TYPE::VIDEO;
    if (f == "native") return AD_TYPE::NATIVE;
    if (f == "native.interstitial") return AD_TYPE::NATIVE_INTERSTITIAL;
    if (f == "native.banner") return AD_TYPE::NATIVE_BANNER;
    return AD_TYPE::NONE;
}

const char* ChannelName(AD_CHANNEL channel) {
    // The order must follow AD_CHANNEL, because the enum value is the index. A new channel needs
    // an entry here and a higher bound below; NONE has the value 12 and gives an empty text.
    static const char* names[] = {"admob",  "huawei", "maxapplovin", "vivorpk", "opporpk", "huaweirpk",
                                  "tiktok", "topon",  "minigame",    "oppoapk", "vivoapk", "gdrpk"};
    int i = static_cast<int>(channel);
    return i >= 0 && i < 12 ? names[i] : "";
}

// The scene keeps its own code and subType. The other fields are replaced whole and not merged, so
// an override that leaves out its interval sets it to 0.
void AdSceneInfo::CvtDiff(const AdSceneInfo& diff) {
    interval = diff.interval;
    groups = diff.groups;
    ignorePurchase = diff.ignorePurchase;
    countries.clear();
}

// Until this runs, the record has the defaults GOOGLE and NONE, whatever its texts say.
void AdUnitRawData::FormatInfo() {
    adChannel = ChannelFromPlatform(platform);
    adType = TypeFromFormat(format);
}

bool ParseAdCfg(const std::string& text, AdCfg& out, std::string& error) {
    error.clear();
    // The false turns exceptions off: malformed text comes back as a discarded value, tested on
    // the next line.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    // Filled separately, so the caller's configuration stays as it was when anything fails.
    AdCfg cfg;
    Reader r{j, "AdCfg", error};
    r("admobApp", cfg.admobApp);
    r("huaweiApp", cfg.huaweiApp);
    r("maxApplovinApp", cfg.maxApplovinApp);
    r("vivoRpkApp", cfg.vivoRpkApp);
    r("oppoRpkApp", cfg.oppoRpkApp);
    r("huaweiRpkApp", cfg.huaweiRpkApp);
    r("tiktokApp", cfg.tiktokApp);
    r("toponApp", cfg.toponApp);
    r("miniApp", cfg.miniApp);
    r("oppoApkApp", cfg.oppoApkApp);
    r("vivoApkApp", cfg.vivoApkApp);
    r("gdRpkApp", cfg.gdRpkApp);
    r("unitStandLoadSec", cfg.unitStandLoadSec);
    r("fbBannerAutoRefreshSec", cfg.fbBannerAutoRefreshSec);
    r.list("scenes", cfg.scenes, readScene);
    r.list("groups", cfg.groups, [](Reader g, AdGroupRawData& d) {
        g("code", d.code);
        g("policy", d.policy);
        g("limits", d.limits);
        g("cooldown", d.cooldown);
        g.list("units", d.units, [](Reader u, AdUnitBrief& b) {
            u("unit", b.unit);
            u("weight", b.weight);
        });
    });
    r.list("units", cfg.units, [](Reader u, AdUnitRawData& d) {
        u("reqcd", d.reqcd);
        u("code", d.code);
        u("unit", d.unit);
        u("delay", d.delay);
        u("delayRatio", d.delayRatio);
        u("weight", d.weight);
        u("platform", d.platform);
        u("format", d.format);
    });
    // The reads above return nothing, so their shared error is tested once here, before the
    // duplicate check could overwrite it.
    if (!error.empty()) return false;
    // Checked in this order, stopping at the first repeat. The same code may appear once in each
    // of the three lists.
    if (!unique(cfg.units, "unit", error) || !unique(cfg.groups, "group", error) || !unique(cfg.scenes, "scene", error))
        return false;
    out = std::move(cfg);
    return true;
}

}  // namespace Ad
