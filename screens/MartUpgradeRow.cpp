/*
 * Draws one or two upgrade types into the two slots of a list item and turns button clicks into
 * purchases. The window calls SetUpgradeTypes and then RefreshView, which records the type in each
 * slot; a click later reads that record, so listeners are attached once and stay valid when the
 * row is given other types. Money purchases finish inside the click, while video purchases finish
 * in a callback that shares only a flag with the row.
 */
#include "screens/MartUpgradeRow.h"

#include "foundation/msg_type.h"
#include "mart/MartUpgradeEffect.h"
#include "mart/MartUpgradePurchase.h"
#include "platform/gui/controller.h"
#include "platform/gui/label.h"
#include "platform/log/log.h"
#include "state/MartModel.h"

// Types sold side by side must map to the same page with opposite sides. For example 12 gives page
// 12 - 6 = 6 on the left and 37 gives 37 - 31 = 6 on the right; 24 and 30 meet on page 18 the same
// way. In the range 2 to 11 the even type is left and the odd one right, so 4 and 5 both give page
// 2.
MartUpgradeRow::Place MartUpgradeRow::PlaceOf(MartUpgradeType type) {
    const int t = static_cast<int>(type);
    if (t == 1) return {0, false};
    if (t >= 2 && t <= 11) return {t / 2, t % 2 == 1};
    if (t >= 12 && t <= 29) return {t - 6, false};
    if (t >= 30 && t <= 35) return {t - 12, true};
    if (t == 36) return {24, true};
    if (t >= 37 && t <= 42) return {t - 31, true};
    switch (t) {
        case 43: return {25, false};
        case 44: return {25, true};
        case 45: return {26, false};
        case 49: return {26, true};
        case 46: return {27, false};
        case 47: return {28, false};
        case 48: return {28, true};
        case 50: return {29, false};
        case 54: return {29, true};
        case 51: return {30, false};
        case 52: return {31, false};
        case 53: return {31, true};
        case 55: return {32, false};
        case 59: return {32, true};
        case 56: return {33, false};
        case 57: return {34, false};
        case 58: return {34, true};
        default: return {};
    }
}

// Wiring waits until the shared_ptr owns the row: inside the constructor weak_from_this would
// still be empty, and every click would then find no row.
std::shared_ptr<MartUpgradeRow> MartUpgradeRow::Make(UI::MartScene::UIMartCharacterUpgradeCom* com) {
    std::shared_ptr<MartUpgradeRow> row(new MartUpgradeRow(com));
    row->Wire();
    return row;
}

MartUpgradeRow::MartUpgradeRow(UI::MartScene::UIMartCharacterUpgradeCom* com) : _com(com) {}

UI::MartScene::UIMartUpgradeAttrCom* MartUpgradeRow::Slot(bool right) const {
    auto* c = _com.get();
    if (!c) return nullptr;
    return right ? c->comAttrSpeed.get() : c->comAttrStack.get();
}

void MartUpgradeRow::Wire() {
    RefreshVideoBtns();
    // The listeners hold the row weakly: a click that outlives the row does nothing.
    std::weak_ptr<MartUpgradeRow> weak = weak_from_this();
    auto listen = [this, weak](eng::gui::Widget* btn, bool right, bool video) {
        if (!btn) return;
        _clickListeners.emplace_back(btn, btn->onClick([weak, right, video](eng::gui::PointerEvent&) {
            std::shared_ptr<MartUpgradeRow> self = weak.lock();
            if (!self) return;
            // Looked up at click time rather than captured, because RefreshView may have put
            // another type in this slot since wiring.
            const MartUpgradeType type = right ? self->speedType : self->carryType;
            if (video) self->OnAdBtnClick(type);
            else self->OnBuyBtnClick(type);
        }));
    };
    for (bool right : {true, false})
        if (auto* slot = Slot(right)) {
            listen(slot->btnBuy.get(), right, false);
            listen(slot->btnAd.get(), right, true);
        }
    MsgType::AD_VIDEO_STATE_CHANGE += calleeOf(this, &MartUpgradeRow::OnVideoStateChange);
    _handlerAdded = true;
}

