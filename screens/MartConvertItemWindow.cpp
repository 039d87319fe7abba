/*
 * Runs the close-up in which a table's raw goods become products, by hand one at a time or as a
 * batch for a video or diamonds. Both ways pass through AfterCameraAtTable first. The manual loop
 * goes from StartManualConvertItem through the touch handlers and CheckConvertComplete to
 * OnProductDone, which starts the next product or ends the run; RunBatch makes its products at
 * once and then closes the window. Later steps run in callbacks that reach the window through a
 * handle, since it may be gone. Close flies the camera back, and dispose restores the scene if
 * that flight did not finish.
 */
#include "screens/MartConvertItemWindow.h"

#include <algorithm>
#include <cmath>

#include "foundation/follow_player.h"
#include "foundation/msg_type.h"
#include "foundation/time_manager.h"
#include "mart/ConvertTableControl.h"
#include "mart/GamePackageBase.h"
#include "mart/GameTool.h"
#include "mart/GuideManager.h"
#include "mart/MartPlayer.h"
#include "mart/MartSceneManager.h"
#include "mart/PlayerMoneyStacker.h"
#include "mart/ShelfControl.h"
#include "mart/TriggerDelegate.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/shape.h"
#include "platform/core/world.h"
#include "platform/gui/label.h"
#include "platform/gui/progress_bar.h"
#include "platform/gui/stage.h"
#include "platform/gui/transition.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/tween/tweens.h"
#include "screens/MartConvertItemControlBase.h"
#include "services/ADTrader.h"
#include "services/AdLabor.h"
#include "services/AnalysticsUtil.h"
#include "state/MartModel.h"
#include "ui/QelWorldUIProbe.h"
#include "ui/UIStacker.h"
#include "ui/WindowManager.h"

namespace {

using Step = MartConvertItemWindow::ConvertOperateStep;

// Where the camera ends, from the table's area, and how it looks there.
const eng::Vec3 kCameraEndOffset{-0.08f, 11.048f, -16.418f};
// Angles in degrees: a turn of 30 about x, with no turn about y or z.
const eng::Vec3 kCameraEndEuler{30.0f, 0.0f, 0.0f};

// The name under which the window's opening is reported. An empty result marks a building without
// one; onInit then logs an error and reports nothing.
std::string UITypeOf(MartBuilding b) {
    switch (b) {
        case MartBuilding::PRODUCT_CANNED_TOMATO: return "Table_Cantomato";
        case MartBuilding::PRODUCT_FRIED_EGG: return "Table_Friedegg";
        default: return "";
    }
}

// A grey, untouchable button for an offer that cannot be taken now.
void SetButtonEnabled(eng::gui::Widget* btn, bool on) {
    if (!btn) return;
    btn->setTouchable(on);
    btn->setAlpha(on ? 1.0f : 0.45f);
}

// The difference is cut off at 0, so a stand holding 12 with a maximum of 10 has room 0, not -2. A
// missing shelf or package also counts as no room, which makes the callers refuse the conversion.
int RoomOnProductSide(const ConvertTableControl& table) {
    const ShelfControl* s = table.shelfCtrl.get();
    GamePackageBase* sale = s ? s->salePackage.get() : nullptr;
    return sale ? std::max(sale->GetMaxCnt() - sale->GetItemCnt(), 0) : 0;
}

// A missing stand counts as 0 products, so the batch buttons would look available; the click is
// still refused, because BatchCount is then 0.
int ProductsOnStand(const ConvertTableControl& table) {
    const ShelfControl* s = table.shelfCtrl.get();
    GamePackageBase* sale = s ? s->salePackage.get() : nullptr;
    return sale ? sale->GetItemCnt() : 0;
}

int RawGoodsPresent(const ConvertTableControl& table) {
    const ShelfControl* s = table.shelfCtrl.get();
    GamePackageBase* mat = s ? s->matPackage.get() : nullptr;
    return mat ? mat->GetItemCnt() : 0;
}

float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

}  // namespace

// --- rules ------------------------------------------------------------------------------------

float MartConvertItemWindow::NeedOperateTimesOf(MartItem rawGood) {
    (void)rawGood;  // six units for both the tomato and the egg
    // Units of progress, each lasting OperateOnceTimeOf seconds of finger movement: a tomato takes
    // 6 * 0.8 = 4.8 seconds and an egg 6 * 0.6 = 3.6.
    return 6.0f;
}

// Seconds of movement for one unit. OnOperateTouchMove divides by this value, so it must stay
// above 0; that is why an unknown good still gets 0.8 after the error.
float MartConvertItemWindow::OperateOnceTimeOf(MartItem rawGood) {
    switch (rawGood) {
        case MartItem::TOMATO: return 0.8f;
        case MartItem::EGG: return 0.6f;
        default:
            eng::Log::error("@MartConvertItemWindow no gesture time for raw good " + std::to_string(static_cast<int>(rawGood)));
            return 0.8f;
    }
}

// An empty placement makes VideoReady return false, so a table without one refuses the video offer
// and asks for no video.
std::string MartConvertItemWindow::VideoPlacementOf(MartBuilding table) {
    switch (table) {
        case MartBuilding::PRODUCT_FRIED_EGG: return "scn_video_precess_egg";
        case MartBuilding::PRODUCT_CANNED_TOMATO: return "scn_video_precess_tomato";
        default:
            eng::Log::error("加工台" + std::to_string(static_cast<int>(table)) + "未设置加工广告场景");
            return "";
    }
}

