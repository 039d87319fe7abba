#pragma once
// Times and places the money suitcase. Once the runner is past map 3, a suitcase shows up now and
// then at one of the spots `suitcasePos` (the first 30 s after the scene starts, later at least
// 100 s after the last one went) while a rewarded video "scn_video_idlecashbox" can be shown. The
// player stepping on it opens the cash-box window (WATCH_SUITCASE_AD) with its amount; a reward
// from that window flies the bills onto the player and pays the amount out over 1.5 s. A suitcase
// left alone goes after 30 s; one whose window closes without a reward goes at once.
//
// Scene data fields: "suitcasePos" (refs to the spots).
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/singleton_mono_base.h"
#include "platform/core/handle.h"

namespace eng {
class Transform;
}
class MartSuitcaseControl;

class MartRandomMoneySuitcase : public SingletonMonoBase<MartRandomMoneySuitcase> {
public:
    static constexpr const char* VIDEO_PLACEMENT = "scn_video_idlecashbox";
    // The runner map up to which no suitcase shows up.
    static constexpr int LOCKED_UP_TO_MAP = 3;
    static constexpr float CHECK_INTERVAL = 1.0f;
    static constexpr float PAYOUT_DURATION = 1.5f;

    std::vector<eng::Handle<eng::Transform>> suitcasePos;
    eng::Handle<eng::Transform> suitcaseTrans;
    double lastShowTime = 0;
    double nextShowTime = 0;
    bool uiWindowOpening = false;
    bool watchingAd = false;
    bool rewarding = false;
    bool lockedPreUpdate = false;

    // Starts the once-a-second check (the scene manager calls it when the scene starts).
    void Init();
    // One check: the map lock, the end of an ignored suitcase, a new suitcase when one is due.
    void Check();
    // The suitcase now shown, or none.
    MartSuitcaseControl* Suitcase() const;

    // Handlers of the suitcase and of its window.
    void OnEnterSuitcase();
    void OnWatchAdStart();
    void OnWatchAdEnd(bool isReward, int addMoney);
    void OnWindowClosed();

    // For the headless summary: whether a suitcase is shown, its amount and spot, and the flags.
    nlohmann::ordered_json Summary() const;

    void onDestroy() override;

private:
    double Now() const;
    void ShowSuitcase();
    void RemoveSuitcase();
    void PayShare(int share);
    // Money of a granted reward whose timers have not paid it yet.
    long long _unpaid = 0;
    bool _warnedNoSpot = false;
};