// The buttons belong to the list item and can outlive the row, so the listeners are taken off
// here; a button that is already gone is skipped.
MartUpgradeRow::~MartUpgradeRow() {
    for (auto& [w, id] : _clickListeners)
        if (eng::gui::Widget* btn = w.get()) btn->off(id);
    _clickListeners.clear();
    if (_handlerAdded) MsgType::AD_VIDEO_STATE_CHANGE -= calleeOf(this, &MartUpgradeRow::OnVideoStateChange);
}

void MartUpgradeRow::RefreshVideoBtns() {
    const int page = MartUpgradePurchase::VideoAvailable() ? 1 : 0;
    for (bool right : {true, false})
        if (auto* slot = Slot(right))
            if (auto* ad = slot->btnAd.get(); ad && ad->ctrlAdAvaiable) ad->ctrlAdAvaiable->setSelectedIndex(page);
}

void MartUpgradeRow::OnVideoStateChange(bool) { RefreshVideoBtns(); }

void MartUpgradeRow::RefreshView() {
    auto* c = _com.get();
    if (!c) return;
    // Both slots start hidden so that a row going from two types to one does not keep showing the
    // old one.
    for (bool right : {true, false})
        if (auto* slot = Slot(right)) slot->setVisible(false);
    MartModel& model = MartModel::inst();
    for (MartUpgradeType type : _lstUpgradeType) {
        const Place place = PlaceOf(type);
        UI::MartScene::UIMartUpgradeAttrCom* slot = place.page < 0 ? nullptr : Slot(place.right);
        if (!slot) {
            eng::Log::warning("uiAttrCom is empty, upType = " + EnumName(type));
            continue;
        }
        // Set once per type, so the last type decides the page; this works because the types of
        // one row share a page.
        if (c->ctrlType) c->ctrlType->setSelectedIndex(place.page);
        slot->setVisible(true);
        (place.right ? speedType : carryType) = type;
        if (auto* icon = slot->frmAttrIcon.get()) icon->RefreshIcon(static_cast<int>(type));
        if (auto* txt = slot->txtAttr.get()) {
            // Levels are stored from zero and shown from one: stored level 0 reads as 1.
            txt->setVar("Level", std::to_string(model.GetUpgradeLevel(type) + 1));
            txt->flushVars();
        }
        // One offer supplies the price text, the active state and the button page, so the three
        // agree. An empty price text leaves the old text in place.
        const MartUpgradePurchase::Offer offer = MartUpgradePurchase::OfferOf(type);
        if (auto* btn = slot->btnBuy.get()) {
            if (!offer.priceText.empty())
                if (auto* cnt = btn->txtCnt.get()) cnt->setText(offer.priceText);
            if (btn->ctrlActive) btn->ctrlActive->setSelectedIndex(offer.canPay ? 1 : 0);
        }
        if (slot->ctrlBuyType) slot->ctrlBuyType->setSelectedIndex(offer.buyPage);
    }
}

void MartUpgradeRow::OnBuyBtnClick(MartUpgradeType type) {
    // The type is kept by value: buying rebuilds the window's rows, which may hand this row others.
    if (!MartUpgradePurchase::BuyWithMoney(type)) return;
    // Reached only after the purchase went through; a refused one shows no effect.
    MartUpgradeEffect::Show(type);
}

void MartUpgradeRow::OnAdBtnClick(MartUpgradeType type) {
    // With no video ready, the click only asks for one to be loaded; the player has to press again
    // once it is available.
    if (!MartUpgradePurchase::VideoAvailable()) {
        MartUpgradePurchase::LoadVideo();
        return;
    }
    if (*_watching) return;
    *_watching = true;
    // The callback owns a share of the flag and a copy of the type and never touches the row. The
    // flag is cleared whether or not the upgrade was granted, so a cancelled video can be tried
    // again.
    MartUpgradePurchase::BuyWithVideo(type, [watching = _watching, type](bool granted) {
        *watching = false;
        if (granted) MartUpgradeEffect::Show(type);
    });
}
