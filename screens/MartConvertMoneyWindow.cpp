/*
 * Sells money for diamonds: each row of the window pairs a money amount with a diamond price from
 * lstConvertMoneyData. The row index ties everything together, since the texts, the affordability
 * state and the purchase all look up the same entry by it. A click is matched to its row,
 * TakeOffer checks the balance and moves both currencies, and the window closes only if that
 * succeeded. Diamond and building messages redraw the rows while the window is open, and dispose
 * undoes the subscriptions.
 */
#include "screens/MartConvertMoneyWindow.h"

#include "foundation/msg_type.h"
#include "mart/GameTool.h"
#include "platform/gui/label.h"
#include "platform/log/log.h"
#include "state/MartModel.h"

// The amount is worked out anew on each call from the row's multiplier, so nothing here caches it.
// A row past the end of the list gives 0.
int MartConvertMoneyWindow::OfferMoney(std::size_t row) {
    if (row >= lstConvertMoneyData.size()) return 0;
    return GameTool::GetWatchAdMoney(lstConvertMoneyData[row].moneyMultiplier);
}

std::string MartConvertMoneyWindow::MoneyText(std::size_t row) { return "+" + std::to_string(OfferMoney(row)); }

std::string MartConvertMoneyWindow::PriceText(std::size_t row) {
    return row < lstConvertMoneyData.size() ? std::to_string(lstConvertMoneyData[row].costDiamond) : std::string();
}

// Returns false with both balances untouched when the row has no offer or the diamonds fall short.
// A balance equal to the price is enough: at a price of 20, 20 diamonds pass and 19 are refused.
bool MartConvertMoneyWindow::TakeOffer(std::size_t row) {
    if (row >= lstConvertMoneyData.size()) {
        eng::Log::warning("@MartConvertMoneyWindow no offer " + std::to_string(row));
        return false;
    }
    const ConvertMoneyData& offer = lstConvertMoneyData[row];
    MartModel& model = MartModel::inst();
    if (model.diamondCount() < offer.costDiamond) {
        eng::Log::info("@MartConvertMoneyWindow the offer costs " + std::to_string(offer.costDiamond) +
                       " diamonds, the balance has " + std::to_string(model.diamondCount()));
        return false;
    }
    // Holding the amount in a local also makes the sum credited and the sum sent with the message
    // the same number.
    const int money = OfferMoney(row);  // before anything changes
    // The price is widened before the minus sign, so the negation is done in long long.
    model.AddDiamond(-static_cast<long long>(offer.costDiamond));
    model.AddMoney(money);
    if (MsgType::DIAMOND_CONVERT_MONEY) MsgType::DIAMOND_CONVERT_MONEY(money);
    return true;
}

MartConvertMoneyWindow::MartConvertMoneyWindow() {
    modal = true;  // the scene hides the joystick under a modal window
    useModal = true;
    modalAlpha = 0.6f;
    closeWhenClickModal = true;
    fitType = FitScreen::Center;
    UseStandScaleFadeAnm();
}

// InitView must run first, because InitControl attaches clicks to the rows it collects.
void MartConvertMoneyWindow::onInit() {
    WindowExtend::onInit();
    InitView();
    InitControl();
}

void MartConvertMoneyWindow::InitView() {
    _frmConvert = dynamic_cast<UI::MartScene::UIMartConvertMoneyFrame*>(contentPane());
    auto* f = _frmConvert.get();
    if (!f) {
        eng::Log::error("@MartConvertMoneyWindow content is not a UIMartConvertMoneyFrame");
        return;
    }
    // Absent rows are skipped and later ones move up: without comOffer1, comOffer2 gets index 1
    // and both shows and sells the second offer.
    _rows.clear();
    for (auto* row : {&f->comOffer0, &f->comOffer1, &f->comOffer2})
        if (row->get()) _rows.push_back(*row);
    RefreshConvertMoneyGoods();
}

void MartConvertMoneyWindow::RefreshConvertMoneyGoods() {
    const int diamonds = MartModel::inst().diamondCount();
    for (std::size_t i = 0; i < _rows.size() && i < lstConvertMoneyData.size(); ++i) {
        auto* row = _rows[i].get();
        if (!row) continue;
        if (auto* txt = row->txtMoney.get()) txt->setText(MoneyText(i));
        if (auto* btn = row->btnConvert.get())
            if (auto* txt = btn->txtMoney.get()) txt->setText(PriceText(i));
        // Page 1 means affordable, 0 not, by the same comparison TakeOffer uses.
        if (row->ctrlAfford) row->ctrlAfford->setSelectedIndex(diamonds >= lstConvertMoneyData[i].costDiamond ? 1 : 0);
    }
    if (auto* f = _frmConvert.get())
        if (auto* txt = f->txtDiamondCnt.get()) txt->setText(std::to_string(diamonds));
}

void MartConvertMoneyWindow::InitControl() {
    MsgType::DIAMOND_CHANGE += calleeOf(this, &MartConvertMoneyWindow::OnDiamondChange);
    MsgType::UNLOCK_BUILDING += calleeOf(this, &MartConvertMoneyWindow::OnUnlockBuilding);
    MsgType::CLOSE_ALL_WINDOW += calleeOf(this, &MartConvertMoneyWindow::OnCloseAll);
    // Set before the frame check, so dispose unsubscribes even when the content had the wrong
    // type.
    _handlersAdded = true;
    auto* f = _frmConvert.get();
    if (!f) return;
    if (eng::gui::Widget* btn = f->btnClose.get())
        _clickListeners.emplace_back(btn, btn->onClick([this](eng::gui::PointerEvent&) { OnCloseBtnClick(); }));
    for (auto& h : _rows)
        if (auto* row = h.get())
            if (eng::gui::Widget* btn = row->btnConvert.get())
                _clickListeners.emplace_back(btn, btn->onClick([this, b = eng::Handle<eng::gui::Widget>(btn)](eng::gui::PointerEvent&) {
                    OnConvertMoneyBtnClick(b.get());
                }));
}

void MartConvertMoneyWindow::OnConvertMoneyBtnClick(eng::gui::Widget* button) {
    if (!button) return;
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        auto* row = _rows[i].get();
        if (!row || row->btnConvert.get() != button) continue;
        // A refused offer leaves the window open. Nothing reads _rows after Close.
        if (TakeOffer(i)) Close();
        return;
    }
}

void MartConvertMoneyWindow::OnDiamondChange(int) { RefreshConvertMoneyGoods(); }

void MartConvertMoneyWindow::OnUnlockBuilding(int) { RefreshConvertMoneyGoods(); }

void MartConvertMoneyWindow::OnCloseAll() { Close(); }

void MartConvertMoneyWindow::dispose() {
    if (isDisposed()) return;
    if (_handlersAdded) {
        MsgType::DIAMOND_CHANGE -= calleeOf(this, &MartConvertMoneyWindow::OnDiamondChange);
        MsgType::UNLOCK_BUILDING -= calleeOf(this, &MartConvertMoneyWindow::OnUnlockBuilding);
        MsgType::CLOSE_ALL_WINDOW -= calleeOf(this, &MartConvertMoneyWindow::OnCloseAll);
        _handlersAdded = false;
    }
    // The handle yields null for a button that is already gone, and its listener is then skipped.
    for (auto& [w, id] : _clickListeners)
        if (eng::gui::Widget* btn = w.get()) btn->off(id);
    _clickListeners.clear();
    _rows.clear();
    _frmConvert.reset();
    WindowExtend::dispose();
}
