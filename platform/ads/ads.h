#pragma once
// Stand-in for a mobile advertising SDK. Rewarded videos fill about a second after they are asked
// for; showing one opens the video window with a countdown: closing it after the countdown earns the
// reward, closing it earlier does not. Banners and interstitials are never filled. A shown video
// reports a fixed paid value. Loads answer on the stand-in's worker thread; ad events go through the
// event poster when one is set (the game sets the main thread's), else they run on the worker.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace eng::ads {

// How the video window closes in a run that draws none (headless runs and tests).
enum class WindowlessClose {
    AfterCountdown,  // once the countdown ends, with the reward
    Skip,            // at once, without it
    Hold,            // only through Ads::closeVideoWindow
};

struct Settings {
    double readyDelaySeconds = 1.0;
    double countdownSeconds = 5.0;
    bool noFill = false;                        // every load fails to fill (tests)
    std::vector<std::string> noFillUnits;       // these ad-unit ids never fill (tests)
    std::optional<WindowlessClose> windowless;  // set: no window is drawn
    int paidPrecision = 3;                      // precise
    std::int64_t paidValueMicros = 5000;        // 0.005 a show
    // Seconds on the clock the delays are measured on; thread-safe. Empty: the steady clock.
    std::function<double()> clock;
};

struct AdError {
    std::string message;
};

using EventPoster = std::function<void(std::function<void()>)>;

class Ads {
public:
    static void configure(Settings settings);
    static Settings settings();
    // Any thread may call the poster.
    static void setEventPoster(EventPoster poster);
    static void setTestDeviceIds(std::vector<std::string> ids);
    static std::vector<std::string> testDeviceIds();
    // `done` runs once, as an ad event.
    static void initialize(std::function<void()> done);
    static bool initialized();

    // Developer and test hook: closes the open video window, with the reward once its countdown has
    // ended. False when none is open.
    static bool closeVideoWindow();
    static bool videoWindowOpen();
    static int videoWindowsShown();

    // Joins the worker, drops what is pending and forgets the run's state.
    static void shutdown();
};

// One rewarded video. Callbacks set after a load and before show(); none runs after destroy().
class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd> ad, std::optional<AdError> error)>;
    static void load(const std::string& unitId, LoadCallback done);

    bool canShow() const;
    void show(std::function<void()> onRewardEarned);
    void destroy();

    std::function<void(int precision, std::int64_t valueMicros)> onPaid;
    std::function<void()> onClosed;
    std::function<void(const AdError&)> onFailedToShow;

    // For the stand-in itself.
    explicit RewardedAd(std::string unitId) : unitId_(std::move(unitId)) {}
    void fireReward();
    void fireClosed();
    void firePaid(int precision, std::int64_t micros);
    void fireFailed(const AdError& error);
    const std::string& unitId() const { return unitId_; }

private:
    mutable std::mutex mutex_;
    std::string unitId_;
    bool shown_ = false;
    bool destroyed_ = false;
    std::function<void()> onReward_;
};

// Interstitials are never filled: every load answers with an error.
class InterstitialAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error)>;
    static void load(const std::string& unitId, LoadCallback done);
    bool canShow() const { return false; }
    void destroy() {}
};

// Banners are never filled: every load reports a failure.
class BannerView {
public:
    explicit BannerView(std::string unitId) : unitId_(std::move(unitId)) {}
    void load();
    void show() {}
    void hide() {}
    void destroy();
    std::function<void()> onLoaded;
    std::function<void(const AdError&)> onLoadFailed;
    std::function<void(int precision, std::int64_t valueMicros)> onPaid;

private:
    std::string unitId_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace eng::ads