// The value picks the gesture handling and the guide animation, and its number is also the page
// index of ctrlOperate, so the enum's order must match those pages.
MartConvertItemWindow::ConvertOperaType MartConvertItemWindow::OperaTypeOf(MartBuilding table) {
    switch (table) {
        case MartBuilding::PRODUCT_CANNED_TOMATO: return ConvertOperaType::CLOCKWISE_ROTATE;
        case MartBuilding::PRODUCT_FRIED_EGG: return ConvertOperaType::UP_DOWN_SLIDE;
        default:
            eng::Log::error("加工台" + std::to_string(static_cast<int>(table)) + "未设置加工操作方式");
            return ConvertOperaType::CLOCKWISE_ROTATE;
    }
}

// The smaller of goods and room: 5 raw goods with room for 3 products gives 3.
int MartConvertItemWindow::ManualConvertCountOf(const ConvertTableControl& table) {
    // The room is that of the side the products go to: a product made for a full side is lost.
    return std::min(RawGoodsPresent(table), RoomOnProductSide(table));
}

// --- set-up -----------------------------------------------------------------------------------

MartConvertItemWindow::MartConvertItemWindow(eng::Handle<ConvertTableControl> table)
    : _convertTableControl(std::move(table)) {
    fitType = FitScreen::FullScreen;
    modal = true;  // the scene hides the joystick under a modal window
}

void MartConvertItemWindow::onInit() {
    UIStacker::OcclusionFullWinUpdate(false);
    OcclusionFullWinExtend::onInit();
    // The order matters: InitView shows the product, building and count that InitModel reads from
    // the table, and InitControl attaches to the frame that InitView finds.
    InitModel();
    InitView();
    InitControl();
    // Names the product being converted for as long as this window lives; dispose sets it back to
    // NONE.
    MartModel::inst().convertOperatingItem = _product;
    const std::string uiType = UITypeOf(_building);
    if (uiType.empty()) eng::Log::error("未设置UIType");
    else AnalysticsUtil::CollectUIShow(uiType, 0);
    // A close asked for while the window was still opening runs once it is open.
    eng::Handle<MartConvertItemWindow> self(this);
    onOpened.Add([self] {
        if (MartConvertItemWindow* w = self.get(); w && w->_closeWhenOpened && !w->isDisposed()) {
            w->_closeWhenOpened = false;
            // Cleared so that the guard at the top of Close lets the postponed call through.
            w->_closing = false;
            w->Close();
        }
    });
}

void MartConvertItemWindow::InitModel() {
    ConvertTableControl* t = _convertTableControl.get();
    const ShelfControl* s = t ? t->shelfCtrl.get() : nullptr;
    // The later steps test the table handle for themselves, so the window can still open and close
    // after this return.
    if (!t || !s) {
        eng::Log::error("@MartConvertItemWindow opened without a conversion table");
        return;
    }
    _rawGood = s->matItemId;
    _product = s->itemId;
    _building = s->buildingId;
    _convertItemControl = t->gameObject().getComponent<MartConvertItemControlBase>();
    // Only a warning, because the conversion works without a control: the intro and the ending are
    // skipped and the gesture still counts.
    if (!_convertItemControl) eng::Log::warning("@MartConvertItemWindow table \"" + t->gameObject().name() + "\" has no mini-game control");
    // A count for the first display only; OnManualConvertClick takes it again before starting.
    _canManualConvertItemCount = ManualConvertCountOf(*t);
    _convertNeedOperateTimes = NeedOperateTimesOf(_rawGood);
    _convertOperateOnceTime = OperateOnceTimeOf(_rawGood);
    _videoPlacement = VideoPlacementOf(_building);
    _operaType = OperaTypeOf(_building);
    _closing = false;
}

void MartConvertItemWindow::InitView() {
    _frmMartConvertItem = dynamic_cast<UI::MartScene::UIMartConvertItemFrame*>(contentPane());
    auto* f = _frmMartConvertItem.get();
    if (!f) {
        eng::Log::error("@MartConvertItemWindow content is not a UIMartConvertItemFrame");
        return;
    }
    SetOperatePage(Step::SELECT_CONVERT_OPERATE_TYPE);
    if (auto* bar = f->pgbConvert.get())
        if (auto* name = bar->txtItemName.get()) name->setVar("ItemName", GameTool::GetItemName(_product));
    if (auto* btn = f->btnManualConvert.get()) {
        // Pages are selected by name here, and the name is the building's enum number as text.
        // Renumbering the enum would break the link to the layout.
        if (btn->ctrlManualConvertIcon) btn->ctrlManualConvertIcon->setSelectedPage(std::to_string(static_cast<int>(_building)));
        ConvertTableControl* t = _convertTableControl.get();
        const ShelfControl* s = t ? t->shelfCtrl.get() : nullptr;
        GamePackageBase* sale = s ? s->salePackage.get() : nullptr;
        // Page 1 means a full stand, page 0 one with room. A missing stand shows page 0, but the
        // button is still disabled below, since its count is 0.
        if (btn->ctrlFull) btn->ctrlFull->setSelectedIndex(sale && sale->GetItemCnt() >= sale->GetMaxCnt() ? 1 : 0);
        SetButtonEnabled(btn, _canManualConvertItemCount > 0);
    }
    if (auto* tip = dynamic_cast<eng::gui::Label*>(f->child("txtTip"))) tip->setText("");
    UpdateBatchButtons();
    UpdateAdBtn();
    // 0 means that no manual conversion has been started yet. The guide returns at each opening
    // until OnManualConvertClick stores 1.
    if (eng::Prefs::instance().getInt(GUIDE_PREF, 0) == 0) {
        if (auto* g = f->imgGuide.get()) g->setVisible(true);
        if (f->tManualConvrtGuide) f->tManualConvrtGuide->play({}, -1);
    } else if (auto* g = f->imgGuide.get()) {
        g->setVisible(false);
    }
    if (auto* icon = f->imgOperateIcon.get()) icon->setVisible(false);
    if (f->tFadeIn) f->tFadeIn->play();
}

