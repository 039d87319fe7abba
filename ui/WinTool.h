#pragma once
// The game's window table: at boot it binds each UI package's component classes and registers
// every window kind with WindowManager. The window classes live above this layer (the screens);
// they register their constructors here with SetWindowType before the boot runs RegisterWindows.
// A kind whose class has not registered is still listed; opening it logs that it is not available.
#include <map>
#include <string>
#include <vector>

#include "foundation/delegate_def.h"
#include "ui/WindowInfo.h"

class WinTool {
public:
    struct Window {
        WindowId windowId;
        SkinType skinType;
        WindowType windowType;
        bool multiOpen;
    };

    // Once per run: binds and registers "Gears", "Preload", "Main" and "MartScene" in that order.
    static void RegisterWindows();
    static void InitWindowPackage(const BinderType& binderType, const std::string& packageName,
                                  const std::vector<Window>& rows);

    // The constructor of a window kind's class (registered by the screens).
    static void SetWindowType(WindowId windowId, WindowType windowType);
    static WindowType GetWindowType(WindowId windowId);

    // Shortcuts to kinds without a window: they log "unregister" and open nothing.
    static void ShowConfirm(const std::string& ubbContent, const std::string& title);
    static void FlashTip(const std::string& htmlText);
    static void Blink(const calleeVoid& onBlink);
    static void BlockTouch(bool block);
    static void ShowAsk(const std::string& text, const calleeVoid& onConfirm, const calleeVoid& onCancel);

    static bool IsRegistered() { return _isRegistered; }
    // Forgets the registration flag (tests; WindowManager::Reset clears the kinds).
    static void Reset() { _isRegistered = false; }

private:
    static inline bool _isRegistered = false;
    static inline std::map<WindowId, WindowType> _windowTypes;
};
