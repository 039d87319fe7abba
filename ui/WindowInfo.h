#pragma once
// One registered window kind, and the function tables through which the registry reaches a
// package's binder, a content class's CreateInstance and a window class's constructor.
#include <any>
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "ui/WindowId.h"

namespace eng::gui {
class Stage;
class Widget;
}  // namespace eng::gui
class WindowExtend;

// A package's generated binder: its BindAll.
struct BinderType {
    std::string name;
    void (*BindAll)() = nullptr;
};

// A generated component class: its static CreateInstance (none without a stage).
struct SkinType {
    std::string name;
    std::function<eng::gui::Widget*()> CreateInstance;
};

// A window class: builds an instance on a stage from the values given to WindowManager::Open, or
// none (logged) when the values do not fit its constructor.
struct WindowType {
    std::type_index type = typeid(void);
    std::function<WindowExtend*(eng::gui::Stage&, const std::vector<std::any>&)> create;
    explicit operator bool() const { return static_cast<bool>(create); }
};

struct WindowInfo {
    WindowId windowId = WindowId::FULL_ROOT;
    std::string packageName;
    BinderType binderType;
    SkinType skinType;
    WindowType windowType;
    bool multiOpen = false;
};