void MartConvertItemWindow::UpdateBatchButtons() {
    auto* f = _frmMartConvertItem.get();
    ConvertTableControl* t = _convertTableControl.get();
    if (!f) return;
    // The label shows what a batch would make now, so it shrinks as the stand fills. OnProductDone
    // calls this method again for that reason.
    const std::string count = "+" + std::to_string(BatchCount());
    auto setIcon = [this](auto* icon) {
        if (icon && icon->ctrlItemId) icon->ctrlItemId->setSelectedPage(std::to_string(static_cast<int>(_product)));
    };
    if (auto* b = f->btnAdConvert.get()) {
        setIcon(b->frmItemIcon.get());
        if (b->txtItemCount) b->txtItemCount->setText(count);
    }
    if (auto* b = f->btnAdConvert2.get()) {
        setIcon(b->frmItemIcon.get());
        if (b->txtItemCount) b->txtItemCount->setText(count);
    }
    if (auto* b = f->btnDiamondConvert.get()) {
        setIcon(b->frmItemIcon.get());
        if (b->txtItemCount) b->txtItemCount->setText(count);
        if (b->txtDiamondCount) b->txtDiamondCount->setText(std::to_string(CONVERT_NEED_DIAMOND_COUNT));
    }
    if (auto* b = f->btnDiamondConvert2.get()) {
        setIcon(b->frmItemIcon.get());
        if (b->txtItemCount) b->txtItemCount->setText(count);
        if (b->txtDiamondCount) b->txtDiamondCount->setText(std::to_string(CONVERT_NEED_DIAMOND_COUNT));
    }
    // The first pair is offered only while the stand is short of a batch; the second pair, on the
    // pages after a manual start, stays as the package gives it.
    const bool offer = t && ProductsOnStand(*t) < NOT_MANUAL_CONVERT_COUNT;
    SetButtonEnabled(f->btnAdConvert.get(), offer);
    SetButtonEnabled(f->btnDiamondConvert.get(), offer);
}

void MartConvertItemWindow::InitControl() {
    MsgType::AD_VIDEO_STATE_CHANGE += calleeOf(this, &MartConvertItemWindow::OnVideoStateChange);
    MsgType::CLOSE_ALL_WINDOW += calleeOf(this, &MartConvertItemWindow::OnCloseAll);
    _handlersAdded = true;
    auto* f = _frmMartConvertItem.get();
    if (!f) return;
    // The callbacks hold a plain this pointer. Each listener's widget and id go into _listeners,
    // from which dispose removes them.
    auto click = [this](eng::gui::Widget* btn, void (MartConvertItemWindow::*handler)()) {
        if (btn) _listeners.emplace_back(btn, btn->onClick([this, handler](eng::gui::PointerEvent&) { (this->*handler)(); }));
    };
    // btnClose is heard by the window base already.
    click(f->btnClose2.get(), &MartConvertItemWindow::OnCloseAll);
    click(f->btnManualConvert.get(), &MartConvertItemWindow::OnManualConvertClick);
    click(f->btnAdConvert.get(), &MartConvertItemWindow::OnAdConvertClick);
    click(f->btnAdConvert2.get(), &MartConvertItemWindow::OnAdConvertClick);
    click(f->btnDiamondConvert.get(), &MartConvertItemWindow::OnDiamondConvertClick);
    click(f->btnDiamondConvert2.get(), &MartConvertItemWindow::OnDiamondConvertClick);
    if (eng::gui::Widget* area = f->imgOperateArea.get()) {
        // Stays off until the raw good has left the table and the intro has ended;
        // StartManualConvertItem then switches it on for one product.
        area->setTouchable(false);
        using T = eng::gui::PointerEventType;
        _listeners.emplace_back(area, area->on(T::TouchBegin, [this](eng::gui::PointerEvent& e) { OnOperateTouchBegin(e); }));
        _listeners.emplace_back(area, area->on(T::TouchMove, [this](eng::gui::PointerEvent& e) { OnOperateTouchMove(e); }));
        _listeners.emplace_back(area, area->on(T::TouchEnd, [this](eng::gui::PointerEvent& e) { OnOperateTouchEnd(e); }));
    }
}

void MartConvertItemWindow::SetOperatePage(ConvertOperateStep step) {
    // Stored even without a frame, because the click and touch handlers decide by it. The step's
    // number is the page index, so the enum must follow the order of the controller's pages.
    _operateStep = step;
    if (auto* f = _frmMartConvertItem.get(); f && f->ctrlConvertOperateStep) f->ctrlConvertOperateStep->setSelectedIndex(static_cast<int>(step));
}

bool MartConvertItemWindow::VideoReady() const {
    if (_videoPlacement.empty()) return false;
    // The hook, when set, answers in place of the ad service.
    return videoAvailableHook ? videoAvailableHook(_videoPlacement) : Ad::ADTrader::inst().IsAvaiable(_videoPlacement);
}

void MartConvertItemWindow::UpdateAdBtn() {
    auto* f = _frmMartConvertItem.get();
    if (!f) return;
    const bool available = VideoReady();
    if (auto* b = f->btnAdConvert.get(); b && b->ctrlAdAvaiable) b->ctrlAdAvaiable->setSelectedIndex(available ? 1 : 0);
    if (auto* b = f->btnAdConvert2.get(); b && b->ctrlAdAvaiable) b->ctrlAdAvaiable->setSelectedIndex(available ? 1 : 0);
}

// The passed flag is ignored; UpdateAdBtn asks about this table's own placement instead.
void MartConvertItemWindow::OnVideoStateChange(bool) { UpdateAdBtn(); }

void MartConvertItemWindow::OnCloseAll() { Close(); }

