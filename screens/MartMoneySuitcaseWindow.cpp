/*
 * Offers the suitcase money for a video or for diamonds and reports the result through two
 * callbacks. Both paths end in the same order: onWatchAdEnd first, then Close, because disposing
 * clears the callbacks. Two flags guard against repeated input: watching covers a video that has
 * not yet called back, and _closeAsked covers the time from an accepted close until the window is
 * gone. The ad button's look is refreshed whenever the video state changes.
 */
#include "screens/MartMoneySuitcaseWindow.h"

#include <string>

#include "foundation/msg_type.h"
#include "foundation/qel_int_extend.h"
#include "platform/gui/label.h"
#include "platform/log/log.h"
#include "services/ADTrader.h"
#include "services/AdLabor.h"
#include "services/AnalysticsUtil.h"
#include "state/MartModel.h"
#include "ui/WindowManager.h"

MartMoneySuitcaseWindow::MartMoneySuitcaseWindow(int money) : addMoney(money) {
    modal = true;  // the scene hides the joystick under a modal window
    useModal = true;
    modalAlpha = 0.75f;
    fitType = FitScreen::FullScreen;
    UseStandScaleFadeAnm();
}

void MartMoneySuitcaseWindow::onInit() {
    WindowExtend::onInit();
    InitModel();
    InitView();
    InitControl();
    // Reported even when the content turned out to be of the wrong type, since InitView only logs
    // that and returns.
    AnalysticsUtil::CollectUIShow("cashBox", 0);
}

void MartMoneySuitcaseWindow::InitModel() { watching = false; }

void MartMoneySuitcaseWindow::InitView() {
    _frmMoney = dynamic_cast<UI::MartScene::UIMartMoneySuitcaseFrame*>(contentPane());
    auto* f = _frmMoney.get();
    if (!f) {
        eng::Log::error("@MartMoneySuitcaseWindow content is not a UIMartMoneySuitcaseFrame");
        return;
    }
    if (auto* txt = f->txtAddMoney.get()) txt->setText("+" + QelIntExtend::FormatToKMB(addMoney));
    if (auto* btn = f->btnDiamondConvert.get())
        if (auto* txt = btn->txtMoney.get()) txt->setText(std::to_string(MartModel::inst().MONEY_SUITCASE_CONVERT_NEED_DIAMOND));
    UpdateAdBtn();
}

void MartMoneySuitcaseWindow::InitControl() {
    // Both messages are subscribed before the frame is tested; the handlers cope with a missing
    // frame, and dispose undoes them by the flag.
    MsgType::AD_VIDEO_STATE_CHANGE += calleeOf(this, &MartMoneySuitcaseWindow::OnVideoStateChange);
    MsgType::CLOSE_ALL_WINDOW += calleeOf(this, &MartMoneySuitcaseWindow::OnCloseAll);
    _handlersAdded = true;
    auto* f = _frmMoney.get();
    if (!f) return;
    // Keeps each button's handle together with its listener id, which dispose needs to take the
    // listener off again. A button missing from the frame is passed over.
    auto listen = [this](eng::gui::Widget* btn, void (MartMoneySuitcaseWindow::*handler)()) {
        if (btn) _clickListeners.emplace_back(btn, btn->onClick([this, handler](eng::gui::PointerEvent&) { (this->*handler)(); }));
    };
    listen(f->btnClose.get(), &MartMoneySuitcaseWindow::OnCloseBtnClick);
    listen(f->btnWatchAd.get(), &MartMoneySuitcaseWindow::OnWatchAdBtnClick);
    listen(f->btnDiamondConvert.get(), &MartMoneySuitcaseWindow::OnDiamondConvertBtnClick);
}

// Selects page 1 when the placement has a video and page 0 when not. This sets the display only:
// OnWatchAdBtnClick does not consult it and leaves the refusal to ShowVideoAD.
void MartMoneySuitcaseWindow::UpdateAdBtn() {
    auto* f = _frmMoney.get();
    auto* btn = f ? f->btnWatchAd.get() : nullptr;
    if (btn && btn->ctrlAdAvaiable) btn->ctrlAdAvaiable->setSelectedIndex(Ad::ADTrader::inst().IsAvaiable(VIDEO_PLACEMENT) ? 1 : 0);
}

