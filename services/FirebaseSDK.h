#pragma once
// The analytics SDK's wrapper: starts analytics, crash reporting and remote configuration after the
// dependency check, and is the one place every analytics event is sent from. Events sent before the
// SDK has started wait in a first-in first-out cache of JSON texts and are sent, one per main-thread
// step, once it has.
#include <atomic>
#include <deque>
#include <string>

#include "services/AnalyticsParams.h"

namespace ThirdInnerSdk {

class InternalAnalysticsCacher {
public:
    // Stores a copy, so the caller may reuse its parameters at once.
    void Push(const std::string& name, const ThirdSdk::AnalyticsParams* params);
    // The oldest event; false when none is cached or the text does not read back.
    bool Pop(std::string& name, ThirdSdk::AnalyticsParams& params, bool& hasParams);
    std::size_t Count() const { return lstCache.size(); }
    void Clear() { lstCache.clear(); }

    std::deque<std::string> lstCache;
};

class FirebaseSDK {
public:
    static FirebaseSDK& inst();

    // Starts the dependency check; its continuation runs on the SDK's worker thread.
    void Init();
    // Main thread.
    void SendAnalyticsEvent(const std::string& name, const ThirdSdk::AnalyticsParams* params);
    void SetUserProperty(const std::string& name, const std::string& value);
    void GetFirebaseInstanceId();
    // Any thread: published only after collection is on.
    bool IsFirebaseAvailable() const { return firebaseInitComplete.load(std::memory_order_acquire); }
    void SubscribeMessage(const std::string&) {}
    void UnsubscribeMessage(const std::string&) {}
    void OnActive() {}

    InternalAnalysticsCacher eventCache;

    // Tests: back to not started, cache emptied.
    void Reset();

private:
    FirebaseSDK() = default;
    void InitializeFirebase();
    void DrainCacheStep();
    void Send(const std::string& name, const ThirdSdk::AnalyticsParams* params);

    std::atomic<bool> firebaseInitComplete{false};
};

}  // namespace ThirdInnerSdk
