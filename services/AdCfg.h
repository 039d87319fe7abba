#pragma once
// The advertising configuration: placements ("scenes") name groups, groups name units, units name
// the SDK's ad-unit identifiers. Read from JSON: a missing field keeps its default, unknown keys are
// ignored, enumerations are integers.
#include <string>
#include <vector>

namespace Ad {

enum class AD_CHANNEL { GOOGLE = 0, HUAWEI, MAXAPPLOVIN, VIVORPK, OPPORPK, HUAWEIRPK, TIKTOK, TOPON, MINIGAME, OPPOAPK, VIVOAPK, GDRPK, NONE };
enum class AD_TYPE { BANNER = 0, INTERSTITIAL = 1, VIDEO = 2, NATIVE = 3, NATIVE_INTERSTITIAL = 4, NATIVE_BANNER = 5, NONE = 6 };
enum class GROUP_POLICY { NONE = 0, SEQUENCE = 1, DAILY_CNT_LIMIT = 2, END = 3 };

AD_CHANNEL ChannelFromPlatform(const std::string& platform);
AD_TYPE TypeFromFormat(const std::string& format);
// The channel's name in analytics reports ("admob" for GOOGLE).
const char* ChannelName(AD_CHANNEL channel);

struct AdGroupBrief {
    std::string group;
    int policy = 0;
    int weight = 0;
};

struct AdSceneInfo {
    std::string code;
    std::string subType;
    int interval = 0;
    std::vector<AdGroupBrief> groups;
    int ignorePurchase = 0;
    std::vector<AdSceneInfo> countries;

    // Takes the override's interval, groups and ignorePurchase, and drops the country list.
    void CvtDiff(const AdSceneInfo& diff);
};

struct AdUnitBrief {
    std::string unit;
    int weight = 0;
};

struct AdGroupRawData {
    std::string code;
    int policy = 0;
    int limits = 0;
    int cooldown = 0;
    std::vector<AdUnitBrief> units;
};

struct AdUnitRawData {
    float reqcd = 0;
    std::string code;
    std::string unit;
    float delay = 0;
    float delayRatio = 0;
    int weight = 0;
    std::string platform;
    std::string format;
    AD_CHANNEL adChannel = AD_CHANNEL::GOOGLE;
    AD_TYPE adType = AD_TYPE::NONE;

    void FormatInfo();
};

struct AdCfg {
    std::string admobApp, huaweiApp, maxApplovinApp, vivoRpkApp, oppoRpkApp, huaweiRpkApp, tiktokApp, toponApp,
        miniApp, oppoApkApp, vivoApkApp, gdRpkApp;
    float unitStandLoadSec = 0;
    float fbBannerAutoRefreshSec = 0;
    std::vector<AdSceneInfo> scenes;
    std::vector<AdGroupRawData> groups;
    std::vector<AdUnitRawData> units;
};

// False with `error` naming what is wrong: not JSON, a field of the wrong kind, or a code used twice
// within units, groups or scenes.
bool ParseAdCfg(const std::string& text, AdCfg& out, std::string& error);

}  // namespace Ad
