/*
 * Simulates a rewarded-ad service: a load answers after a set delay, showing an ad opens a video
 * window, and closing it may earn the reward. Interstitial and banner loads only report errors.
 * One process-wide state, guarded by a mutex, holds the settings, the event poster and the single
 * current window; each ad has its own mutex. Queued events pass through the worker and then the
 * poster, if one is set. Ad callbacks are copied under the lock and called after its release, so
 * they may call back in.
 */
#include "platform/ads/ads.h"

#include <algorithm>
#include <chrono>

#include "platform/ads/video_window.h"
#include "platform/log/log.h"
#include "platform/worker/worker.h"

namespace eng::ads {

namespace {
struct Window {
    // Weak, so an open window does not keep an ad alive that its owner has dropped.
    std::weak_ptr<RewardedAd> ad;
    double openedAt = 0;
    std::uint64_t id = 0;
    bool open = false;
};

struct State {
    std::mutex mutex;
    Settings settings;
    EventPoster poster;
    std::vector<std::string> testDevices;
    bool initialized = false;
    int shown = 0;
    // Starts at 1 because closeWindow takes 0 to mean whichever window is open.
    std::uint64_t nextWindowId = 1;
    Window window;
    Worker worker{"ads"};
};
State& state() {
    // Never deleted, so late events can still use the mutex and worker during static destruction.
    static State* s = new State();
    return *s;
}

double steadyNow() {
    // Time counts from the first call, so only differences between readings mean something.
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double now() {
    std::function<double()> clock;
    {
        std::lock_guard lock(state().mutex);
        clock = state().settings.clock;
    }
    return clock ? clock() : steadyNow();
}

// Runs an ad event where the SDK was told to raise it.
void deliver(std::function<void()> event) {
    EventPoster poster;
    {
        std::lock_guard lock(state().mutex);
        poster = state().poster;
    }
    // Without a poster the event runs at once on the calling thread.
    if (poster) poster(std::move(event));
    else event();
}

void postEvent(std::function<void()> event, double delay = 0) {
    // The poster is looked up when the event falls due, so one set after queuing still receives
    // it.
    state().worker.post([event = std::move(event)]() mutable { deliver(std::move(event)); }, delay);
}

// Closes window `id` if it is still the open one; the reward is earned once the countdown is over.
bool closeWindow(std::uint64_t id) {
    std::shared_ptr<RewardedAd> ad;
    bool rewarded = false;
    double countdown = 0;
    double openedAt = 0;
    {
        std::lock_guard lock(state().mutex);
        Window& w = state().window;
        // The id stops a late close from hitting a newer window: if window 3 was closed early and
        // 4 is open, the delayed close of 3 returns false.
        if (!w.open || (id != 0 && w.id != id)) return false;
        // Cleared under the lock, so of two closers only the first goes on to raise the events.
        w.open = false;
        ad = w.ad.lock();
        countdown = state().settings.countdownSeconds;
        openedAt = w.openedAt;
    }
    // With a countdown of 5, a window opened at 10.0 earns the reward from 15.0 on, but not at
    // 14.9. now() locks the state's mutex itself, so it must be called outside the block above.
    rewarded = now() - openedAt >= countdown;
    if (!ad) return true;
    if (rewarded) ad->fireReward();
    ad->fireClosed();
    return true;
}
}  // namespace

void Ads::configure(Settings settings) {
    // Copied first, because the settings are moved from before the worker gets the same clock.
    std::function<double()> clock = settings.clock;
    {
        std::lock_guard lock(state().mutex);
        state().settings = std::move(settings);
    }
    state().worker.setClock(std::move(clock));
}

Settings Ads::settings() {
    std::lock_guard lock(state().mutex);
    return state().settings;
}

void Ads::setEventPoster(EventPoster poster) {
    std::lock_guard lock(state().mutex);
    state().poster = std::move(poster);
}

void Ads::setTestDeviceIds(std::vector<std::string> ids) {
    std::lock_guard lock(state().mutex);
    state().testDevices = std::move(ids);
}

std::vector<std::string> Ads::testDeviceIds() {
    std::lock_guard lock(state().mutex);
    return state().testDevices;
}

void Ads::initialize(std::function<void()> done) {
    state().worker.post([done = std::move(done)]() mutable {
        {
            std::lock_guard lock(state().mutex);
            // Set before the callback is delivered, so the callback already finds initialized()
            // true.
            state().initialized = true;
        }
        deliver([done = std::move(done)] {
            if (done) done();
        });
    });
}

bool Ads::initialized() {
    std::lock_guard lock(state().mutex);
    return state().initialized;
}

bool Ads::closeVideoWindow() { return closeWindow(0); }

bool Ads::videoWindowOpen() {
    std::lock_guard lock(state().mutex);
    return state().window.open;
}

int Ads::videoWindowsShown() {
    std::lock_guard lock(state().mutex);
    return state().shown;
}

void Ads::shutdown() {
    // Called before taking the mutex, which queued work also needs. Settings, test devices and the
    // id counter are kept, so a late close from before the shutdown cannot match a new window.
    state().worker.restart();
    std::lock_guard lock(state().mutex);
    state().initialized = false;
    state().shown = 0;
    state().window = Window{};
    state().poster = nullptr;
}

void RewardedAd::load(const std::string& unitId, LoadCallback done) {
    // Fill and delay are decided from the settings at the time of the call; a later configure does
    // not affect this load.
    Settings s = Ads::settings();
    state().worker.post(
        [unitId, done = std::move(done),
         noFill = s.noFill || std::find(s.noFillUnits.begin(), s.noFillUnits.end(), unitId) != s.noFillUnits.end()]() mutable {
            std::shared_ptr<RewardedAd> ad;
            std::optional<AdError> error;
            if (noFill) error = AdError{"no fill"};
            else ad = std::make_shared<RewardedAd>(unitId);
            deliver([done = std::move(done), ad, error] {
                if (done) done(ad, error);
            });
        },
        s.readyDelaySeconds);
}

bool RewardedAd::canShow() const {
    std::lock_guard lock(mutex_);
    return !shown_ && !destroyed_;
}

void RewardedAd::show(std::function<void()> onRewardEarned) {
    {
        std::lock_guard lock(mutex_);
        // An ad can be shown once. A repeat reports its failure as an event, but after destroy()
        // fireFailed drops it.
        if (shown_ || destroyed_) {
            std::weak_ptr<RewardedAd> weak = weak_from_this();
            postEvent([weak] {
                if (auto ad = weak.lock()) ad->fireFailed(AdError{"the ad was already shown"});
            });
            return;
        }
        // Set under the lock, so two simultaneous calls cannot both go on. It stays set when the
        // window fails to open, so a retry needs a new ad.
        shown_ = true;
        onReward_ = std::move(onRewardEarned);
    }
    Settings s = Ads::settings();
    std::uint64_t id;
    {
        std::lock_guard lock(state().mutex);
        id = state().nextWindowId++;
    }
    auto open = [&] {
        std::lock_guard lock(state().mutex);
        state().window = Window{weak_from_this(), 0, id, true};
        ++state().shown;
    };
    std::weak_ptr<RewardedAd> weak = weak_from_this();
    if (s.windowless) {
        open();
        {
            std::lock_guard lock(state().mutex);
            // Uses the copied settings because now() would lock the mutex already held here.
            state().window.openedAt = s.clock ? s.clock() : steadyNow();
        }
        Log::info("@Ads video window shown for " + unitId_);
        postEvent([weak, p = s.paidPrecision, v = s.paidValueMicros] {
            if (auto ad = weak.lock()) ad->firePaid(p, v);
        });
        // Any other mode leaves the window open until closeVideoWindow is called.
        if (*s.windowless == WindowlessClose::AfterCountdown) postEvent([id] { closeWindow(id); }, s.countdownSeconds);
        else if (*s.windowless == WindowlessClose::Skip) postEvent([id] { closeWindow(id); });
        return;
    }
    open();
    {
        std::lock_guard lock(state().mutex);
        state().window.openedAt = s.clock ? s.clock() : steadyNow();
    }
    // On failure the open flag and the count are rolled back, and the owner hears of it through an
    // event.
    if (!presentVideoWindow(s.countdownSeconds, [id] { closeWindow(id); })) {
        {
            std::lock_guard lock(state().mutex);
            state().window.open = false;
            --state().shown;
        }
        postEvent([weak] {
            if (auto ad = weak.lock()) ad->fireFailed(AdError{"video window not available"});
        });
        return;
    }
    postEvent([weak, p = s.paidPrecision, v = s.paidValueMicros] {
        if (auto ad = weak.lock()) ad->firePaid(p, v);
    });
}

// Silences the ad: the fire methods return early from now on. An open window stays open and can
// still be closed, without callbacks.
void RewardedAd::destroy() {
    std::lock_guard lock(mutex_);
    destroyed_ = true;
    onReward_ = nullptr;
}

void RewardedAd::fireReward() {
    std::function<void()> f;
    {
        std::lock_guard lock(mutex_);
        if (destroyed_) return;
        // Copied so it can run unlocked; a callback that calls destroy() would otherwise deadlock
        // on mutex_.
        f = onReward_;
    }
    if (f) f();
}

void RewardedAd::fireClosed() {
    std::function<void()> f;
    {
        std::lock_guard lock(mutex_);
        if (destroyed_) return;
        f = onClosed;
    }
    if (f) f();
}

void RewardedAd::firePaid(int precision, std::int64_t micros) {
    std::function<void(int, std::int64_t)> f;
    {
        std::lock_guard lock(mutex_);
        if (destroyed_) return;
        f = onPaid;
    }
    if (f) f(precision, micros);
}

void RewardedAd::fireFailed(const AdError& error) {
    std::function<void(const AdError&)> f;
    {
        std::lock_guard lock(mutex_);
        if (destroyed_) return;
        f = onFailedToShow;
    }
    if (f) f(error);
}

void InterstitialAd::load(const std::string& unitId, LoadCallback done) {
    (void)unitId;
    postEvent([done = std::move(done)] {
        if (done) done(nullptr, AdError{"interstitials are not served"});
    });
}

void BannerView::load() {
    // The event holds this token and a copy of the handler instead of the view, so the view may be
    // gone by then. A handler set after load() is not used.
    std::weak_ptr<bool> alive = alive_;
    auto failed = onLoadFailed;
    postEvent([alive, failed] {
        if (alive.lock() && failed) failed(AdError{"banners are not served"});
    });
}

// Dropping the token mutes failures still queued, and those of later loads.
void BannerView::destroy() { alive_.reset(); }

}  // namespace eng::ads
