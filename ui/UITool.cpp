/*
 * Loads UI packages by name and converts points between world space and UI space. A request
 * completes at once when the package is already added, joins the callbacks waiting for it, or
 * opens a waiting entry and starts the load; success and failure both erase that entry. The lists
 * and the waiting map are static and shared by all callers. The conversions use the main camera
 * and the stage's content scale.
 */
#include "ui/UITool.h"

#include <algorithm>

#include "platform/gui/label.h"  // before stage.h, which needs TextInput complete
#include "platform/camera/camera.h"
#include "platform/core/world.h"
#include "platform/gui/package.h"
#include "platform/gui/stage.h"
#include "platform/log/log.h"

namespace {
bool Has(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}
}  // namespace

void UITool::LoadUIPackage(const std::string& packageName, const calleeVoid& onComplete, bool needDisposeWhenRestart,
                           const std::string& dirOffset) {
    // Recorded before the early returns, so a later request can still make a loaded package
    // persistent. A request with true does not undo that.
    if (!needDisposeWhenRestart && !Has(_lstPackPersistence, packageName)) _lstPackPersistence.push_back(packageName);
    if (Has(_lstPackAdded, packageName)) {
        if (onComplete) onComplete();
        return;
    }
    if (auto it = _dicLoadingCallBack.find(packageName); it != _dicLoadingCallBack.end()) {
        auto& list = it->second;
        // A delegate that already waits is not added again, or it would run twice. An empty one is
        // stored and later skipped by OnPackAdded.
        const bool already = onComplete && std::any_of(list.begin(), list.end(), [&](const calleeVoid& c) { return c == onComplete; });
        if (!already) list.push_back(onComplete);
        return;
    }
    // The entry has to exist before the load starts: it marks the package as loading, and
    // OnPackAdded takes the callbacks from it.
    _dicLoadingCallBack[packageName] = {onComplete};
    if (_calleeUseBandleMode && _calleeUseBandleMode(packageName) && _calleeLoadBandle) {
        _calleeLoadBandle(packageName, [](const AssetBundlePtr& bundle, const std::string& name) { OnPackBandleLoaded(bundle, name); });
        return;
    }
    // The parts are joined as they are, so dirOffset needs its own trailing slash: "UI/" + "Sub/"
    // + "Gears" gives "UI/Sub/Gears".
    const std::string path = UI_DIR + dirOffset + packageName;
    std::string error;
    if (!eng::gui::Packages::add(path, &error)) {
        OnPackFailed(packageName, path, error);
        return;
    }
    OnPackAdded(packageName);
}

void UITool::OnPackAdded(const std::string& name) {
    if (!Has(_lstPackAdded, name)) _lstPackAdded.push_back(name);
    std::vector<calleeVoid> callbacks;
    if (auto it = _dicLoadingCallBack.find(name); it != _dicLoadingCallBack.end()) {
        // Moved out and erased before any callback runs, so a callback may request packages
        // without changing the list being walked.
        callbacks = std::move(it->second);
        _dicLoadingCallBack.erase(it);
    }
    for (const calleeVoid& cb : callbacks)
        if (cb) cb();
}

void UITool::OnPackFailed(const std::string& name, const std::string& path, const std::string& error) {
    eng::Log::error("@UITool UI package \"" + name + "\" (" + path + ") could not be loaded" +
                    (error.empty() ? std::string() : ": " + error));
    // Nothing will ever complete them; a later request tries the file again.
    _dicLoadingCallBack.erase(name);
    // The name stays listed even when a later try succeeds; only Reset clears it.
    if (!Has(_lstPackFailed, name)) _lstPackFailed.push_back(name);
}

void UITool::OnPackBandleLoaded(const AssetBundlePtr& bundle, std::string packName) {
    (void)bundle;
    // No bundle format is loaded in this game; the route is kept for the two hooks only.
    eng::Log::error("@UITool bundle packages are not supported: " + packName);
    _dicLoadingCallBack.erase(packName);
    if (!Has(_lstPackFailed, packName)) _lstPackFailed.push_back(packName);
}

