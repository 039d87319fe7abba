/*
 * Polls F1 on every update and toggles the developer panel of the scene in which the component
 * started. The scene name is recorded at start and handed to Toggle, which checks the developer
 * switch, the key and the scene before it touches any window.
 */
#include "screens/DeveloperPanelHotkey.h"

#include "foundation/developer_switch.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "screens/GmUIMartWindow.h"
#include "screens/GmUIWindow.h"
#include "state/SceneName.h"
#include "ui/WindowManager.h"

std::optional<WindowId> DeveloperPanelHotkey::PanelOf(std::string_view scene) {
    if (scene == SceneName::Mart) return WindowId::GM_UI_MART;
    if (scene == SceneName::StanckGame) return WindowId::GM_UI;
    return std::nullopt;
}

bool DeveloperPanelHotkey::Toggle(eng::World& world, std::string_view scene) {
    if (!DeveloperSwitch::IsOn()) return false;
    eng::InputSystem* input = world.system<eng::InputSystem>();
    if (!input || !input->keyDown(eng::Key::F1)) return false;
    // A hotkey kept across a scene change never opens another scene's panel.
    const std::optional<WindowId> panel = PanelOf(scene);
    if (!panel || world.sceneName() != scene) return false;
    if (WindowManager::GetWindow(*panel)) {
        // Half-way through its show or hide animation the key waits for the window to settle.
        if (WindowManager::IsOpening(*panel) || WindowManager::IsClosing(*panel)) return false;
        WindowManager::Close(*panel);
        return true;
    }
    // One opener reports its own result; the other returns nothing, so success is read back from
    // the window manager.
    if (*panel == WindowId::GM_UI) return GmUIWindow::OpenIfDeveloper();
    GmUIMartWindow::OpenPanel();
    return WindowManager::GetWindow(*panel) != nullptr;
}

// Taken once, so a later scene change shows up in Toggle as a mismatch.
void DeveloperPanelHotkey::onStart() { _scene = world().sceneName(); }

void DeveloperPanelHotkey::onUpdate() { Toggle(world(), _scene); }
