#pragma once
// Loads the game's UI packages (resources under UI_DIR) once each, runs the callbacks that waited
// for a package, remembers which packages are persistent and drops the others on request. Packages
// load synchronously from the resources; the bundle route is two hooks that nothing installs.
// A package file that is missing or damaged is logged with its path, its waiting callbacks are
// dropped and its name is kept in FailedPackages, so the boot can stop with a clear message.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/asset_types.h"
#include "foundation/delegate_def.h"
#include "platform/math/math.h"

namespace eng::gui {
class Widget;
}

class UITool {
public:
    static inline std::string UI_DIR = "UI/";

    static void LoadUIPackage(const std::string& packageName, const calleeVoid& onComplete,
                              bool needDisposeWhenRestart, const std::string& dirOffset = {});
    static void LoadUIPackage(const std::string& packageName, bool needDisposeWhenRestart) {
        LoadUIPackage(packageName, calleeVoid{}, needDisposeWhenRestart);
    }
    static void RemoveAllPackage();
    static void RemovePackage(const std::string& packageName);

    using UseBandleFn = std::function<bool(const std::string&)>;
    using BandleDoneFn = std::function<void(const AssetBundlePtr&, const std::string&)>;
    using LoadBandleFn = std::function<void(const std::string&, BandleDoneFn)>;
    static void Init4ABMode(UseBandleFn calleeUseBandle, LoadBandleFn calleeLoadBandle);

    // Coordinate conversions through the main camera (UI points: root design units, y down).
    static eng::Vec2 WorldPosToUIGlobalPos(eng::Vec3 worldPos);
    static eng::Vec2 WorldPosToUILocalPos(const eng::gui::Widget& com, eng::Vec3 worldPos);
    static eng::Vec3 UIGlobalPosToWorldPos(eng::Vec2 uiPos, float cameraForwardZ);
    static eng::Vec3 UILocalPosToWorldPos(const eng::gui::Widget& com, eng::Vec2 uiPos, float cameraForwardZ);

    static const std::vector<std::string>& PackAdded() { return _lstPackAdded; }
    static const std::vector<std::string>& PackPersistence() { return _lstPackPersistence; }
    static bool IsLoading(const std::string& packageName) { return _dicLoadingCallBack.count(packageName) != 0; }
    static const std::vector<std::string>& FailedPackages() { return _lstPackFailed; }

    // Back to the start state (tests).
    static void Reset();

private:
    static void OnPackAdded(const std::string& name);
    static void OnPackBandleLoaded(const AssetBundlePtr& bundle, std::string packName);
    static void OnPackFailed(const std::string& name, const std::string& path, const std::string& error);

    static inline std::vector<std::string> _lstPackAdded;
    static inline std::vector<std::string> _lstPackPersistence;
    static inline std::vector<std::string> _lstPackFailed;
    static inline std::map<std::string, std::vector<calleeVoid>> _dicLoadingCallBack;
    static inline UseBandleFn _calleeUseBandleMode;
    static inline LoadBandleFn _calleeLoadBandle;
};

// The UI source of one window: its package, loaded through UITool as removable.
class WindowResource {
public:
    explicit WindowResource(std::string name) : fileName(std::move(name)) {}
    std::string fileName;
    std::string binderType;  // not set by anything
    bool loaded = false;
    void Load(std::function<void()> onComplete);
    void Cancel() {}

private:
    // Lives as long as the window's source; the completion checks it is still there.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
