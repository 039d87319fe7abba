#include "screens/FlyCurrencyWindow.h"

#include "foundation/msg_type.h"
#include "foundation/time_manager.h"
#include "platform/gui/panel.h"
#include "platform/gui/transition.h"
#include "platform/log/log.h"

FlyCurrencyWindow::FlyCurrencyWindow() {
    modal = false;
    fitType = FitScreen::FullScreen;
}

void FlyCurrencyWindow::onInit() {
    WindowExtend::onInit();
    // The coins fly over the game: a touch on one goes through to what lies below.
    setTouchable(false);
    MsgType::CLOSE_ALL_WINDOW += calleeOf(this, &FlyCurrencyWindow::OnCloseAll);
    _handlersAdded = true;
    _frmFlyCurrency = dynamic_cast<UI::Gears::UIFlyCurrencyFrame*>(contentPane());
    auto* f = _frmFlyCurrency.get();
    if (!f || !f->coin_anim) {
        // Nothing to play would leave the window open for good.
        eng::Log::error("@FlyCurrencyWindow content has no coin_anim; closing");
        TimeManager::CallLater(calleeOf(this, &FlyCurrencyWindow::OnCoinAnimEnd), this);
        return;
    }
    // The transition lives on the frame; the window may be gone by the time it ends.
    f->coin_anim->play([h = eng::Handle<FlyCurrencyWindow>(this)] {
        if (FlyCurrencyWindow* w = h.get()) w->OnCoinAnimEnd();
    });
    _timer = TimeManager::Add(0.01f, calleeOf(this, &FlyCurrencyWindow::CheckRootShown), -1, this);
}

void FlyCurrencyWindow::CheckRootShown() {
    auto* f = _frmFlyCurrency.get();
    eng::gui::Panel* root = Root();
    if (!f || !f->coin_anim || !root) return;
    f->coin_anim->setPaused(!root->visible());
}

void FlyCurrencyWindow::OnCoinAnimEnd() {
    if (!isDisposed()) Close();
}

void FlyCurrencyWindow::dispose() {
    if (isDisposed()) return;
    if (_timer) TimeManager::Remove(_timer);
    TimeManager::Remove(TimerTarget(this));
    _timer = 0;
    if (_handlersAdded) {
        MsgType::CLOSE_ALL_WINDOW -= calleeOf(this, &FlyCurrencyWindow::OnCloseAll);
        _handlersAdded = false;
    }
    _frmFlyCurrency.reset();
    WindowExtend::dispose();
}
