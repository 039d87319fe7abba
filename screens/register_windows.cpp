/*
 * Fills the window table by pairing each WindowId with a factory made by MakeWindowType for one
 * window class. Types listed after the class are the arguments that window is opened with, so an
 * id, its class and its callers have to agree. It also registers one component, the developer
 * panel hotkey, which scenes use rather than the window table.
 */
#include "screens/register_windows.h"

#include "screens/DeveloperPanelHotkey.h"
#include "screens/FlyCurrencyWindow.h"
#include "screens/FullBannerRootWindow.h"
#include "screens/GameFinishWindow.h"
#include "screens/GmUIWindow.h"
#include "screens/GamePlayWindow.h"
#include "screens/MartConvertMoneyWindow.h"
#include "screens/MartMoneySuitcaseWindow.h"
#include "screens/MartConvertItemWindow.h"
#include "screens/GmUIMartWindow.h"
#include "screens/MartAskEnterParkourWindow.h"
#include "screens/MartContactUsWindow.h"
#include "screens/MartEvaluateWindow.h"
#include "screens/MartSceneWindow.h"
#include "screens/MartUnlockCharacterWindow.h"
#include "screens/MartUpgradeWindow.h"
#include "screens/MartSettingWindow.h"
#include "screens/PreloadWindow.h"
#include "mart/ConvertTableControl.h"
#include "mart/SlotUnlcokEmployee.h"
#include "platform/core/component_registry.h"
#include "ui/WinTool.h"
#include "ui/WindowManager.h"

void registerScreenWindows() {
    WinTool::SetWindowType(WindowId::FULL_ROOT, MakeWindowType<FullBannerRootWindow>());
    WinTool::SetWindowType(WindowId::PRELOAD, MakeWindowType<PreloadWindow>());
    WinTool::SetWindowType(WindowId::MART_SCENE, MakeWindowType<MartSceneWindow>());
    WinTool::SetWindowType(WindowId::GAME_PLAY, MakeWindowType<GamePlayWindow>());
    WinTool::SetWindowType(WindowId::GAME_TAP_START, MakeWindowType<GameTapStartWindow>());
    // The employee slot is passed as a handle, which can tell when the object has been freed,
    // where a raw pointer could not.
    WinTool::SetWindowType(WindowId::MART_UNLOCK_CHARACTER,
                           MakeWindowType<MartUnlockCharacterWindow, eng::Handle<SlotUnlcokEmployee>>());
    WinTool::SetWindowType(WindowId::WATCH_SUITCASE_AD, MakeWindowType<MartMoneySuitcaseWindow, int>());
    WinTool::SetWindowType(WindowId::MART_CONVERT_MONEY, MakeWindowType<MartConvertMoneyWindow>());
    // Three arguments in this order: int, bool, then the item list by value.
    WinTool::SetWindowType(WindowId::FINISH, MakeWindowType<GameFinishWindow, int, bool, std::vector<MartItemInfo>>());
    WinTool::SetWindowType(WindowId::GM_UI, MakeWindowType<GmUIWindow>());
    WinTool::SetWindowType(WindowId::MART_CONVERT_ITEM,
                           MakeWindowType<MartConvertItemWindow, eng::Handle<ConvertTableControl>>());
    // Matches ScreensLaterSteps::OpenUpgradeWindow, which passes a MartUpgradeGroup when it opens
    // MART_UPGRADE. Changing the type here means changing that call as well.
    WinTool::SetWindowType(WindowId::MART_UPGRADE, MakeWindowType<MartUpgradeWindow, MartUpgradeGroup>());
    WinTool::SetWindowType(WindowId::SETTING, MakeWindowType<MartSettingWindow>());
    WinTool::SetWindowType(WindowId::EVALUATE, MakeWindowType<MartEvaluateWindow>());
    WinTool::SetWindowType(WindowId::CONTACT_US, MakeWindowType<MartContactUsWindow>());
    WinTool::SetWindowType(WindowId::FLY_CURRENCY, MakeWindowType<FlyCurrencyWindow>());
    // Argument order matters here too: the int comes before the MartItem.
    WinTool::SetWindowType(WindowId::ASK_ENTER_PARKOUR, MakeWindowType<MartAskEnterParkourWindow, int, MartItem>());
    WinTool::SetWindowType(WindowId::GM_UI_MART, MakeWindowType<GmUIMartWindow>());
    // The developer panels' hotkey sits on an object of each game scene.
    eng::ComponentRegistry::instance().add<DeveloperPanelHotkey>("DeveloperPanelHotkey");
}
