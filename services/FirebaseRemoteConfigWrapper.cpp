/*
 * Fetches remote settings and reads them back under a platform prefix. Defaults travel from
 * SetDefault through defaultCfg to the SDK in Init, which then starts the fetch; its answer is
 * posted to the main thread, where OnFetched activates it. RmtCfg sits on top and goes through
 * ThirdSDK, turning text into the few typed settings the game uses.
 */
#include "services/FirebaseRemoteConfigWrapper.h"

#include <charconv>

#include "platform/remote_config/remote_config.h"
#include "services/FirebaseSDK.h"
#include "services/ThirdEvent.h"
#include "services/ThirdSDK.h"
#include "state/RmtCfgKey.h"

namespace ThirdInnerSdk {

using eng::remote_config::FetchStatus;
using eng::remote_config::RemoteConfig;

namespace {
// Matches exact types only, so a float or an unsigned value becomes JSON null. A const char* must
// not be null, since its text is copied into a string.
nlohmann::json anyToJson(const std::any& v) {
    if (auto p = std::any_cast<std::string>(&v)) return *p;
    if (auto p = std::any_cast<const char*>(&v)) return std::string(*p);
    if (auto p = std::any_cast<int>(&v)) return *p;
    if (auto p = std::any_cast<std::int64_t>(&v)) return *p;
    if (auto p = std::any_cast<double>(&v)) return *p;
    if (auto p = std::any_cast<bool>(&v)) return *p;
    return nullptr;
}
}  // namespace

FirebaseRemoteConfigWrapper& FirebaseRemoteConfigWrapper::inst() {
    static FirebaseRemoteConfigWrapper* w = new FirebaseRemoteConfigWrapper();
    return *w;
}

void FirebaseRemoteConfigWrapper::Init() {
    std::map<std::string, nlohmann::json> defaults;
    // Defaults are read here once, so SetDefault has to come before Init; a later call changes
    // only defaultCfg.
    for (const auto& [k, v] : defaultCfg) defaults[k] = anyToJson(v);
    RemoteConfig::setDefaults(std::move(defaults));
    RemoteConfig::fetch(CACHE_SECONDS, [this](FetchStatus) {
        ThirdSdk::ThirdThread::inst().MainThreadRun([this] { OnFetched(); });
    });
}

void FirebaseRemoteConfigWrapper::OnFetched() {
    switch (RemoteConfig::lastFetchStatus()) {
        case FetchStatus::Success:
            eng::Log::info("@FirebaseRemoteConfigWrapper remote data loaded and ready");
            // Activated before the event goes out, so listeners that read settings in response get
            // the new values.
            RemoteConfig::activate();
            ThirdSdk::ThirdEvent::inst().SendEvent(ThirdSdk::TET_REMOTE_CONFIG_SUCCESS);
            break;
        case FetchStatus::Throttled:
            eng::Log::warning("@FirebaseRemoteConfigWrapper fetching is throttled");
            break;
        case FetchStatus::Failure: eng::Log::warning("@FirebaseRemoteConfigWrapper fetch failed"); break;
        case FetchStatus::Pending: eng::Log::warning("@FirebaseRemoteConfigWrapper fetch still pending"); break;
        case FetchStatus::None: break;
    }
}

void FirebaseRemoteConfigWrapper::SetDefault(const std::map<std::string, std::any>& defaults) {
    defaultCfg = defaults;
}

bool FirebaseRemoteConfigWrapper::Contains(const std::string& key) {
    // While Firebase is unavailable every key counts as absent, and RawValue likewise gives
    // nothing.
    if (!FirebaseSDK::inst().IsFirebaseAvailable()) return false;
    return RemoteConfig::keys().count(key) != 0;
}

std::optional<nlohmann::json> FirebaseRemoteConfigWrapper::RawValue(const std::string& key) {
    if (!FirebaseSDK::inst().IsFirebaseAvailable()) return std::nullopt;
    return RemoteConfig::value(key);
}

RmtCfg& RmtCfg::inst() {
    static RmtCfg* r = new RmtCfg();
    return *r;
}

void RmtCfg::InitRmtCfg(const std::map<std::string, std::any>* defaults) {
    // Defaults go in before the fetch is requested. A null pointer leaves the current ones in
    // place.
    if (defaults) ThirdSdk::ThirdSDK::inst().SetRemoteConfig(*defaults);
    ThirdSdk::ThirdSDK::inst().FetchRemoteConfig();
    // Means that the fetch was requested, not that it has finished; reads may still see defaults.
    _hasInit = true;
}

std::string RmtCfg::FetchRmtValue(const std::string& key) {
    std::string prefixed = std::string(PLATFORM_PREFIX) + "" + key;
    auto& sdk = ThirdSdk::ThirdSDK::inst();
    // The prefixed key wins when it exists: for "x", "and_x" is tried first and plain "x" is the
    // fallback.
    const std::string& use = sdk.HasRemoteConfig(prefixed) ? prefixed : key;
    return sdk.GetRemoteConfigValue<std::string>(use);
}

int RmtCfg::ReadInt(const std::string& key, int fallback) {
    if (!_hasInit) return fallback;
    std::string text = FetchRmtValue(key);
    int v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be an int: "5" gives 5, while "5x", " 5", empty text or a number too
    // large for int gives the fallback.
    return r.ec == std::errc() && r.ptr == text.data() + text.size() ? v : fallback;
}

std::string RmtCfg::AdCfgJsonStr() { return _hasInit ? FetchRmtValue(RmtCfgKey::AD_CFG) : std::string(); }
int RmtCfg::SubBackDailyTrapCnt() { return ReadInt(RmtCfgKey::SUB_BACK_DAILY_CNT, 1); }
int RmtCfg::SubFinishDailyTrapCnt() { return ReadInt(RmtCfgKey::SUB_FINISH_DAILY_CNT, 1); }
// Only the exact text "1" turns it on; "true" does not.
bool RmtCfg::UseBillboard() { return _hasInit && FetchRmtValue(RmtCfgKey::USE_BILLBOARD) == "1"; }

}  // namespace ThirdInnerSdk
