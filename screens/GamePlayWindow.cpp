/*
 * Two windows of the runner: the display of the map number and the cover that waits for the first
 * touch. The display fills its label on opening and again on each GAME_START. The cover closes
 * itself on a touch and then tells ParkourManager to start the run. Both connect their messages in
 * onInit and disconnect them in dispose.
 */
#include "screens/GamePlayWindow.h"

#include <string>

#include "foundation/msg_type.h"
#include "platform/gui/stage.h"
#include "runner/ParkourManager.h"
#include "screens/ScreensLaterSteps.h"
#include "state/ParkourModel.h"

GamePlayWindow::GamePlayWindow() { fitType = FitScreen::FullScreen; }

void GamePlayWindow::onInit() {
    OcclusionFullWinExtend::onInit();
    _frmGamePlay = eng::Handle<UI::Main::UIGamePlayFrame>(dynamic_cast<UI::Main::UIGamePlayFrame*>(contentPane()));
    // Fills the label at once, without waiting for the next GAME_START.
    RefreshMapLevel();
    MsgType::GAME_START += calleeOf(this, &GamePlayWindow::OnGameStart);
    MsgType::CLOSE_ALL_WINDOW += calleeOf(this, &GamePlayWindow::OnCloseAll);
    _handlersAdded = true;
    ScreensLaterSteps::CheckShowBanner();
}

void GamePlayWindow::RefreshMapLevel() {
    UI::Main::UIGamePlayFrame* f = _frmGamePlay.get();
    if (!f || !f->txtLevel) return;
    f->txtLevel->setVar("map", std::to_string(ParkourModel::inst().showMapId()));
    f->txtLevel->flushVars();
}

void GamePlayWindow::OnGameStart() { RefreshMapLevel(); }

void GamePlayWindow::dispose() {
    if (isDisposed()) return;
    // The flag is set in onInit, so a window disposed before that has no handlers to remove.
    if (_handlersAdded) {
        MsgType::GAME_START -= calleeOf(this, &GamePlayWindow::OnGameStart);
        MsgType::CLOSE_ALL_WINDOW -= calleeOf(this, &GamePlayWindow::OnCloseAll);
        _handlersAdded = false;
    }
    _frmGamePlay.reset();
    OcclusionFullWinExtend::dispose();
}

GameTapStartWindow::GameTapStartWindow() {
    fitType = FitScreen::FullScreen;
    useModal = true;
}

void GameTapStartWindow::onInit() {
    OcclusionFullWinExtend::onInit();
    _frmTap = eng::Handle<UI::Main::UIGameTapStartFrame>(dynamic_cast<UI::Main::UIGameTapStartFrame*>(contentPane()));
    if (UI::Main::UIGameTapStartFrame* f = _frmTap.get()) {
        // The count of -1 keeps the slide hint looping.
        if (f->tlSlide) f->tlSlide->play({}, -1);
        f->on(eng::gui::PointerEventType::TouchBegin, [this](eng::gui::PointerEvent&) { OnFrameClick(); });
    }
    MsgType::CLOSE_ALL_WINDOW += calleeOf(this, &GameTapStartWindow::OnCloseAll);
    _handlersAdded = true;
}

void GameTapStartWindow::OnFrameClick() {
    // One start per window, however many touches arrive before it is gone.
    if (_tapped) return;
    _tapped = true;
    Close();
    // Nothing of this window is used after Close(). Without a manager the touch just closes the
    // cover.
    if (ParkourManager* m = ParkourManager::inst()) m->TapToStart();
}

void GameTapStartWindow::dispose() {
    if (isDisposed()) return;
    // The listener captures a bare this, so it is removed while the frame can still be reached
    // through the handle.
    if (UI::Main::UIGameTapStartFrame* f = _frmTap.get()) f->clearListeners(eng::gui::PointerEventType::TouchBegin);
    if (_handlersAdded) {
        MsgType::CLOSE_ALL_WINDOW -= calleeOf(this, &GameTapStartWindow::OnCloseAll);
        _handlersAdded = false;
    }
    _frmTap.reset();
    OcclusionFullWinExtend::dispose();
}