void MartConvertItemWindow::OnUpdateOcclus(bool show) {
    OcclusionFullWinExtend::OnUpdateOcclus(show);
    setVisible(show);
}

eng::World* MartConvertItemWindow::World() const {
    // The table's own world comes first; the active one serves when the table is gone, which can
    // be the case in dispose.
    if (ConvertTableControl* t = _convertTableControl.get()) return &t->world();
    return eng::World::active();
}

void MartConvertItemWindow::Refuse(const std::string& why) {
    _lastRefusal = why;
    eng::Log::info("@MartConvertItemWindow " + why);
    auto* f = _frmMartConvertItem.get();
    if (auto* tip = f ? dynamic_cast<eng::gui::Label*>(f->child("txtTip")) : nullptr) {
        tip->setText(why);
        tip->setVisible(true);
    }
}

void MartConvertItemWindow::SetTakingTouches(bool on) {
    // Acts on the whole content pane, so the close buttons are off too while the camera flies or a
    // batch runs. CLOSE_ALL_WINDOW still gets through.
    if (eng::gui::Widget* c = contentPane()) c->setTouchable(on);
}

void MartConvertItemWindow::PlayGuide(bool on) {
    auto* f = _frmMartConvertItem.get();
    if (!f) return;
    // The gesture type picks which of the two guides plays. The icon and picture follow the flag
    // even when that transition is missing.
    eng::gui::Transition* t = _operaType == ConvertOperaType::UP_DOWN_SLIDE ? f->tSlideGuide : f->tRotateGuide;
    if (auto* icon = f->imgOperateIcon.get()) icon->setVisible(on);
    if (auto* g = f->imgGuide.get()) g->setVisible(on);
    if (!t) return;
    if (on) t->play({}, -1);
    else t->stop();
}

// --- manual conversion --------------------------------------------------------------------------

void MartConvertItemWindow::OnManualConvertClick() {
    // The step test also stops a double tap: the first accepted tap moves to MANUAL_OPERATE before
    // the camera sets off.
    if (_closing || _operateStep != Step::SELECT_CONVERT_OPERATE_TYPE) return;
    ConvertTableControl* t = _convertTableControl.get();
    if (!t) return;
    // The stock may have changed since the window opened.
    _canManualConvertItemCount = ManualConvertCountOf(*t);
    // The count is the smaller of goods and room, so at 0 at least one of them is missing. Goods
    // are tested first, so with neither present the message names the goods.
    if (_canManualConvertItemCount <= 0) {
        Refuse(RawGoodsPresent(*t) <= 0 ? "no raw goods on the table to convert" : "no room on the stand for more products");
        return;
    }
    auto* f = _frmMartConvertItem.get();
    SetOperatePage(Step::MANUAL_OPERATE);
    if (f && f->ctrlOperate) f->ctrlOperate->setSelectedIndex(static_cast<int>(_operaType));
    _convertProgress = 0;
    _manualConvertCompleteCount = 0;
    UpdateProgressBar();
    if (eng::Prefs::instance().getInt(GUIDE_PREF, 0) == 0) {
        eng::Prefs::instance().setInt(GUIDE_PREF, 1);
        if (f && f->imgGuide) f->imgGuide->setVisible(false);
        if (f && f->tManualConvrtGuide) f->tManualConvrtGuide->stop();
    }
    // No touch is taken during the flight; the callback restores touches on arrival. Without a
    // camera rig the callback runs at once, so both happen within this click.
    SetTakingTouches(false);
    eng::Handle<MartConvertItemWindow> self(this);
    AfterCameraAtTable([self] {
        MartConvertItemWindow* w = self.get();
        // CLOSE_ALL_WINDOW may have started a close during the flight; no raw good may be taken
        // then.
        if (!w || w->isDisposed() || w->_closing) return;
        w->SetTakingTouches(true);
        w->StartManualConvertItem();
    });
}

void MartConvertItemWindow::UpdateProgressBar() {
    auto* f = _frmMartConvertItem.get();
    auto* bar = f ? f->pgbConvert.get() : nullptr;
    if (!bar) return;
    // The maximum is kept at 1 or more to avoid an empty range. If the goods vanish before the
    // first product, the title reads "0/0" while the bar has a maximum of 1.
    bar->setMax(std::max(_canManualConvertItemCount, 1));
    bar->setValue(_manualConvertCompleteCount);
    if (auto* title = bar->txtTitle.get())
        title->setText(std::to_string(_manualConvertCompleteCount) + "/" + std::to_string(_canManualConvertItemCount));
}

void MartConvertItemWindow::StartManualConvertItem() {
    ConvertTableControl* t = _convertTableControl.get();
    if (!t || _closing) return;
    // Both OnOperateTouchBegin and OnOperateTouchMove require CONVERTING, so they ignore the
    // finger from here until the intro has ended.
    _currConvertStep = ConvertStep::CONVERT_START;
    if (RawGoodsPresent(*t) <= 0 || RoomOnProductSide(*t) <= 0) {
        // Someone took the goods or filled the stand meanwhile: this opening ends here.
        _canManualConvertItemCount = _manualConvertCompleteCount;
        // The plan has just been cut down to what was made: with 2 of 5 finished the bar reads
        // 2/2, and the run counts as complete.
        UpdateProgressBar();
        SetOperatePage(Step::MANUAL_OPERATE_COMPLETE);
        return;
    }
    // Set before the pop, whose callback may come later. If the window goes in between, dispose
    // knows that a good is out and gives it back.
    _materialTaken = true;
    eng::Handle<MartConvertItemWindow> self(this);
    t->PopMaterialItem([self] {
        MartConvertItemWindow* w = self.get();
        if (!w || w->isDisposed()) return;
        auto afterIntro = [self] {
            MartConvertItemWindow* win = self.get();
            if (!win || win->isDisposed()) return;
            // The state changes before the area is enabled, so the first touch already finds
            // CONVERTING.
            win->_currConvertStep = ConvertStep::CONVERTING;
            if (auto* f = win->_frmMartConvertItem.get())
                if (auto* area = f->imgOperateArea.get()) area->setTouchable(true);
            win->PlayGuide(true);
        };
        // ConvertStart calls afterIntro when its intro has ended; without a control the gesture
        // starts straight away.
        if (MartConvertItemControlBase* c = w->_convertItemControl.get()) c->ConvertStart(afterIntro);
        else afterIntro();
    });
}

