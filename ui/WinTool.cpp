/*
 * Builds the rows of the window table and hands them to WindowManager, package by package. A row
 * joins a skin factory, the constructor looked up in _windowTypes and the multi-open flag. The
 * lookup happens while the row is built, so a constructor set after RegisterWindows changes the
 * map but not the rows already registered. ShowConfirm, FlashTip, Blink and BlockTouch pass
 * straight on to WindowManager.
 */
#include "ui/WinTool.h"

#include "ui/Gears/GearsBinder.h"
#include "ui/Main/MainBinder.h"
#include "ui/MartScene/MartSceneBinder.h"
#include "ui/Preload/PreloadBinder.h"
#include "ui/WindowManager.h"

namespace {

// The factory captures nothing and creates the component only when it is called, so building the
// table creates no widgets.
template <class T>
SkinType Skin() {
    return SkinType{T::ITEM, [] { return static_cast<eng::gui::Widget*>(T::CreateInstance()); }};
}

WinTool::Window Row(WindowId id, SkinType skin, bool multiOpen = false) {
    return WinTool::Window{id, std::move(skin), WinTool::GetWindowType(id), multiOpen};
}

}  // namespace

// A second registration for the same id replaces the first.
void WinTool::SetWindowType(WindowId windowId, WindowType windowType) { _windowTypes[windowId] = std::move(windowType); }

// Looks up with find, since operator[] would add an empty entry for an unknown id. A miss returns
// an empty WindowType, which still gets its row.
WindowType WinTool::GetWindowType(WindowId windowId) {
    auto it = _windowTypes.find(windowId);
    return it == _windowTypes.end() ? WindowType{} : it->second;
}

void WinTool::RegisterWindows() {
    if (_isRegistered) return;
    // Set before the work, so a repeated or nested call returns at once. Reset clears this flag
    // but leaves _windowTypes, so the constructors need not be set again before a second run.
    _isRegistered = true;
    using namespace UI;
    // FLY_CURRENCY is the one row with multi-open set; the other rows take the default false.
    // WindowExtend::onHide disposes such a window even when it was asked only to hide.
    InitWindowPackage({"GearsBinder", &Gears::GearsBinder::BindAll}, "Gears",
                      {Row(WindowId::FLY_CURRENCY, Skin<Gears::UIFlyCurrencyFrame>(), true)});
    InitWindowPackage({"PreloadBinder", &Preload::PreloadBinder::BindAll}, "Preload",
                      {Row(WindowId::FULL_ROOT, Skin<Preload::UIFullBannerRootFrame>()),
                       Row(WindowId::PRELOAD, Skin<Preload::UIPreloadFrame>())});
    // GM_UI_MART's content belongs to "MartScene" but the window asks for "Main", which loads with it.
    InitWindowPackage({"MainBinder", &Main::MainBinder::BindAll}, "Main",
                      {Row(WindowId::GAME_TAP_START, Skin<Main::UIGameTapStartFrame>()),
                       Row(WindowId::FINISH, Skin<Main::UIGameFinishFrame>()),
                       Row(WindowId::GAME_PLAY, Skin<Main::UIGamePlayFrame>()),
                       Row(WindowId::GM_UI, Skin<Main::UIGmUIFrame>()),
                       Row(WindowId::GM_UI_MART, Skin<MartScene::UIGmUIMartFrame>())});
    InitWindowPackage({"MartSceneBinder", &MartScene::MartSceneBinder::BindAll}, "MartScene",
                      {Row(WindowId::MART_SCENE, Skin<MartScene::UIMartSceneFrame>()),
                       Row(WindowId::ASK_ENTER_PARKOUR, Skin<MartScene::UIMartAskEnterParkourFrame>()),
                       Row(WindowId::SETTING, Skin<MartScene::UIMartSettingFrame>()),
                       Row(WindowId::EVALUATE, Skin<MartScene::UIMartEvaluateFrame>()),
                       Row(WindowId::CONTACT_US, Skin<MartScene::UIMartContactUsFrame>()),
                       Row(WindowId::WATCH_SUITCASE_AD, Skin<MartScene::UIMartMoneySuitcaseFrame>()),
                       Row(WindowId::MART_UPGRADE, Skin<MartScene::UIMartUpgradeFrame>()),
                       Row(WindowId::MART_UNLOCK_CHARACTER, Skin<MartScene::UIMartUnlockCharacterFrame>()),
                       Row(WindowId::MART_CONVERT_ITEM, Skin<MartScene::UIMartConvertItemFrame>()),
                       Row(WindowId::MART_CONVERT_MONEY, Skin<MartScene::UIMartConvertMoneyFrame>())});
}

void WinTool::InitWindowPackage(const BinderType& binderType, const std::string& packageName,
                                const std::vector<Window>& rows) {
    // Binding comes before registration, so the component classes are in place by the time a
    // registered skin can be created. An empty BindAll is skipped.
    if (binderType.BindAll) binderType.BindAll();
    for (const Window& row : rows)
        WindowManager::Register(row.windowId, packageName, binderType, row.skinType, row.windowType, row.multiOpen);
}

void WinTool::ShowConfirm(const std::string& ubbContent, const std::string& title) {
    // CONFIRM, FLASH_TIP, WIN_SWEEP and TOUCH_BLOCK have no row in RegisterWindows, which is why
    // these shortcuts open nothing.
    WindowManager::Open(WindowId::CONFIRM, ubbContent, title);
}
void WinTool::FlashTip(const std::string& htmlText) { WindowManager::Open(WindowId::FLASH_TIP, htmlText); }
void WinTool::Blink(const calleeVoid& onBlink) { WindowManager::Open(WindowId::WIN_SWEEP, onBlink); }
void WinTool::BlockTouch(bool block) {
    if (block) WindowManager::Open(WindowId::TOUCH_BLOCK);
    else WindowManager::Close(WindowId::TOUCH_BLOCK, false);
}
void WinTool::ShowAsk(const std::string& text, const calleeVoid& onConfirm, const calleeVoid& onCancel) {
    (void)text;
    (void)onConfirm;
    (void)onCancel;
}
