/*
 * Waits on two signals, the package counter reaching zero and the end of the consent step, which
 * may come in either order. The package callbacks and the UMP_INIT event both run StartCheck, so
 * whichever comes last triggers the scene change. Event handlers are added in onInit and removed
 * in dispose.
 */
#include "screens/PreloadWindow.h"

#include "foundation/msg_type.h"
#include "mart/GameTool.h"
#include "platform/log/log.h"
#include "screens/ScreensLaterSteps.h"
#include "state/CommonModel.h"
#include "state/LangueModel.h"
#include "state/SceneName.h"
#include "ui/Gears/GearsBinder.h"
#include "ui/UIStacker.h"
#include "ui/UITool.h"

PreloadWindow::PreloadWindow() { fitType = FitScreen::FullScreen; }

void PreloadWindow::onInit() {
    UIStacker::OcclusionFullWinUpdate(false);
    OcclusionFullWinExtend::onInit();
    _uiPanel = dynamic_cast<UI::Preload::UIPreloadFrame*>(contentPane());
    MsgType::LOBBY_MAIN_OPEN += calleeOf(this, &PreloadWindow::OnLobbyMainOpen);
    MsgType::UMP_INIT += calleeOf(this, &PreloadWindow::StartCheck);
    _handlersAdded = true;
    ScreensLaterSteps::ThirdInitInit();
    LangueModel::inst().Init();
    loadCnt = 0;
    UITool::RemoveAllPackage();
    const std::vector<std::string> packages{"Gears", "Main", "MartScene"};
    // Set to the full count before the first request, so a callback that runs inside LoadUIPackage
    // cannot bring it to zero early: 3, 2, 1, then 0 after the last package.
    loadCnt = static_cast<int>(packages.size());
    // The callbacks hold a handle, so a package that finishes after the window is freed does
    // nothing.
    eng::Handle<PreloadWindow> self(this);
    for (const std::string& name : packages)
        UITool::LoadUIPackage(name, calleeVoid([self] {
            if (PreloadWindow* w = self.get()) {
                --w->loadCnt;
                w->StartCheck();
            }
        }), true);
}

std::string PreloadWindow::FirstSceneName() {
    if (CommonModel::inst().gameMode() == GameMode::IDLE) return SceneName::Mart;
    if (!ScreensLaterSteps::RunnerSceneAvailable()) return SceneName::Mart;
    return SceneName::StanckGame;
}

void PreloadWindow::StartCheck() {
    // _sceneAsked lets only the first call that passes change the scene; a later UMP_INIT is
    // ignored.
    if (loadCnt != 0 || !ScreensLaterSteps::ThirdInitIsUmpInit() || _sceneAsked) return;
    _sceneAsked = true;
    UI::Gears::GearsBinder::BindAll();
    GameTool::ChangeScene(FirstSceneName(), IdleLeaveType::NONE);
}

void PreloadWindow::OnLobbyMainOpen() { Close(); }

void PreloadWindow::OnUpdateOcclus(bool show) {
    OcclusionFullWinExtend::OnUpdateOcclus(show);
    setVisible(show);
}

void PreloadWindow::dispose() {
    if (isDisposed()) return;
    _uiPanel.reset();
    // Handlers are removed only if onInit added them.
    if (_handlersAdded) {
        MsgType::LOBBY_MAIN_OPEN -= calleeOf(this, &PreloadWindow::OnLobbyMainOpen);
        MsgType::UMP_INIT -= calleeOf(this, &PreloadWindow::StartCheck);
        _handlersAdded = false;
    }
    OcclusionFullWinExtend::dispose();
    UIStacker::OcclusionFullWinUpdate(false);
}
