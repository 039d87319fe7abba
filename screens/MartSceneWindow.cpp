/*
 * Keeps the shop's heads-up display in step with the game: balances, upgrade buttons, the guide
 * arrow and the automatic ad panel. InitView fills everything once from the models, and from then
 * on messages drive the updates, each handler redoing only the part it concerns. Upgrade buttons
 * are handled by index, shared between _lstUpgradeBtn and LST_UPGRADE_GROUP. A timer looks at the
 * ad panel, and a deferred call records where the upgrade buttons stand. Subscriptions, timers and
 * click listeners are all undone in dispose.
 */
#include "screens/MartSceneWindow.h"

#include "foundation/msg_type.h"
#include "foundation/qel_int_extend.h"
#include "foundation/time_manager.h"
#include "mart/GameTool.h"
#include "platform/gui/label.h"
#include "screens/ScreensLaterSteps.h"
#include "state/MartModel.h"
#include "state/ParkourModel.h"
#include "ui/WindowManager.h"

namespace {
// Accepts null, so callers can pass a text field straight from its handle.
void SetText(eng::gui::Widget* w, const std::string& text) {
    if (w) w->setText(text);
}
}  // namespace

MartSceneWindow::MartSceneWindow() {
    modal = false;
    fitType = FitScreen::FullScreen;
}

// Null when there is no frame or the component is of another type; the callers test for that and
// leave the text alone.
UI::Gears::UICurrencyCom* MartSceneWindow::MoneyCom() const {
    auto* f = _frmScene.get();
    return f ? dynamic_cast<UI::Gears::UICurrencyCom*>(f->comMoney.get()) : nullptr;
}

UI::Gears::UICurrencyCom* MartSceneWindow::DiamondCom() const {
    auto* f = _frmScene.get();
    return f ? dynamic_cast<UI::Gears::UICurrencyCom*>(f->comDiamond.get()) : nullptr;
}

void MartSceneWindow::onInit() {
    OcclusionFullWinExtend::onInit();
    InitModel();
    InitView();
    InitControl();
}

void MartSceneWindow::InitModel() { countDowning = false; }

void MartSceneWindow::InitView() {
    _frmScene = dynamic_cast<UI::MartScene::UIMartSceneFrame*>(contentPane());
    auto* f = _frmScene.get();
    if (!f) {
        eng::Log::error("@MartSceneWindow content is not a UIMartSceneFrame");
        return;
    }
    // The order matters: entry i stands for LST_UPGRADE_GROUP[i] when visibility is decided,
    // positions are recorded and clicks are handled. Swapping two entries in one list alone would
    // make a button open the other group's window.
    _lstUpgradeBtn = {f->btnUpgradeCharacter, f->btnUpgradeBuilding};
    MartModel& model = MartModel::inst();
    // The balances are read here because the change messages report only later changes.
    if (auto* money = MoneyCom()) SetText(money->txtCurrency.get(), QelIntExtend::FormatToKMB(model.moneyCnt()));
    if (auto* diamond = DiamondCom()) SetText(diamond->txtCurrency.get(), std::to_string(model.diamondCount()));
    if (auto* ad = f->comAutoAD.get()) ad->setVisible(false);
    // Needs _lstUpgradeBtn, so it has to follow the assignment above.
    UpdateUpgradeBtnVisible();
    UpdateGuideArrow();
    TimeManager::Add(1.0f, calleeOf(this, &MartSceneWindow::CheckInsertAd), true, this);
    // localToGlobal depends on where the button and its parents stand at that moment, so the
    // reading is put off instead of being made in the middle of init.
    TimeManager::CallLater(calleeOf(this, &MartSceneWindow::RecordUpgradeButtonPositions), this);
}

