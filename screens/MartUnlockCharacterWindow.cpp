/*
 * Offers one employee slot for hire and hands each choice to a MartUnlockCharacterHire, which
 * holds the prices and decides whether the hire succeeds. Money and diamonds answer at once
 * through a return value, while a video answers later through a callback; in each case the window
 * closes only on success. Setup must build the hire logic before the view, which reads its texts
 * and pages. A change in video availability redraws just the video button.
 */
#include "screens/MartUnlockCharacterWindow.h"

#include "foundation/msg_type.h"
#include "mart/SlotUnlcokEmployee.h"
#include "platform/gui/label.h"
#include "platform/log/log.h"
#include "state/MartModel.h"

MartUnlockCharacterWindow::MartUnlockCharacterWindow(eng::Handle<SlotUnlcokEmployee> slot) : _slot(std::move(slot)) {
    modal = true;  // the scene hides the joystick under a modal window
    fitType = FitScreen::Center;
    UseStandScaleFadeAnm();
}

void MartUnlockCharacterWindow::onInit() {
    WindowExtend::onInit();
    InitModel();
    InitView();
    InitControl();
}

// The hire logic gets the bare slot pointer, while the window keeps its own handle and asks it
// again before drawing the head.
void MartUnlockCharacterWindow::InitModel() { _hire = std::make_unique<MartUnlockCharacterHire>(_slot.get()); }

void MartUnlockCharacterWindow::InitView() {
    _frmMartUnlockCharacter = dynamic_cast<UI::MartScene::UIMartUnlockCharacterFrame*>(contentPane());
    auto* f = _frmMartUnlockCharacter.get();
    if (!f) {
        eng::Log::error("@MartUnlockCharacterWindow content is not a UIMartUnlockCharacterFrame");
        return;
    }
    if (f->ctrlAdUnlock) f->ctrlAdUnlock->setSelectedIndex(_hire->AdUnlockPage());
    // A slot that no longer exists leaves the head icon untouched; the price texts below come from
    // the hire logic.
    if (SlotUnlcokEmployee* slot = _slot.get())
        if (auto* head = f->frmHeadIcon.get())
            head->UpdateCharacterHeadIcon(static_cast<int>(slot->characterType), slot->characterIndex);
    if (auto* btn = f->btnMoneyUnlock.get())
        if (auto* txt = btn->txtMoney.get()) txt->setText(_hire->MoneyText());
    if (auto* btn = f->btnDiamondUnlock.get())
        if (auto* txt = btn->txtMoney.get()) txt->setText(_hire->DiamondText());
    UpdateAdBtn();
}

void MartUnlockCharacterWindow::InitControl() {
    MsgType::AD_VIDEO_STATE_CHANGE += calleeOf(this, &MartUnlockCharacterWindow::OnVideoStateChange);
    MsgType::CLOSE_ALL_WINDOW += calleeOf(this, &MartUnlockCharacterWindow::OnCloseAll);
    _handlersAdded = true;
    auto* f = _frmMartUnlockCharacter.get();
    if (!f) return;
    // Binds a button to a handler without arguments and keeps the listener id beside a handle to
    // the button, so that dispose can take the listener off if the button still exists. A missing
    // button is skipped.
    auto listen = [this](eng::gui::Widget* btn, void (MartUnlockCharacterWindow::*handler)()) {
        if (btn) _clickListeners.emplace_back(btn, btn->onClick([this, handler](eng::gui::PointerEvent&) { (this->*handler)(); }));
    };
    if (eng::gui::Widget* btn = f->btnClose.get())
        _clickListeners.emplace_back(btn, btn->onClick([this](eng::gui::PointerEvent&) { OnCloseBtnClick(); }));
    listen(f->btnAdUnlock.get(), &MartUnlockCharacterWindow::OnAdUnlock);
    listen(f->btnMoneyUnlock.get(), &MartUnlockCharacterWindow::OnMoneyUnlock);
    listen(f->btnDiamondUnlock.get(), &MartUnlockCharacterWindow::OnDiamondUnlock);
}

// Runs once from InitView and again on each availability message. The page is asked from the hire
// logic, so the flag carried by the message is ignored.
void MartUnlockCharacterWindow::UpdateAdBtn() {
    auto* f = _frmMartUnlockCharacter.get();
    auto* btn = f ? f->btnAdUnlock.get() : nullptr;
    if (btn && btn->ctrlAdAvaiable && _hire) btn->ctrlAdAvaiable->setSelectedIndex(_hire->VideoPage());
}

void MartUnlockCharacterWindow::OnAdUnlock() {
    // The video may call back after this window is gone: reach it only through a handle.
    eng::Handle<MartUnlockCharacterWindow> self(this);
    // A video that ends without a hire leaves the window open, so the player can choose another
    // way. The disposed check covers a window object that still exists but has already been torn
    // down.
    _hire->OnAdUnlock([self](bool hired) {
        if (MartUnlockCharacterWindow* w = self.get(); w && hired && !w->isDisposed()) w->Close();
    });
}

// Closes on success. A refusal is logged only when the balance is below the rest of the price:
// with 300 left to pay, 250 held is logged and 300 is not.
void MartUnlockCharacterWindow::OnMoneyUnlock() {
    if (_hire->OnMoneyUnlock()) {
        Close();
        return;
    }
    if (MartModel::inst().moneyCnt() < _hire->RestPrice())
        eng::Log::info("@MartUnlockCharacterWindow the balance is short of the rest of the price");
}

void MartUnlockCharacterWindow::OnDiamondUnlock() {
    if (_hire->OnDiamondUnlock()) {
        Close();
        return;
    }
    // With fewer diamonds nothing is offered in their place; the window stays open.
    const MartModel& model = MartModel::inst();
    if (model.diamondCount() < model.UNLOCK_CHARACTER_NEED_DIAMOND)
        eng::Log::info("@MartUnlockCharacterWindow " + std::to_string(model.UNLOCK_CHARACTER_NEED_DIAMOND) +
                       " diamonds are needed, " + std::to_string(model.diamondCount()) + " held");
}

void MartUnlockCharacterWindow::OnVideoStateChange(bool) { UpdateAdBtn(); }

void MartUnlockCharacterWindow::OnCloseAll() { Close(); }

// The first call does the work and later ones return at the guard. Handlers and listeners go
// before the frame and the hire logic are released, since they reach both through this window.
void MartUnlockCharacterWindow::dispose() {
    if (isDisposed()) return;
    if (_handlersAdded) {
        MsgType::AD_VIDEO_STATE_CHANGE -= calleeOf(this, &MartUnlockCharacterWindow::OnVideoStateChange);
        MsgType::CLOSE_ALL_WINDOW -= calleeOf(this, &MartUnlockCharacterWindow::OnCloseAll);
        _handlersAdded = false;
    }
    for (auto& [w, id] : _clickListeners)
        if (eng::gui::Widget* btn = w.get()) btn->off(id);
    _clickListeners.clear();
    _frmMartUnlockCharacter.reset();
    _hire.reset();
    WindowExtend::dispose();
}
