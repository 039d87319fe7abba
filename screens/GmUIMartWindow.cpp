/*
 * A developer panel that changes the shop's money by a typed amount. OpenPanel checks the
 * developer switch, and onInit checks it again for windows opened by another route. A click reads
 * the text, ParseAmount turns it into a number or rejects it, and the result goes to MartModel,
 * limited so that a withdrawal stops at a balance of 0.
 */
#include "screens/GmUIMartWindow.h"

#include <charconv>
#include <string>

#include "foundation/developer_switch.h"
#include "foundation/msg_type.h"
#include "foundation/time_manager.h"
#include "platform/core/world.h"
#include "platform/gui/label.h"
#include "platform/log/log.h"
#include "state/MartModel.h"
#include "ui/WindowManager.h"

GmUIMartWindow::GmUIMartWindow() { fitType = FitScreen::FullScreen; }

void GmUIMartWindow::OpenPanel() {
    if (!DeveloperSwitch::IsOn()) {
        eng::Log::warning("@GmUIMartWindow the developer panel opens only in a developer run (--developer)");
        return;
    }
    WindowManager::Open(WindowId::GM_UI_MART);
}

// " +250 " gives 250 and "-40" gives -40, while an empty text, "12a" or a number too large for int
// gives none.
std::optional<int> GmUIMartWindow::ParseAmount(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // std::from_chars accepts a minus sign but no plus sign, so the plus is removed by hand.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Stopping before the end means that other characters follow the digits; the whole text is
    // then rejected rather than cut short.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

void GmUIMartWindow::onInit() {
    WindowExtend::onInit();
    MsgType::CLOSE_ALL_WINDOW += calleeOf(this, &GmUIMartWindow::OnCloseAll);
    _handlersAdded = true;
    if (!DeveloperSwitch::IsOn()) {
        // Opened by some other route in a normal run: show nothing and go.
        eng::Log::warning("@GmUIMartWindow the developer panel opens only in a developer run (--developer)");
        setVisible(false);
        // The close is deferred, so the window is not closed in the middle of its own onInit.
        TimeManager::CallLater(calleeOf(this, &GmUIMartWindow::OnCloseAll), this);
        return;
    }
    _frmGame = dynamic_cast<UI::MartScene::UIGmUIMartFrame*>(contentPane());
    auto* f = _frmGame.get();
    if (!f) {
        eng::Log::error("@GmUIMartWindow content is not a UIGmUIMartFrame");
        return;
    }
    _clicks.Add(f->btnAddMoney.get(), [this] { OnAddMoneyClick(); });
    if (eng::gui::Widget* close = f->child("btnClose")) _clicks.Add(close, [this] { OnCloseBtnClick(); });
}

void GmUIMartWindow::OnAddMoneyClick() {
    auto* f = _frmGame.get();
    eng::gui::TextInput* input = f ? f->txtMoney.get() : nullptr;
    if (!input) return;
    const std::string typed = input->text();
    const std::optional<int> amount = ParseAmount(typed);
    if (!amount) {
        eng::Log::warning("@GmUIMartWindow \"" + typed + "\" is not a whole number of money; nothing added");
        return;
    }
    MartModel& model = MartModel::inst();
    // Held in 64 bits, so neither adding the balance nor negating the amount can overflow int.
    long long delta = *amount;
    if (model.moneyCnt() + delta < 0) {
        eng::Log::info("@GmUIMartWindow taking " + std::to_string(-delta) + " would leave the balance below 0; it goes to 0");
        // With a balance of 100, typing -250 takes only 100.
        delta = -static_cast<long long>(model.moneyCnt());
    }
    model.AddMoney(delta);
}

void GmUIMartWindow::dispose() {
    if (isDisposed()) return;
    if (_handlersAdded) {
        MsgType::CLOSE_ALL_WINDOW -= calleeOf(this, &GmUIMartWindow::OnCloseAll);
        _handlersAdded = false;
    }
    // Cancels the deferred close from onInit if it is still waiting.
    TimeManager::Remove(TimerTarget(this));
    _clicks.Clear();
    _frmGame.reset();
    WindowExtend::dispose();
}
