/*
 * Sends each analytics event by one of two paths, chosen by the firebaseInitComplete flag:
 * straight to Send, or through the cache as JSON text and then to Send. A passed dependency check
 * sets the flag and queues the first DrainCacheStep, which queues itself again while events
 * remain. The cache is a plain deque without a lock, so pushing and draining have to stay on the
 * main thread.
 */
#include "services/FirebaseSDK.h"

#include <cstdint>
#include <exception>

#include <nlohmann/json.hpp>

#include "platform/analytics/analytics.h"
#include "platform/log/log.h"
#include "services/FirebaseRemoteConfigWrapper.h"
#include "services/ThirdEvent.h"

namespace ThirdInnerSdk {

using ThirdSdk::AnalyticsParams;
using ThirdSdk::ThirdEvent;

namespace {
// any_cast matches the exact held type, so each supported type is tried in turn; any other, such
// as a const char*, becomes the marker text. An empty value becomes JSON null, which fromJson
// turns back into an empty std::any.
nlohmann::ordered_json toJson(const std::any& v) {
    if (!v.has_value()) return nullptr;
    if (auto p = std::any_cast<int>(&v)) return *p;
    if (auto p = std::any_cast<std::int64_t>(&v)) return *p;
    if (auto p = std::any_cast<std::uint32_t>(&v)) return *p;
    if (auto p = std::any_cast<double>(&v)) return *p;
    if (auto p = std::any_cast<float>(&v)) return static_cast<double>(*p);
    if (auto p = std::any_cast<std::string>(&v)) return *p;
    if (auto p = std::any_cast<bool>(&v)) return *p;
    return "<unsupported>";
}

std::any fromJson(const nlohmann::ordered_json& j) {
    if (j.is_null()) return {};
    if (j.is_boolean()) return j.get<bool>();
    // Has to come before is_number, which is true for integers too. An int 5 comes back as
    // std::int64_t 5, the type Send would give it anyway, while a double 3.0 is written as 3.0 and
    // stays a double.
    if (j.is_number_integer()) return j.get<std::int64_t>();
    if (j.is_number()) return j.get<double>();
    if (j.is_string()) return j.get<std::string>();
    return j.dump();
}
}  // namespace

void InternalAnalysticsCacher::Push(const std::string& name, const AnalyticsParams* params) {
    nlohmann::ordered_json pair;
    pair["nameEvt"] = name;
    if (params) {
        nlohmann::ordered_json dict = nlohmann::ordered_json::object();
        for (const auto& [k, v] : *params) dict[k] = toJson(v);
        pair["dictParams"] = std::move(dict);
    } else {
        // Null params are stored as null and an empty list as {}, so Pop can tell them apart
        // through hasParams.
        pair["dictParams"] = nullptr;
    }
    lstCache.push_back(pair.dump());
}

bool InternalAnalysticsCacher::Pop(std::string& name, AnalyticsParams& params, bool& hasParams) {
    if (lstCache.empty()) return false;
    std::string text = std::move(lstCache.front());
    // Removed before parsing, so a text that does not read back cannot block the events behind it.
    // The parse below is told not to throw; a bad text gives a discarded value, which fails the
    // is_object test.
    lstCache.pop_front();
    auto j = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("nameEvt") || !j["nameEvt"].is_string()) {
        eng::Log::error("@InternalAnalysticsCacher a cached event does not read back: " + text);
        return false;
    }
    name = j["nameEvt"].get<std::string>();
    params.clear();
    hasParams = j.contains("dictParams") && j["dictParams"].is_object();
    if (hasParams)
        for (auto& [k, v] : j["dictParams"].items()) params.emplace_back(k, fromJson(v));
    return true;
}

FirebaseSDK& FirebaseSDK::inst() {
    // Never deleted, so the pointer captured by worker callbacks and queued steps stays valid
    // until the process ends.
    static FirebaseSDK* s = new FirebaseSDK();
    return *s;
}

void FirebaseSDK::Init() {
    eng::analytics::Analytics::checkDependencies([this](eng::analytics::DependencyStatus status) {
        // Worker thread.
        if (status == eng::analytics::DependencyStatus::Available) {
            InitializeFirebase();
        } else {
            ThirdEvent::inst().SendEvent(ThirdSdk::TET_FIREBASE_INIT_FAILURE);
            eng::Log::error(std::string("Could not resolve all analytics dependencies: ") +
                            eng::analytics::statusName(status));
        }
        ThirdEvent::inst().SendEvent(ThirdSdk::TET_FIREBASE_LOGIN_UPDATE);
    });
}

