/*
 * Builds, shows, hides and forgets windows, finding each live one by its uuid. Open has the
 * registered kind's table build a window on the active stage and then shows it; listeners put on
 * the window's onOpened and onClosed finish the bookkeeping when those run. Kinds that are not
 * multi-open are also tracked by id in three lists, and an id stays in the opened list while it is
 * closing or being shown again. Handles can come back empty, so lookups test them, and a separate
 * uuid list keeps the opening order.
 */
#include "ui/WindowManager.h"

#include <algorithm>

#include "platform/gui/label.h"  // before stage.h, which needs TextInput complete
#include "platform/gui/stage.h"
#include "platform/log/log.h"
#include "ui/WindowExtend.h"

namespace {
std::string IdName(WindowId id) { return std::string(WindowIdName(id)); }
}  // namespace

bool WindowManager::Contains(const std::vector<WindowId>& list, WindowId id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Removes every copy of the id and does nothing when it is absent, so callers need no test first.
void WindowManager::Erase(std::vector<WindowId>& list, WindowId id) {
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

void WindowManager::Register(WindowId windowId, const std::string& packageName, const BinderType& binderType,
                             const SkinType& uiType, const WindowType& windowType, bool multiOpen) {
    if (_dicWindowInfo.count(windowId)) {
        eng::Log::warning("@WindowManager registered " + IdName(windowId));
        return;
    }
    // The map keeps this copy at one address until Reset, so pointers from GetWindowInfo survive
    // later registrations.
    _dicWindowInfo[windowId] = WindowInfo{windowId, packageName, binderType, uiType, windowType, multiOpen};
}

const WindowInfo* WindowManager::GetWindowInfo(WindowId windowId) {
    auto it = _dicWindowInfo.find(windowId);
    if (it == _dicWindowInfo.end()) {
        eng::Log::warning("@WindowManager unregister " + IdName(windowId));
        return nullptr;
    }
    return &it->second;
}

// Kinds without a window class are skipped; if one class serves several ids, the lowest id is
// returned.
const WindowInfo* WindowManager::GetWindowInfo(std::type_index windowClass) {
    for (auto& [id, info] : _dicWindowInfo)
        if (info.windowType && info.windowType.type == windowClass) return &info;
    return nullptr;
}

WindowExtend* WindowManager::GetWindow(const std::string& uuid) {
    auto it = _dicInstancedWindow.find(uuid);
    return it == _dicInstancedWindow.end() ? nullptr : it->second.get();
}

WindowExtend* WindowManager::GetWindow(WindowId windowId) {
    // Opening order makes this the oldest live instance of the kind; a hidden one counts too.
    for (const std::string& uuid : _openOrder)
        if (WindowExtend* w = GetWindow(uuid); w && w->windowId() == windowId) return w;
    return nullptr;
}

std::vector<std::string> WindowManager::GetWindows(WindowId windowId) {
    std::vector<std::string> out;
    for (const std::string& uuid : _openOrder)
        if (WindowExtend* w = GetWindow(uuid); w && w->windowId() == windowId) out.push_back(uuid);
    return out;
}

std::vector<WindowExtend*> WindowManager::LiveWindows() {
    std::vector<WindowExtend*> out;
    for (const std::string& uuid : _openOrder)
        if (WindowExtend* w = GetWindow(uuid)) out.push_back(w);
    return out;
}

bool WindowManager::HasWindowInStage() {
    for (auto& [uuid, h] : _dicInstancedWindow)
        if (WindowExtend* w = h.get(); w && w->isShowing()) return true;
    return false;
}

bool WindowManager::IsOpened(WindowId windowId) { return Contains(_lstOpenedWindow, windowId); }
bool WindowManager::IsOpening(WindowId windowId) { return Contains(_lstOpeningWindow, windowId); }
bool WindowManager::IsClosing(WindowId windowId) { return Contains(_lstClosingWindow, windowId); }

// Open calls this before its state checks: an id left behind in the opening or closing list would
// otherwise make it refuse that kind from then on.
void WindowManager::DropStale(WindowId id) {
    // Bookkeeping of an id whose instance is gone without a close (its stage was torn down).
    if (GetWindow(id)) return;
    Erase(_lstOpeningWindow, id);
    Erase(_lstOpenedWindow, id);
    Erase(_lstClosingWindow, id);
}

void WindowManager::Open(WindowId windowId, std::function<void()> onOpened, std::vector<std::any> values) {
    const WindowInfo* info = GetWindowInfo(windowId);
    if (!info) return;
    const bool single = !info->multiOpen;
    if (single) {
        DropStale(windowId);
        if (IsOpening(windowId)) {
            eng::Log::warning("@WindowManager can't open opening window " + IdName(windowId));
            return;
        }
        if (IsClosing(windowId)) {
            eng::Log::warning("@WindowManager can't open closing window " + IdName(windowId));
            return;
        }
        if (IsOpened(windowId)) {
            WindowExtend* w = GetWindow(windowId);
            if (w && !w->isShowing()) {
                eng::Handle<WindowExtend> h(w);
                // The id is still in the opened list from the first show, so only the opening
                // state ends here. Clearing onOpened makes the listener run once per show; Call
                // loops over a copy, so clearing from inside it does not disturb the loop.
                w->onOpened.Add([h, windowId, onOpened] {
                    if (WindowExtend* win = h.get()) win->onOpened.Clear();
                    Erase(_lstOpeningWindow, windowId);
                    if (onOpened) onOpened();
                });
                _lstOpeningWindow.push_back(windowId);
                w->ReShow(values);
                return;
            }
            eng::Log::warning("@WindowManager window has added into stage " + IdName(windowId));
            return;
        }
    }
    if (!info->windowType) {
        eng::Log::warning("@WindowManager window class not available " + IdName(windowId));
        return;
    }
    eng::gui::Stage* stage = eng::gui::Stage::active();
    if (!stage) {
        eng::Log::error("@WindowManager no UI stage to open " + IdName(windowId));
        return;
    }
    // The values must match the constructor's parameters in number and exact type, as nothing is
    // converted: an int given for a float parameter, or a string literal for a std::string, yields
    // null.
    WindowExtend* w = info->windowType.create(*stage, values);
    if (!w) {
        eng::Log::error("@WindowManager wrong values for " + IdName(windowId));
        return;
    }
    w->AttachInfo(*info);
    // Named by its kind, so a scripted tap can aim at "GAME_TAP_START" or "MART_SCENE/btnSetting".
    if (w->name().empty()) w->setName(IdName(windowId));
    const std::string uuid = w->uuid();
    _dicInstancedWindow[uuid] = eng::Handle<WindowExtend>(w);
    _openOrder.push_back(uuid);
    eng::Handle<WindowExtend> h(w);
    // Captures a handle, not the raw pointer, so the bookkeeping still completes if the window is
    // gone by then. Multi-open kinds skip the id lists, which cannot tell two instances apart.
    w->onOpened.Add([h, windowId, single, onOpened] {
        if (WindowExtend* win = h.get()) win->onOpened.Clear();
        if (single) {
            Erase(_lstOpeningWindow, windowId);
            if (!IsOpened(windowId)) _lstOpenedWindow.push_back(windowId);
        }
        if (onOpened) onOpened();
    });
    // Listed before the show, because the listener above takes the id out again when opening ends;
    // the other order could leave it stuck as opening.
    if (single) _lstOpeningWindow.push_back(windowId);
    stage->showWindow(w);
}

void WindowManager::Close(const std::string& uuid, bool onlyHideWhenClose) {
    WindowExtend* w = GetWindow(uuid);
    if (!w || w->isDisposed()) return;
    const WindowId windowId = w->windowId();
    // A window without registration info is treated as single.
    const bool single = !w->windowInfo() || !w->windowInfo()->multiOpen;
    if (single) {
        if (IsOpening(windowId)) {
            eng::Log::warning("@WindowManager can't close opening window " + IdName(windowId));
            return;
        }
        if (IsClosing(windowId)) {
            eng::Log::warning("@WindowManager can't close closing window " + IdName(windowId));
            return;
        }
    }
    eng::Handle<WindowExtend> h(w);
    // With only-hide the id stays in the opened list and the instance stays in the map. So after
    // Close(SETTING, true), the next Open(SETTING) finds it opened but not showing, and goes
    // through ReShow instead of building a second window.
    w->onClosed.Add([h, uuid, windowId, single] {
        WindowExtend* win = h.get();
        if (win) win->onClosed.Clear();
        if (single) Erase(_lstClosingWindow, windowId);
        // The window's flag as it stands now: its hide may have turned only-hide off.
        const bool onlyHide = win && win->onlyHideWhenClose;
        if (!onlyHide) {
            if (single) Erase(_lstOpenedWindow, windowId);
            _dicInstancedWindow.erase(uuid);
            _openOrder.erase(std::remove(_openOrder.begin(), _openOrder.end(), uuid), _openOrder.end());
        }
    });
    if (single) _lstClosingWindow.push_back(windowId);
    // Must be set before the hide starts, since the onClosed listener reads it to choose between
    // keeping and forgetting the window.
    w->onlyHideWhenClose = onlyHideWhenClose;
    if (w->isShowing()) {
        if (eng::gui::Stage* s = w->stage()) s->hideWindow(w);
    } else {
        // Hidden already: no hide will run, so the close ends here.
        w->onClosed.Call();
        if (!w->onlyHideWhenClose) w->dispose();
    }
}

void WindowManager::Close(WindowId windowId, bool onlyHideWhenClose) {
    // A snapshot: closing one instance changes the registry.
    const std::vector<std::string> uuids = GetWindows(windowId);
    for (const std::string& uuid : uuids) Close(uuid, onlyHideWhenClose);
}

void WindowManager::Forget(WindowExtend* window) {
    if (!window) return;
    // This refers to the window's own string, not the map's key, so it stays valid after the erase
    // below.
    const std::string& uuid = window->uuid();
    // After a normal close the onClosed listener has already removed the entry, so a later dispose
    // stops here.
    if (!_dicInstancedWindow.count(uuid)) return;
    _dicInstancedWindow.erase(uuid);
    _openOrder.erase(std::remove(_openOrder.begin(), _openOrder.end(), uuid), _openOrder.end());
    const WindowId id = window->windowId();
    bool another = false;
    for (auto& [u, h] : _dicInstancedWindow)
        if (WindowExtend* w = h.get(); w && w->windowId() == id) another = true;
    // The lists hold ids, not uuids, so they are cleaned only when no other live instance shares
    // the id.
    if (!another) {
        Erase(_lstOpeningWindow, id);
        Erase(_lstOpenedWindow, id);
        Erase(_lstClosingWindow, id);
    }
}

// Drops only the records: no window is hidden or disposed and no onClosed listener runs.
// Afterwards, Close with an old uuid finds nothing and returns.
void WindowManager::ForgetInstances() {
    _lstOpeningWindow.clear();
    _lstOpenedWindow.clear();
    _lstClosingWindow.clear();
    _dicInstancedWindow.clear();
    _openOrder.clear();
}

void WindowManager::Reset() {
    ForgetInstances();
    _dicWindowInfo.clear();
}