void MartSceneWindow::InitControl() {
    // These subscriptions come before the frame test, so the handlers can run without a frame;
    // each one reaches it through a null check or an empty button list.
    MsgType::MONEY_CHANGE += calleeOf(this, &MartSceneWindow::OnMoneyChange);
    MsgType::DIAMOND_CHANGE += calleeOf(this, &MartSceneWindow::OnDiamondChange);
    MsgType::LEVEL_UPGRADE += calleeOf(this, &MartSceneWindow::OnLevelUpgrade);
    MsgType::UNLOCK_BUILDING += calleeOf(this, &MartSceneWindow::OnUnlockBuilding);
    MsgType::CURR_UI_GUIDE_CHANGE += calleeOf(this, &MartSceneWindow::OnGuideChange);
    MsgType::CLOSE_ALL_WINDOW += calleeOf(this, &MartSceneWindow::OnCloseAll);
    _handlersAdded = true;
    ScreensLaterSteps::CheckShowBanner();
    auto* f = _frmScene.get();
    if (!f) return;
    if (eng::gui::Widget* btn = f->btnSetting.get())
        _clickListeners.emplace_back(btn, btn->onClick([](eng::gui::PointerEvent&) { ScreensLaterSteps::OpenSettingWindow(); }));
    if (eng::gui::Widget* diamond = f->comDiamond.get())
        _clickListeners.emplace_back(diamond, diamond->onClick([](eng::gui::PointerEvent&) { WindowManager::Open(WindowId::MART_CONVERT_MONEY); }));
    // The index is captured by value, so each listener keeps its own i after the loop has moved
    // on.
    for (size_t i = 0; i < _lstUpgradeBtn.size(); ++i)
        if (eng::gui::Widget* btn = _lstUpgradeBtn[i].get())
            _clickListeners.emplace_back(btn, btn->onClick([this, i](eng::gui::PointerEvent&) { OnUpgradeBtnClick(static_cast<int>(i)); }));
}

// A button shows only if the building that opens upgrades is unlocked and its own group still has
// something to upgrade. The second bound in the loop keeps a button without a matching group from
// reading past the group list.
void MartSceneWindow::UpdateUpgradeBtnVisible() {
    MartModel& model = MartModel::inst();
    const bool areaOpen = model.HasBuildingUnlock(model.SHOW_UPGRADE_UI_BTN);
    for (size_t i = 0; i < _lstUpgradeBtn.size() && i < LST_UPGRADE_GROUP.size(); ++i)
        if (auto* btn = _lstUpgradeBtn[i].get())
            btn->setVisible(areaOpen && GameTool::HasUpgradeContent(LST_UPGRADE_GROUP[i], false));
}

void MartSceneWindow::UpdateGuideArrow() {
    auto* f = _frmScene.get();
    if (!f) return;
    if (ScreensLaterSteps::CurrUIGuideId() == ScreensLaterSteps::GUIDE_UPGRADE) {
        auto* btn = f->btnUpgradeCharacter.get();
        // The arrow is created the first time this guide step is current and then kept, hidden
        // between uses, so a later step back to the guide reuses it.
        if (!_frmGuideArrow) {
            if (auto* arrow = UI::Gears::UIGuideArrowFrame::CreateInstance()) {
                f->addChild(arrow);
                _frmGuideArrow = arrow;
            }
        }
        auto* arrow = _frmGuideArrow.get();
        if (!arrow || !btn) return;
        arrow->setVisible(true);
        // Placed to the left of the button by half its width plus a gap of 20. With the button at
        // x 600 and 120 wide, the arrow goes to 600 - 60 - 20 = 520.
        arrow->setPosition(btn->x() - 0.5f * btn->bounds().width - 20, btn->y());
        arrow->setRotation(-90);
        // This method runs on every guide change, so old relations are cleared first; otherwise
        // they would pile up on the reused arrow. They are added after the position is set, to
        // hold that placement relative to the button.
        arrow->relations().clear();
        arrow->relations().add(btn, eng::gui::RelationType::RightLeft);
        arrow->relations().add(btn, eng::gui::RelationType::MiddleMiddle);
    } else if (auto* arrow = _frmGuideArrow.get()) {
        arrow->setVisible(false);
    }
}

// Stores each button's origin in global coordinates under its upgrade group, replacing an earlier
// entry. The values are a snapshot and do not follow a button that moves later.
void MartSceneWindow::RecordUpgradeButtonPositions() {
    MartModel& model = MartModel::inst();
    for (size_t i = 0; i < _lstUpgradeBtn.size() && i < LST_UPGRADE_GROUP.size(); ++i)
        if (auto* btn = _lstUpgradeBtn[i].get()) model.dicMainUpgradePosition[LST_UPGRADE_GROUP[i]] = btn->localToGlobal({0, 0});
}