void FirebaseSDK::InitializeFirebase() {
    // Collection first, then the flag (release): a main-thread send that sees the flag also finds
    // collection on, and every event cached before the flip is in the cache the drain reads.
    eng::analytics::Analytics::setCollectionEnabled(true);
    firebaseInitComplete.store(true, std::memory_order_release);
    // Queued rather than called, since this runs on the worker thread and the cache belongs to the
    // main thread.
    ThirdSdk::ThirdThread::inst().MainThreadRun([this] { DrainCacheStep(); });
    FirebaseRemoteConfigWrapper::inst().Init();
    eng::analytics::Analytics::setCrashCollectionEnabled(true);
    ThirdEvent::inst().SendEvent(ThirdSdk::TET_FIREBASE_INIT_COMPLETE);
}

void FirebaseSDK::DrainCacheStep() {
    if (eventCache.Count() == 0) return;
    std::string name;
    AnalyticsParams params;
    bool hasParams = false;
    if (eventCache.Pop(name, params, hasParams)) Send(name, hasParams ? &params : nullptr);
    // Checked whether or not Pop succeeded: with three events cached and the second unreadable,
    // the steps send, drop and send, and no fourth is queued.
    if (eventCache.Count() > 0) ThirdSdk::ThirdThread::inst().MainThreadRun([this] { DrainCacheStep(); });
}

void FirebaseSDK::SendAnalyticsEvent(const std::string& name, const AnalyticsParams* params) {
    if (!IsFirebaseAvailable()) {
        eventCache.Push(name, params);
        return;
    }
    Send(name, params);
}

void FirebaseSDK::Send(const std::string& name, const AnalyticsParams* params) {
    using eng::analytics::Parameter;
    // A standard exception is logged and ends here, so DrainCacheStep can still queue the next
    // event.
    try {
        std::vector<Parameter> out;
        if (params) {
            for (const auto& [key, v] : *params) {
                bool error = false;
                if (!v.has_value()) {
                    out.push_back({key, std::string("is null value")});
                    error = true;
                } else if (auto p = std::any_cast<int>(&v)) out.push_back({key, std::int64_t{*p}});
                else if (auto p = std::any_cast<std::int64_t>(&v)) out.push_back({key, *p});
                else if (auto p = std::any_cast<std::uint32_t>(&v)) out.push_back({key, std::int64_t{*p}});
                else if (auto p = std::any_cast<double>(&v)) out.push_back({key, *p});
                else if (auto p = std::any_cast<float>(&v)) out.push_back({key, static_cast<double>(*p)});
                else if (auto p = std::any_cast<std::string>(&v)) out.push_back({key, *p});
                else error = true;
                // A bad value does not hold back the event: {a: 3, b: empty} goes out as a=3,
                // b="is null value", is_error_type="b". An unsupported type, bool included, adds
                // the is_error_type entry alone.
                if (error) {
                    out.push_back({"is_error_type", key});
                    eng::Log::warning("error analytics type:" + name + ":" + key);
                }
            }
        }
        eng::analytics::Analytics::logEvent(name, out);
    } catch (const std::exception& e) {
        eng::Log::error("@FirebaseSDK sending " + name + " failed: " + e.what());
    }
}

void FirebaseSDK::SetUserProperty(const std::string& name, const std::string& value) {
    // Unlike an event, a property set before start-up has finished is dropped, not cached.
    if (IsFirebaseAvailable()) eng::analytics::Analytics::setUserProperty(name, value);
}

void FirebaseSDK::GetFirebaseInstanceId() {
    if (!IsFirebaseAvailable()) return;
    eng::analytics::Analytics::requestInstanceId([](std::string id) {
        ThirdEvent::inst().SendEvent(ThirdSdk::TET_FIREBASE_GET_INSTANCE_ID, std::move(id));
    });
}

void FirebaseSDK::Reset() {
    firebaseInitComplete.store(false, std::memory_order_release);
    eventCache.Clear();
}

}  // namespace ThirdInnerSdk
