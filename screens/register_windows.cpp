#include "screens/register_windows.h"

#include "screens/FullBannerRootWindow.h"
#include "screens/GamePlayWindow.h"
#include "screens/MartConvertMoneyWindow.h"
#include "screens/MartMoneySuitcaseWindow.h"
#include "screens/MartSceneWindow.h"
#include "screens/MartUnlockCharacterWindow.h"
#include "screens/PreloadWindow.h"
#include "mart/SlotUnlcokEmployee.h"
#include "ui/WinTool.h"
#include "ui/WindowManager.h"

void registerScreenWindows() {
    WinTool::SetWindowType(WindowId::FULL_ROOT, MakeWindowType<FullBannerRootWindow>());
    WinTool::SetWindowType(WindowId::PRELOAD, MakeWindowType<PreloadWindow>());
    WinTool::SetWindowType(WindowId::MART_SCENE, MakeWindowType<MartSceneWindow>());
    WinTool::SetWindowType(WindowId::GAME_PLAY, MakeWindowType<GamePlayWindow>());
    WinTool::SetWindowType(WindowId::GAME_TAP_START, MakeWindowType<GameTapStartWindow>());
    WinTool::SetWindowType(WindowId::MART_UNLOCK_CHARACTER,
                           MakeWindowType<MartUnlockCharacterWindow, eng::Handle<SlotUnlcokEmployee>>());
    WinTool::SetWindowType(WindowId::WATCH_SUITCASE_AD, MakeWindowType<MartMoneySuitcaseWindow, int>());
    WinTool::SetWindowType(WindowId::MART_CONVERT_MONEY, MakeWindowType<MartConvertMoneyWindow>());
}
