#pragma once
// Wires the advertising layer to the game once the services have started, and ticks it every
// frame. One instance survives every scene change; a later copy removes its own object.
#include <any>
#include <string>

#include "platform/camera/camera.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

class AdAgent : public eng::Component {
public:
    static AdAgent* inst() { return _inst.get(); }

    // Each runs once.
    void InitAd();
    void AppStart();
    void CloseAllBanner();
    bool hasInit() const { return _hasInit; }
    bool isStart() const { return _isStart; }

    static void ShowOnce4DailySave(const std::string&) {}
    static int DailyShowCnt(const std::string&) { return 0; }
    static bool NeedTrapNativeInterstitial();
    static void OnNativeInterstitialCatchOnce() {}
    static int FetchLastGameName();

    void onCreate() override;
    void onUpdate() override;
    void onDestroy() override;

    int lastJoinGame = 0;

private:
    void DeployAd();
    void OnAdMobInitComplete(const std::any&);

    static inline eng::Handle<AdAgent> _inst;
    bool _isStart = false;
    bool _hasInit = false;
    double _initAdmobSec = 0;
};

// Holds the camera native ads would be placed with.
class AdCamera : public eng::Component {
public:
    static void* FetchMainCamera() { return _mainCamera.get(); }
    void onCreate() override;
    void onDestroy() override;

private:
    static inline eng::Handle<eng::Camera> _mainCamera;
};