void MartSceneWindow::CheckInsertAd() {
    MartModel& model = MartModel::inst();
    // The start map itself is still excluded: with a start of 3, map 3 returns here and map 4 goes
    // on.
    if (ParkourModel::inst().showMapId() <= model.SHOW_INSERT_AD_START_MAP || countDowning) return;
    // This check can only hide the panel; an available ad changes nothing here.
    if (!ScreensLaterSteps::InterstitialAvailable("scn_insert_idlecd"))
        if (auto* f = _frmScene.get(); f && f->comAutoAD.get()) f->comAutoAD->setVisible(false);
}

void MartSceneWindow::OnUpgradeBtnClick(int index) {
    if (index < 0 || index >= static_cast<int>(LST_UPGRADE_GROUP.size())) return;
    const MartUpgradeGroup group = LST_UPGRADE_GROUP[static_cast<size_t>(index)];
    ScreensLaterSteps::OpenUpgradeWindow(group);
    // Opening the character upgrades is what completes the guide step. The finish test keeps later
    // clicks from completing it again.
    if (group == MartUpgradeGroup::CHARACTER && !ScreensLaterSteps::HasGuideFinish(ScreensLaterSteps::GUIDE_UPGRADE))
        ScreensLaterSteps::FinishGuide(ScreensLaterSteps::GUIDE_UPGRADE);
}

void MartSceneWindow::OnMoneyChange(int balance) {
    // Money is shortened by FormatToKMB while diamonds are shown in full, the same as in InitView;
    // the two places have to agree or the display would change form at the first update.
    if (auto* money = MoneyCom()) SetText(money->txtCurrency.get(), QelIntExtend::FormatToKMB(balance));
}

void MartSceneWindow::OnDiamondChange(int count) {
    if (auto* diamond = DiamondCom()) SetText(diamond->txtCurrency.get(), std::to_string(count));
}

void MartSceneWindow::OnLevelUpgrade(int upgradeType) {
    (void)upgradeType;
    // The type is not needed, since the update goes through both buttons anyway: an upgrade may
    // have used up what a group had left.
    UpdateUpgradeBtnVisible();
}

void MartSceneWindow::OnUnlockBuilding(int buildingId) {
    // Other buildings do not affect the buttons' visibility, so only the one that opens the
    // upgrades triggers an update.
    if (buildingId == static_cast<int>(MartModel::inst().SHOW_UPGRADE_UI_BTN)) UpdateUpgradeBtnVisible();
}

void MartSceneWindow::OnGuideChange() { UpdateGuideArrow(); }

void MartSceneWindow::OnCloseAll() { Close(); }

void MartSceneWindow::OnUpdateOcclus(bool show) {
    OcclusionFullWinExtend::OnUpdateOcclus(show);
    // Hides the window while it is covered without closing it; its subscriptions stay, so the
    // texts are current when it shows again.
    setVisible(show);
}

void MartSceneWindow::dispose() {
    if (isDisposed()) return;
    // The ad check and the deferred position reading were both registered with this window as
    // target, so they are removed together, before the state they use is released.
    TimeManager::Remove(TimerTarget(this));
    if (_handlersAdded) {
        MsgType::MONEY_CHANGE -= calleeOf(this, &MartSceneWindow::OnMoneyChange);
        MsgType::DIAMOND_CHANGE -= calleeOf(this, &MartSceneWindow::OnDiamondChange);
        MsgType::LEVEL_UPGRADE -= calleeOf(this, &MartSceneWindow::OnLevelUpgrade);
        MsgType::UNLOCK_BUILDING -= calleeOf(this, &MartSceneWindow::OnUnlockBuilding);
        MsgType::CURR_UI_GUIDE_CHANGE -= calleeOf(this, &MartSceneWindow::OnGuideChange);
        MsgType::CLOSE_ALL_WINDOW -= calleeOf(this, &MartSceneWindow::OnCloseAll);
        _handlersAdded = false;
    }
    // Listeners come off before the button list and the frame handle are dropped. A button that no
    // longer exists is skipped.
    for (auto& [w, id] : _clickListeners)
        if (eng::gui::Widget* btn = w.get()) btn->off(id);
    _clickListeners.clear();
    _lstUpgradeBtn.clear();
    _frmScene.reset();
    OcclusionFullWinExtend::dispose();
}