void UITool::RemoveAllPackage() {
    // Names are collected first because RemovePackage erases from _lstPackAdded, which must not
    // change while it is being looped over.
    std::vector<std::string> drop;
    for (const std::string& name : _lstPackAdded)
        if (!Has(_lstPackPersistence, name)) drop.push_back(name);
    for (const std::string& name : drop) RemovePackage(name);
}

void UITool::RemovePackage(const std::string& packageName) {
    if (!Has(_lstPackAdded, packageName)) return;
    eng::gui::Packages::remove(packageName);
    _lstPackAdded.erase(std::remove(_lstPackAdded.begin(), _lstPackAdded.end(), packageName), _lstPackAdded.end());
}

void UITool::Init4ABMode(UseBandleFn calleeUseBandle, LoadBandleFn calleeLoadBandle) {
    _calleeUseBandleMode = std::move(calleeUseBandle);
    _calleeLoadBandle = std::move(calleeLoadBandle);
}

namespace {
eng::Camera* MainCamera() {
    eng::World* world = eng::World::active();
    return world ? eng::Camera::main(*world) : nullptr;
}
float ContentScale() {
    eng::gui::Stage* s = eng::gui::Stage::active();
    // Falls back to 1 without a stage or with a scale of 0 or less, so the conversions can divide
    // by it.
    return s && s->contentScale() > 0 ? s->contentScale() : 1.0f;
}
}  // namespace

eng::Vec2 UITool::WorldPosToUIGlobalPos(eng::Vec3 worldPos) {
    eng::Camera* cam = MainCamera();
    if (!cam) return {};
    eng::Vec3 p = cam->worldToScreenPoint(worldPos);
    if (p.z < 0) {
        p.x = -p.x;
        p.y = -p.y;
    }
    // Screen y counts from the bottom and UI y from the top, so y is turned over in pixels before
    // the scale is divided out: at height 1920 and scale 2, screen y 480 becomes 1440 and then
    // 720.
    p.y = static_cast<float>(cam->pixelHeight()) - p.y;
    const float s = ContentScale();
    return {p.x / s, p.y / s};
}

eng::Vec2 UITool::WorldPosToUILocalPos(const eng::gui::Widget& com, eng::Vec3 worldPos) {
    return com.globalToLocal(WorldPosToUIGlobalPos(worldPos));
}

eng::Vec3 UITool::UIGlobalPosToWorldPos(eng::Vec2 uiPos, float cameraForwardZ) {
    eng::Camera* cam = MainCamera();
    if (!cam) return {};
    const float s = ContentScale();
    // The steps of WorldPosToUIGlobalPos in reverse, scale first and flip second: UI y 720 becomes
    // 1440 and then 480.
    eng::Vec3 screen{uiPos.x * s, static_cast<float>(cam->pixelHeight()) - uiPos.y * s, cameraForwardZ};
    return cam->screenToWorldPoint(screen);
}

eng::Vec3 UITool::UILocalPosToWorldPos(const eng::gui::Widget& com, eng::Vec2 uiPos, float cameraForwardZ) {
    return UIGlobalPosToWorldPos(com.localToGlobal(uiPos), cameraForwardZ);
}

void UITool::Reset() {
    _lstPackAdded.clear();
    _lstPackPersistence.clear();
    _lstPackFailed.clear();
    _dicLoadingCallBack.clear();
    _calleeUseBandleMode = nullptr;
    _calleeLoadBandle = nullptr;
}

void WindowResource::Load(std::function<void()> onComplete) {
    std::weak_ptr<bool> alive = _alive;
    // Points into this object, so the callback must test the marker before it writes through it.
    // The callback can run before Load returns, when the package is already added.
    bool* loadedFlag = &loaded;
    UITool::LoadUIPackage(fileName, calleeVoid([alive, loadedFlag, onComplete] {
        if (alive.expired()) return;
        *loadedFlag = true;
        if (onComplete) onComplete();
    }), true);
}