void MartConvertItemWindow::OnOperateTouchBegin(eng::gui::PointerEvent& e) {
    if (_operateStep != Step::MANUAL_OPERATE || _currConvertStep != ConvertStep::CONVERTING) return;
    _converting = true;
    if (MartConvertItemControlBase* c = _convertItemControl.get()) c->ExcuteTouchBegin();
    PlayGuide(false);
    // Capturing the pointer keeps its moves coming to the area when the finger slides outside it.
    if (eng::gui::Stage* s = stage(); s && e.current) s->capturePointer(e.current, e.pointerId);
}

void MartConvertItemWindow::OnOperateTouchMove(eng::gui::PointerEvent&) {
    if (!_converting || _currConvertStep != ConvertStep::CONVERTING) return;
    eng::World* world = World();
    if (!world) return;
    // Progress grows by the frame's time: a second move in the same frame would count it twice.
    const long frame = world->time().frameCount;
    if (frame == _lastMoveFrame) return;
    _lastMoveFrame = frame;
    const float p0 = _convertProgress;
    // Only frames with a move add time, so a finger held still makes no progress. For a tomato a
    // frame of 0.016 seconds adds 0.016 / 0.8 = 0.02 units, so 50 such frames make one unit and
    // 300 the product. The cap makes the final value exactly the needed one.
    _convertProgress = std::min(p0 + world->time().deltaTime / _convertOperateOnceTime, _convertNeedOperateTimes);
    if (MartConvertItemControlBase* c = _convertItemControl.get()) {
        if (_operaType == ConvertOperaType::UP_DOWN_SLIDE) {
            const bool first = p0 == 0 && _convertProgress > 0;
            // True when a whole unit is passed, as from 0.99 to 1.01, but not on reaching the
            // last: 5.98 to 6 finishes the product instead. With the first move that makes six
            // tosses in small steps: one at the start and one each at units 1 to 5.
            const bool nextUnit = std::floor(_convertProgress) > std::floor(p0) && std::floor(_convertProgress) < _convertNeedOperateTimes;
            if (first || nextUnit) c->ExcuteSlide();
        } else {
            // The fraction of the current unit becomes the crank's angle: progress 2.25 gives 0.25
            // * 360 = 90 degrees, and a share of 2.25 / 6 = 0.375.
            const float angle = (_convertProgress - std::floor(_convertProgress)) * 360.0f;
            c->ExcuteRotate(angle, _convertProgress / _convertNeedOperateTimes);
        }
    }
    CheckConvertComplete();
}

void MartConvertItemWindow::OnOperateTouchEnd(eng::gui::PointerEvent&) {
    // Passed on without a state test, so the control also hears of a finger lifted after the
    // product was completed.
    if (MartConvertItemControlBase* c = _convertItemControl.get()) c->ExcuteTouchEnd();
    _converting = false;
}

void MartConvertItemWindow::CheckConvertComplete() {
    if (_convertProgress < _convertNeedOperateTimes) return;
    if (auto* f = _frmMartConvertItem.get())
        if (auto* area = f->imgOperateArea.get()) area->setTouchable(false);
    // The finger may still be down; with this flag cleared its further moves count for nothing
    // until a new touch begins.
    _converting = false;
    // Set before ConvertEnd, because the ending animation takes time. From here on dispose treats
    // the product as earned.
    _currConvertStep = ConvertStep::CONVERT_END;
    eng::Handle<MartConvertItemWindow> self(this);
    auto done = [self] {
        MartConvertItemWindow* w = self.get();
        if (w && !w->isDisposed()) w->OnProductDone();
    };
    if (MartConvertItemControlBase* c = _convertItemControl.get()) c->ConvertEnd(done);
    else done();
}

void MartConvertItemWindow::OnProductDone() {
    // The raw good has become the product added below. With the flag still set, a later dispose
    // would add a product or return a good a second time.
    _materialTaken = false;
    ++_manualConvertCompleteCount;
    UpdateProgressBar();
    if (ConvertTableControl* t = _convertTableControl.get()) t->AddConvertItem(1);
    GameTool::Vibrate(1);
    AnalysticsUtil::CollectConvertItem(static_cast<int>(_rawGood), static_cast<int>(ConvertType::MANUAL_CONVERT),
                                       static_cast<int>(_operateStep));
    // StartManualConvertItem does not reset the progress, so it must be 0 before the next product
    // starts.
    _convertProgress = 0;
    UpdateBatchButtons();  // the batch offers count the room that is left
    // With 3 planned, the first two products lead to another start and the third to the completion
    // page. A window that is closing starts no more, so no further good leaves the table.
    if (_manualConvertCompleteCount < _canManualConvertItemCount && !_closing) StartManualConvertItem();
    else SetOperatePage(Step::MANUAL_OPERATE_COMPLETE);
}

// --- batches ----------------------------------------------------------------------------------

int MartConvertItemWindow::BatchCount() const {
    ConvertTableControl* t = _convertTableControl.get();
    // Limited to the room, so a batch does not make products that the stand cannot hold; 0 means
    // that no batch can start.
    return t ? std::min(NOT_MANUAL_CONVERT_COUNT, RoomOnProductSide(*t)) : 0;
}

