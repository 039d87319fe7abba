#pragma once
// The registry of window kinds and of live window instances, and the only place windows are made:
// Open builds the registered window class with the caller's values as its constructor's arguments
// and shows it on the active world's UI stage. A single-instance kind is refused while it is
// opening or closing, shown again when it was only hidden, and forgotten when its close ends.
// Main thread only.
#include <any>
#include <functional>
#include <map>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/handle.h"
#include "ui/WindowInfo.h"

class WindowExtend;

namespace eng::gui {
class Stage;
}

// The table entry of a window class whose constructor takes `Args`.
template <class T, class... Args>
WindowType MakeWindowType();

class WindowManager {
public:
    static void Register(WindowId windowId, const std::string& packageName, const BinderType& binderType,
                         const SkinType& uiType, const WindowType& windowType, bool multiOpen);
    static const WindowInfo* GetWindowInfo(WindowId windowId);
    static const WindowInfo* GetWindowInfo(std::type_index windowClass);
    template <class T>
    static const WindowInfo* GetWindowInfo() { return GetWindowInfo(std::type_index(typeid(T))); }

    static WindowExtend* GetWindow(const std::string& uuid);
    static WindowExtend* GetWindow(WindowId windowId);
    static std::vector<std::string> GetWindows(WindowId windowId);
    template <class T>
    static std::vector<T*> GetWindows() {
        std::vector<T*> out;
        if (const WindowInfo* info = GetWindowInfo<T>())
            for (const std::string& uuid : GetWindows(info->windowId))
                if (T* w = dynamic_cast<T*>(GetWindow(uuid))) out.push_back(w);
        return out;
    }
    static bool HasWindowInStage();
    static bool IsOpened(WindowId windowId);
    static bool IsOpening(WindowId windowId);
    static bool IsClosing(WindowId windowId);

    static void Open(WindowId windowId, std::function<void()> onOpened, std::vector<std::any> values);
    template <class... Values>
    static void Open(WindowId windowId, Values&&... values) {
        Open(windowId, std::function<void()>{}, std::vector<std::any>{std::any(std::forward<Values>(values))...});
    }
    static void Close(const std::string& uuid, bool onlyHideWhenClose = false);
    static void Close(WindowId windowId, bool onlyHideWhenClose = false);

    // Every live instance, in opening order (the headless summary).
    static std::vector<WindowExtend*> LiveWindows();
    // A window disposed by any route leaves the registry (called by WindowExtend::dispose).
    static void Forget(WindowExtend* window);
    // Back to an empty registry (tests; a new world's stage).
    static void Reset();
    // Forgets the live instances and the open bookkeeping but keeps the registered kinds.
    static void ForgetInstances();

private:
    static bool Contains(const std::vector<WindowId>& list, WindowId id);
    static void Erase(std::vector<WindowId>& list, WindowId id);
    static void DropStale(WindowId id);

    static inline std::map<WindowId, WindowInfo> _dicWindowInfo;
    static inline std::vector<WindowId> _lstOpeningWindow;
    static inline std::vector<WindowId> _lstOpenedWindow;
    static inline std::vector<WindowId> _lstClosingWindow;
    static inline std::map<std::string, eng::Handle<WindowExtend>> _dicInstancedWindow;
    static inline std::vector<std::string> _openOrder;
};

// --- implementation of MakeWindowType

#include "platform/gui/label.h"
#include "platform/gui/stage.h"
#include "platform/log/log.h"

namespace window_manager_detail {
template <class A>
bool fits(const std::any& v) {
    return std::any_cast<std::decay_t<A>>(&v) != nullptr;
}
template <class T, class... Args, std::size_t... I>
WindowExtend* build(eng::gui::Stage& stage, const std::vector<std::any>& values, std::index_sequence<I...>) {
    if (values.size() != sizeof...(Args) || !(fits<Args>(values[I]) && ...)) return nullptr;
    return static_cast<T*>(stage.adopt(std::make_unique<T>(*std::any_cast<std::decay_t<Args>>(&values[I])...)));
}
}  // namespace window_manager_detail

template <class T, class... Args>
WindowType MakeWindowType() {
    WindowType t;
    t.type = std::type_index(typeid(T));
    t.create = [](eng::gui::Stage& stage, const std::vector<std::any>& values) -> WindowExtend* {
        return window_manager_detail::build<T, Args...>(stage, values, std::index_sequence_for<Args...>{});
    };
    return t;
}
