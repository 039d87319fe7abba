/*
 * Shows the vibration flag held by CommonModel and lets the player flip it. Setup runs the base
 * class, then the view, then the listeners, because the listeners attach to widgets of the frame
 * that the view step found. A click on the switch writes the model first and redraws from it
 * afterwards, so the window keeps no copy of the flag that could drift.
 */
#include "screens/MartSettingWindow.h"

#include "foundation/msg_type.h"
#include "platform/gui/controller.h"
#include "platform/log/log.h"
#include "state/CommonModel.h"
#include "ui/WindowManager.h"

MartSettingWindow::MartSettingWindow() {
    modal = true;
    useModal = true;
    modalAlpha = 0.75f;
    fitType = FitScreen::FullScreen;
}

void MartSettingWindow::onInit() {
    WindowExtend::onInit();
    InitView();
    InitControl();
}

void MartSettingWindow::InitView() {
    _frmSetting = dynamic_cast<UI::MartScene::UIMartSettingFrame*>(contentPane());
    if (!_frmSetting) {
        eng::Log::error("@MartSettingWindow content is not a UIMartSettingFrame");
        return;
    }
    UpdateShake();
}

void MartSettingWindow::InitControl() {
    MsgType::CLOSE_ALL_WINDOW += calleeOf(this, &MartSettingWindow::OnCloseAll);
    // Set before the frame check: the message handler is registered even when the content is of
    // the wrong type, and dispose must still take it off.
    _handlersAdded = true;
    auto* f = _frmSetting.get();
    if (!f) return;
    _clicks.Add(f->btnClose.get(), [this] { OnCloseBtnClick(); });
    _clicks.Add(f->btnEvalueate.get(), [this] { OnEvaluateClick(); });
    if (auto* shake = f->comShake.get()) _clicks.Add(shake->btnSwitch.get(), [this] { OnShakeClick(); });
}

// Each link from frame to controller may be null, and then the switch is left as it is.
void MartSettingWindow::UpdateShake() {
    auto* f = _frmSetting.get();
    auto* shake = f ? f->comShake.get() : nullptr;
    auto* sw = shake ? shake->btnSwitch.get() : nullptr;
    if (sw && sw->ctrlState) sw->ctrlState->setSelectedIndex(VibratePage(CommonModel::inst().openVibrate()));
}

void MartSettingWindow::OnShakeClick() {
    CommonModel& common = CommonModel::inst();
    common.setOpenVibrate(!common.openVibrate());
    UpdateShake();
}

void MartSettingWindow::OnEvaluateClick() { WindowManager::Open(WindowId::EVALUATE); }

void MartSettingWindow::dispose() {
    if (isDisposed()) return;
    if (_handlersAdded) {
        MsgType::CLOSE_ALL_WINDOW -= calleeOf(this, &MartSettingWindow::OnCloseAll);
        _handlersAdded = false;
    }
    _clicks.Clear();
    _frmSetting.reset();
    WindowExtend::dispose();
}
