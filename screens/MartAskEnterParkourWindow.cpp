/*
 * Shows one of two messages, chosen by msgId, and on the enter button changes scene with a leave
 * code made from the same id. onInit fills the view first, because InitControl takes its buttons
 * from the frame found there. If the content lacks its comTip, an error is logged and the window
 * stays without buttons, though CLOSE_ALL_WINDOW still closes it.
 */
#include "screens/MartAskEnterParkourWindow.h"

#include "foundation/msg_type.h"
#include "mart/GameTool.h"
#include "mart/MartSceneCounter.h"
#include "platform/gui/controller.h"
#include "platform/gui/loader.h"
#include "platform/log/log.h"
#include "services/AnalysticsUtil.h"
#include "state/SceneName.h"

MartAskEnterParkourWindow::MartAskEnterParkourWindow(int msgId_, MartItem martItem_) : msgId(msgId_), martItem(martItem_) {
    modal = true;
    fitType = FitScreen::FullScreen;
}

int MartAskEnterParkourWindow::LeaveFromCode(int id) {
    switch (id) {
        case MsgId::LACK_ITEM: return static_cast<int>(IdleLeaveType::ITEM_ZERO);
        case MsgId::ENTER_PARKOUR: return static_cast<int>(IdleLeaveType::ENTER_PARKOUR);
        default: return static_cast<int>(IdleLeaveType::NONE);
    }
}

void MartAskEnterParkourWindow::onInit() {
    WindowExtend::onInit();
    InitView();
    InitControl();
}

void MartAskEnterParkourWindow::InitView() {
    _frmContent = dynamic_cast<UI::MartScene::UIMartAskEnterParkourFrame*>(contentPane());
    auto* f = _frmContent.get();
    auto* tip = f ? f->comTip.get() : nullptr;
    if (!tip) {
        eng::Log::error("@MartAskEnterParkourWindow content is not a UIMartAskEnterParkourFrame with its comTip");
    } else {
        // The id is used directly as the page index, so the MsgId constants must keep the order of
        // the controller's pages: 0 for the missing good, 1 for the invitation.
        if (tip->ctrlMsg) tip->ctrlMsg->setSelectedIndex(msgId);
        if (msgId == MsgId::LACK_ITEM)
            if (auto* icon = tip->imgItem.get()) icon->setIcon(GameTool::ItemIdToIconUrl(martItem));
    }
    AnalysticsUtil::CollectUIShow("goParkour", msgId);
}

void MartAskEnterParkourWindow::InitControl() {
    // Subscribed before the tip is tested, so the window can be closed from outside even when its
    // content is wrong.
    MsgType::CLOSE_ALL_WINDOW += calleeOf(this, &MartAskEnterParkourWindow::OnCloseAll);
    _handlersAdded = true;
    auto* f = _frmContent.get();
    auto* tip = f ? f->comTip.get() : nullptr;
    if (!tip) return;
    _clicks.Add(tip->btnEnter.get(), [this] { OnEnterClick(); });
    _clicks.Add(tip->btnClose.get(), [this] { OnCloseBtnClick(); });
}

void MartAskEnterParkourWindow::OnEnterClick() {
    // One scene change per window, however many taps come before the scene goes.
    if (_entering) return;
    // Set before ChangeScene, so a tap handled during that call is refused too. Nothing in this
    // class sets it back.
    _entering = true;
    AnalysticsUtil::CollectUIButton("goParkour_go");
    GameTool::ChangeScene(SceneName::StanckGame, static_cast<IdleLeaveType>(LeaveFromCode(msgId)));
}

void MartAskEnterParkourWindow::OnCloseBtnClick() {
    AnalysticsUtil::CollectUIButton("goParkour_close");
    Close();
}

void MartAskEnterParkourWindow::dispose() {
    if (isDisposed()) return;
    if (_handlersAdded) {
        MsgType::CLOSE_ALL_WINDOW -= calleeOf(this, &MartAskEnterParkourWindow::OnCloseAll);
        _handlersAdded = false;
    }
    // The click callbacks hold a plain this pointer, so they are dropped here, before the window
    // goes.
    _clicks.Clear();
    _frmContent.reset();
    WindowExtend::dispose();
}