void MartMoneySuitcaseWindow::OnWatchAdBtnClick() {
    if (watching || _closeAsked) return;
    // Set before the video is requested: a refused one calls back inside ShowVideoAD and clears
    // the flag, and setting it afterwards would leave it stuck at true.
    watching = true;
    onWatchAdStart();
    // The video may call back after this window is gone: reach it only through a handle. A refused
    // video calls back at once, inside this click; nothing here runs after that call.
    eng::Handle<MartMoneySuitcaseWindow> self(this);
    AdLabor::ShowVideoAD(VIDEO_PLACEMENT, calleeBool2Void([self](bool isReward) {
                             MartMoneySuitcaseWindow* w = self.get();
                             if (!w || w->isDisposed()) return;
                             // Cleared whatever the outcome. A video without reward is reported
                             // too, with isReward false, and closes the window just the same.
                             w->watching = false;
                             w->onWatchAdEnd(isReward, w->addMoney);
                             w->Close();
                         }));
}

void MartMoneySuitcaseWindow::OnDiamondConvertBtnClick() {
    if (_closeAsked) return;
    MartModel& model = MartModel::inst();
    const int need = model.MONEY_SUITCASE_CONVERT_NEED_DIAMOND;
    // A balance equal to the price is enough.
    if (model.diamondCount() < need) {
        // Nothing is offered in their place; the window stays open.
        eng::Log::info("@MartMoneySuitcaseWindow " + std::to_string(need) + " diamond(s) needed, the balance has " +
                       std::to_string(model.diamondCount()));
        return;
    }
    // The diamonds are taken before the reward is reported, so code run by onWatchAdEnd already
    // sees the reduced balance. The price is widened before it is negated.
    model.AddDiamond(-static_cast<long long>(need));
    onWatchAdEnd(true, addMoney);
    Close();
}

void MartMoneySuitcaseWindow::OnCloseBtnClick() {
    if (_closeAsked) return;
    // Recorded only for a click on the close button; closing by message or after a payout goes
    // straight to Close.
    AnalysticsUtil::CollectUIButton("cashBox_close");
    Close();
}

void MartMoneySuitcaseWindow::Close() {
    // Makes further calls harmless while a close is under way, for example when CLOSE_ALL_WINDOW
    // arrives during the closing animation.
    if (_closeAsked || isDisposed()) return;
    WindowExtend::Close();
    // A close the manager refused (the window is still opening) leaves the buttons working.
    _closeAsked = isDisposed() || WindowManager::IsClosing(windowId());
}

// The flag passed in is ignored, as UpdateAdBtn asks for this window's own placement.
void MartMoneySuitcaseWindow::OnVideoStateChange(bool) { UpdateAdBtn(); }

void MartMoneySuitcaseWindow::OnCloseAll() { Close(); }

void MartMoneySuitcaseWindow::dispose() {
    if (isDisposed()) return;
    if (_handlersAdded) {
        MsgType::AD_VIDEO_STATE_CHANGE -= calleeOf(this, &MartMoneySuitcaseWindow::OnVideoStateChange);
        MsgType::CLOSE_ALL_WINDOW -= calleeOf(this, &MartMoneySuitcaseWindow::OnCloseAll);
        _handlersAdded = false;
    }
    // A button may be gone before the window is, so each handle is resolved before its listener is
    // removed.
    for (auto& [w, id] : _clickListeners)
        if (eng::gui::Widget* btn = w.get()) btn->off(id);
    _clickListeners.clear();
    _frmMoney.reset();
    // Dropping the callbacks also releases whatever they captured. This is why an outcome has to
    // be reported before Close.
    onWatchAdStart = nullptr;
    onWatchAdEnd = nullptr;
    WindowExtend::dispose();
}