void MartConvertItemWindow::OnAdConvertClick() {
    // _watchingAd covers the time the video plays and _batchStarted the time from payment method
    // to close, so only one batch can be under way.
    if (_closing || _batchStarted || _watchingAd) return;
    if (BatchCount() <= 0) {
        Refuse("no room on the stand for more products");
        return;
    }
    const bool available = VideoReady();
    if (!available) {
        // Asks for a video to be loaded, so that a later tap may find one ready. With the test
        // hook set, the ad service is left alone.
        if (!_videoPlacement.empty() && !videoAvailableHook) Ad::ADTrader::inst().Load(_videoPlacement);
        Refuse("no video is ready yet");
        return;
    }
    // Set before the video is shown, in case the callback runs within that call.
    _watchingAd = true;
    // The video may call back after this window is gone: reach it only through a handle.
    eng::Handle<MartConvertItemWindow> self(this);
    calleeBool2Void onClose([self](bool rewarded) {
        MartConvertItemWindow* w = self.get();
        if (!w || w->isDisposed()) return;
        // Cleared without a reward too, so a player who stopped the video early can tap again.
        w->_watchingAd = false;
        if (!rewarded || w->_closing) return;
        w->_batchStarted = true;
        w->SetTakingTouches(false);
        w->AfterCameraAtTable([self] {
            if (MartConvertItemWindow* win = self.get(); win && !win->isDisposed()) win->RunBatch(ConvertType::AD_CONVERT);
        });
    });
    if (showVideoHook) showVideoHook(_videoPlacement, onClose);
    else AdLabor::ShowVideoAD(_videoPlacement, onClose);
}

void MartConvertItemWindow::OnDiamondConvertClick() {
    if (_closing || _batchStarted || _watchingAd) return;
    if (BatchCount() <= 0) {
        Refuse("no room on the stand for more products");
        return;
    }
    if (MartModel::inst().diamondCount() < CONVERT_NEED_DIAMOND_COUNT) {
        Refuse("not enough diamonds: " + std::to_string(CONVERT_NEED_DIAMOND_COUNT) + " needed");
        return;
    }
    // Nothing is paid yet. RunBatch takes the diamonds after the flight, once it has tested the
    // balance and the room again.
    _batchStarted = true;
    SetTakingTouches(false);
    eng::Handle<MartConvertItemWindow> self(this);
    AfterCameraAtTable([self] {
        if (MartConvertItemWindow* w = self.get(); w && !w->isDisposed()) w->RunBatch(ConvertType::DIAMOND_CONVERT);
    });
}

void MartConvertItemWindow::RunBatch(ConvertType type) {
    ConvertTableControl* t = _convertTableControl.get();
    if (!t) return;
    if (type == ConvertType::DIAMOND_CONVERT && MartModel::inst().diamondCount() < CONVERT_NEED_DIAMOND_COUNT) {
        // Spent elsewhere during the camera flight.
        _batchStarted = false;
        // Gives the touches back, since this opening goes on: the player may still convert by hand
        // or close the window.
        SetTakingTouches(true);
        Refuse("not enough diamonds: " + std::to_string(CONVERT_NEED_DIAMOND_COUNT) + " needed");
        return;
    }
    if (BatchCount() <= 0) {
        // The stand filled up during the camera flight: nothing is made, so nothing is paid.
        _batchStarted = false;
        SetTakingTouches(true);
        Refuse("no room on the stand for more products");
        return;
    }
    // The number returned, not the number asked for, sets the count of vibrations and the closing
    // delay below.
    const int made = t->AddConvertItem(BatchCount());
    for (int i = 0; i < made; ++i)
        TimeManager::Add(BATCH_STEP_SECONDS * static_cast<float>(i), calleeVoid([] { GameTool::Vibrate(1); }), 1, TimerTarget(this));
    // Paid after the products are added, so the refusals above cost nothing.
    if (type == ConvertType::DIAMOND_CONVERT) {
        MartModel& m = MartModel::inst();
        m.setDiamondCount(std::max(m.diamondCount() - CONVERT_NEED_DIAMOND_COUNT, 0));
    }
    AnalysticsUtil::CollectConvertItem(static_cast<int>(_rawGood), static_cast<int>(type), static_cast<int>(_operateStep));
    eng::Handle<MartConvertItemWindow> self(this);
    // Closes after the last vibration: for 3 products these come at 0, 1 and 2 steps and the close
    // at 4. Both kinds of timer are tied to this window, and dispose removes them.
    TimeManager::Add(static_cast<float>(made + 1) * BATCH_STEP_SECONDS, calleeVoid([self] {
                         if (MartConvertItemWindow* w = self.get(); w && !w->isDisposed()) w->Close();
                     }),
                     1, TimerTarget(this));
}

// --- camera -----------------------------------------------------------------------------------

void MartConvertItemWindow::AfterCameraAtTable(const std::function<void()>& next) {
    // A follow target exists once the camera has been sent to the table, so a batch chosen after
    // manual work starts without a second flight.
    if (_cameraFollowTarget) {
        next();
        return;
    }
    FlyCameraToTable(next);
}

void MartConvertItemWindow::FlyCameraToTable(const std::function<void()>& onDone) {
    MartSceneManager* scene = MartSceneManager::inst();
    FollowPlayer* rig = scene ? scene->cameraFollow.get() : nullptr;
    ConvertTableControl* t = _convertTableControl.get();
    eng::World* world = World();
    if (!rig || !t || !world) {
        // No rig to move: convert where the camera is.
        if (onDone) onDone();
        return;
    }
    // Starting from the rig's present target avoids a jump in the first frame of the flight.
    const eng::Vec3 start = rig->GetTarget() ? rig->GetTarget()->position() : rig->transform().position();
    const TriggerDelegate* area = t->areaTriggerDelegate.get();
    const eng::Vec3 end = area ? area->transform().position() : t->transform().position();
    // The rig follows this temporary object in place of the player, so moving it moves the camera.
    // FlyCameraBack or dispose destroys it and gives the rig its old target.
    eng::GameObject* follow = world->createObject("ConvertCameraTarget");
    follow->transform().setPosition(start);
    _cameraFollowTarget = eng::Handle<eng::GameObject>(follow);
    rig->SetTarget(&follow->transform());
    // Only the difference from the rig's own offset is needed, since it is passed on as an
    // additional position. With an own height of 9, for instance, the addition would be 11.048 - 9
    // = 2.048.
    const eng::Vec3 endOffset = kCameraEndOffset - rig->originOffsetPosition;
    const eng::Quat startRot = rig->originOffsetRotation;
    const eng::Quat endRot = eng::Quat::euler(kCameraEndEuler);
    eng::Camera* cam = eng::Camera::main(*world);
    // Kept in a member because the flight back and dispose need it long after this call. 40 stands
    // in when there is no main camera.
    _cameraStartFov = cam ? cam->fieldOfView : 40.0f;
    const float startFov = _cameraStartFov;
    eng::Handle<MartConvertItemWindow> self(this);
    eng::Handle<FollowPlayer> rigRef(rig);
    // The getter and the setter both outlive this function, so the value they share is held by a
    // shared pointer.
    auto value = std::make_shared<float>(0.0f);
    eng::tweenValue(*world, [value] { return *value; },
                    [value, self, rigRef, start, end, endOffset, startRot, endRot, startFov](float v) {
                        *value = v;
                        MartConvertItemWindow* w = self.get();
                        FollowPlayer* r = rigRef.get();
                        if (!w || !r) return;
                        // One factor drives position, offset, rotation and field of view, so they
                        // arrive together: at 0.5 each is halfway.
                        const float k = Clamp01(v);
                        if (eng::GameObject* go = w->_cameraFollowTarget.get()) go->transform().setPosition(start + (end - start) * k);
                        r->SetCustomAdditionalPosition(endOffset * k);
                        r->transform().setRotation(eng::Quat::slerp(startRot, endRot, k));
                        if (eng::Camera* c = eng::Camera::main(r->world())) c->fieldOfView = startFov + (CAMERA_END_FOV - startFov) * k;
                    },
                    1.0f, CAMERA_FLY_SECONDS)
        .setTarget(eng::TweenTarget(this))
        .onComplete([self, onDone] {
            MartConvertItemWindow* w = self.get();
            if (!w || w->isDisposed()) return;
            // Hidden on arrival and not before, so the crowd stays in view during the flight.
            w->HideSceneCrowd();
            if (onDone) onDone();
        });
}

void MartConvertItemWindow::HideSceneCrowd() {
    // Only the drawing goes: switching the objects off would end the player's stay in the table's
    // area, and that closes this window.
    std::vector<eng::GameObject*> roots;
    if (MartPlayer* p = MartPlayer::inst()) {
        roots.push_back(&p->gameObject());
        if (PlayerMoneyStacker* stack = p->moneyStacker.get()) roots.push_back(&stack->gameObject());
    }
    if (MartSceneManager* m = MartSceneManager::inst()) {
        if (eng::Transform* e = m->employees.get()) roots.push_back(&e->gameObject());
        if (eng::Transform* c = m->customers.get()) roots.push_back(&c->gameObject());
    }
    if (GuideManager* g = GuideManager::inst()) roots.push_back(&g->gameObject());
    // Their drawings and their world-space widgets (wish bubbles, head labels), which would loom
    // large in the close-up.
    auto hide = [this](eng::Component* c) {
        // Components already off are skipped, so ShowSceneCrowd will not switch on something that
        // was off before. One reached through two roots is also stored just once.
        if (!c->enabled()) return;
        c->setEnabled(false);
        _hiddenShapes.emplace_back(c);
    };
    for (eng::GameObject* root : roots) {
        for (eng::Shape* s : root->getComponentsInChildren<eng::Shape>(true)) hide(s);
        for (QelWorldUIProbe* p : root->getComponentsInChildren<QelWorldUIProbe>(true)) hide(p);
    }
}

// Called both by Close and by dispose; the list is emptied, so the second call does nothing. The
// handles matter because a customer may have been destroyed in the meantime.
void MartConvertItemWindow::ShowSceneCrowd() {
    for (auto& h : _hiddenShapes)
        if (eng::Component* c = h.get()) c->setEnabled(true);
    _hiddenShapes.clear();
}

void MartConvertItemWindow::FlyCameraBack() {
    MartSceneManager* scene = MartSceneManager::inst();
    FollowPlayer* rig = scene ? scene->cameraFollow.get() : nullptr;
    eng::World* world = World();
    eng::GameObject* follow = _cameraFollowTarget.get();
    MartPlayer* player = MartPlayer::inst();
    // With any of these missing there is nothing to animate: the temporary target is removed, the
    // rig is reset as far as it exists, and the window fades out at once.
    if (!rig || !world || !follow || !player) {
        if (follow) follow->world().destroy(follow);
        _cameraFollowTarget.reset();
        if (rig && player) rig->SetTarget(&player->transform());
        if (rig) rig->SetCustomAdditionalPosition(eng::Vec3::zero());
        FinishClose();
        return;
    }
    const eng::Vec3 start = follow->transform().position();
    eng::Handle<eng::Transform> playerRef(&player->transform());
    // Read from the rig instead of taken as the full table offset, so a close during the flight in
    // starts from the offset reached so far.
    const eng::Vec3 startOffset = rig->customAdditionalPosition;
    const eng::Quat startRot = rig->transform().rotation();
    const eng::Quat endRot = rig->originOffsetRotation;
    const float endFov = _cameraStartFov;
    eng::Handle<MartConvertItemWindow> self(this);
    eng::Handle<FollowPlayer> rigRef(rig);
    auto value = std::make_shared<float>(0.0f);
    eng::tweenValue(*world, [value] { return *value; },
                    [value, self, rigRef, playerRef, start, startOffset, startRot, endRot, endFov](float v) {
                        *value = v;
                        MartConvertItemWindow* w = self.get();
                        FollowPlayer* r = rigRef.get();
                        if (!w || !r) return;
                        const float k = Clamp01(v);
                        // Read again at each step, because the player may move during the flight.
                        // If the player is gone, the target stays where it was.
                        const eng::Vec3 end = playerRef ? playerRef->position() : start;
                        if (eng::GameObject* go = w->_cameraFollowTarget.get()) go->transform().setPosition(start + (end - start) * k);
                        r->SetCustomAdditionalPosition(startOffset * (1.0f - k));
                        r->transform().setRotation(eng::Quat::slerp(startRot, endRot, k));
                        if (eng::Camera* c = eng::Camera::main(r->world())) c->fieldOfView = CAMERA_END_FOV + (endFov - CAMERA_END_FOV) * k;
                    },
                    1.0f, CAMERA_FLY_SECONDS)
        .setTarget(eng::TweenTarget(this))
        .onComplete([self, rigRef, playerRef] {
            MartConvertItemWindow* w = self.get();
            if (!w || w->isDisposed()) return;
            if (eng::GameObject* go = w->_cameraFollowTarget.get()) go->world().destroy(go);
            w->_cameraFollowTarget.reset();
            if (FollowPlayer* r = rigRef.get()) {
                // The rig returns to the player with no additional offset, before FinishClose lets
                // the window go.
                r->SetTarget(playerRef.get());
                r->SetCustomAdditionalPosition(eng::Vec3::zero());
            }
            w->FinishClose();
        });
}

// --- closing ----------------------------------------------------------------------------------

void MartConvertItemWindow::Close() {
    // Repeated calls during the flight or the fade end here, so the camera flies back only once.
    if (_closing || isDisposed()) return;
    if (WindowManager::IsOpening(WindowId::MART_CONVERT_ITEM)) {
        // The framework refuses to close a window before it is open; close as soon as it is.
        _closeWhenOpened = true;
        return;
    }
    _closing = true;
    SetTakingTouches(false);
    // The camera was never moved, so only the fade is left to do.
    if (!_cameraFollowTarget) {
        FinishClose();
        return;
    }
    // Shown before the flight, so the scene is complete again while the camera pulls away.
    ShowSceneCrowd();
    FlyCameraBack();
}

void MartConvertItemWindow::FinishClose() {
    auto* f = _frmMartConvertItem.get();
    eng::Handle<MartConvertItemWindow> self(this);
    // Names the base class because this class's own Close would return at its _closing guard. It
    // runs after the fade, or at once when the layout has no such transition.
    auto baseClose = [self] {
        if (MartConvertItemWindow* w = self.get(); w && !w->isDisposed()) w->OcclusionFullWinExtend::Close();
    };
    if (f && f->tFadeOut) f->tFadeOut->play(baseClose);
    else baseClose();
}

void MartConvertItemWindow::dispose() {
    if (isDisposed()) return;
    // Undoes the mark that onInit set.
    MartModel::inst().convertOperatingItem = MartItem::NONE;
    if (ConvertTableControl* t = _convertTableControl.get(); t && _materialTaken) {
        // The product under way was never made: a finished gesture still earns it, else the raw
        // good goes back onto the table.
        if (_currConvertStep == ConvertStep::CONVERT_END) t->AddConvertItem(1);
        else t->ReturnMaterialItem();
    }
    _materialTaken = false;
    // Killed before the scene is restored, so that no flight step can move the camera again
    // afterwards.
    if (eng::World* world = World()) eng::tweens(*world).killAll(eng::TweenTarget(this));
    // Drops the vibrations still to come and the delayed close of a batch.
    TimeManager::Remove(TimerTarget(this));
    // The scene is put back as it was, whichever way the window goes.
    ShowSceneCrowd();
    // The object still exists only if the flight back did not finish, as when the window is
    // disposed in the close-up. The camera is then put back in one step, without animation.
    if (eng::GameObject* go = _cameraFollowTarget.get()) {
        MartSceneManager* scene = MartSceneManager::inst();
        FollowPlayer* rig = scene ? scene->cameraFollow.get() : nullptr;
        if (rig) {
            if (MartPlayer* p = MartPlayer::inst()) rig->SetTarget(&p->transform());
            rig->SetCustomAdditionalPosition(eng::Vec3::zero());
            rig->transform().setRotation(rig->originOffsetRotation);
            if (eng::Camera* c = eng::Camera::main(rig->world())) c->fieldOfView = _cameraStartFov;
        }
        go->world().destroy(go);
    }
    _cameraFollowTarget.reset();
    if (_handlersAdded) {
        MsgType::AD_VIDEO_STATE_CHANGE -= calleeOf(this, &MartConvertItemWindow::OnVideoStateChange);
        MsgType::CLOSE_ALL_WINDOW -= calleeOf(this, &MartConvertItemWindow::OnCloseAll);
        _handlersAdded = false;
    }
    // A widget may have been destroyed already; its handle is then empty and there is nothing to
    // remove.
    for (auto& [w, id] : _listeners)
        if (eng::gui::Widget* widget = w.get()) widget->off(id);
    _listeners.clear();
    _frmMartConvertItem.reset();
    OcclusionFullWinExtend::dispose();
    UIStacker::OcclusionFullWinUpdate(false);
}
