/*
 * Shows the result of a run, plays the box opening and leads the player back to the shop. Setup
 * runs in a fixed order: the rewards are sorted and summed, the view is filled from them, then
 * messages and buttons are connected. The box transition drives the slots through two hooks, one
 * gathering them at the start point and one sending them out in turn. Both buttons end in
 * EnterIdle, directly or after an ad, and the flags _watching and _leaving keep their paths from
 * overlapping.
 */
#include "screens/GameFinishWindow.h"

#include <algorithm>
#include <climits>

#include "foundation/msg_type.h"
#include "foundation/prefs_backup.h"
#include "foundation/time_manager.h"
#include "mart/GameTool.h"
#include "platform/gui/label.h"
#include "platform/gui/loader.h"
#include "platform/gui/tweens.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "services/ADTrader.h"
#include "services/AdLabor.h"
#include "state/MartModel.h"
#include "state/ParkourModel.h"
#include "state/PrefsDef.h"
#include "state/SceneName.h"

namespace {
std::string Times(long long n) { return "x" + std::to_string(n); }

// The centre of a widget as MoveAndScaleUI aims it: its position plus the offset of its pivot from
// its centre at its present scale.
eng::Vec2 CentreOf(const eng::gui::Widget& w) {
    // With the pivot as anchor at x 0, position 200, width 100 and scale 0.6, the centre is 200 +
    // 0.5 * 60 = 230. A pivot of 0.5 adds nothing, and without an anchored pivot half the scaled
    // size is added.
    const eng::Vec2 size{w.width() * w.scale().x, w.height() * w.scale().y};
    const eng::Vec2 p = w.pivotAsAnchor() ? w.pivot() : eng::Vec2{0, 0};
    return w.position() + eng::Vec2{(0.5f - p.x) * size.x, (0.5f - p.y) * size.y};
}

void PlaceCentre(eng::gui::Widget& w, eng::Vec2 centre) {
    const eng::Vec2 size{w.width() * w.scale().x, w.height() * w.scale().y};
    // The size is taken at the widget's present scale, so a later change of scale does not correct
    // the position set here.
    w.setPosition(GameTool::MoveAndScaleUIEndPosition(centre, w.pivot(), w.pivotAsAnchor(), size));
}
}  // namespace

GameFinishWindow::GameFinishWindow(int showMapId, bool bWin, std::vector<MartItemInfo> lstRewards)
    : _showMapId(showMapId), _bWin(bWin), _lstRewards(std::move(lstRewards)) {
    fitType = FitScreen::FullScreen;
    useModal = true;
}

void GameFinishWindow::onInit() {
    OcclusionFullWinExtend::onInit();
    InitModel();
    InitView();
    InitControl();
}

void GameFinishWindow::InitModel() {
    // Stable, so rewards that compare equal keep the order in which they were passed in.
    std::stable_sort(_lstRewards.begin(), _lstRewards.end(),
                     [](const MartItemInfo& l, const MartItemInfo& r) { return GameTool::SortItemInfo(l, r) < 0; });
    // Summed in 64 bits and capped at INT_MAX; a negative count adds nothing, so 3, -1 and 4 give
    // 7.
    long long total = 0;
    for (const MartItemInfo& r : _lstRewards) total += std::max(r.cnt, 0);
    _totalRewards = static_cast<int>(std::min<long long>(total, INT_MAX));
}

void GameFinishWindow::InitView() {
    _frmFinish = eng::Handle<UI::Main::UIGameFinishFrame>(dynamic_cast<UI::Main::UIGameFinishFrame*>(contentPane()));
    UI::Main::UIGameFinishFrame* f = _frmFinish.get();
    if (!f) {
        eng::Log::error("@GameFinishWindow content is not a UIGameFinishFrame");
        return;
    }
    UI::Main::UIBoxItemCom* box = f->comBoxItem.get();
    if (box && box->ctrlHideBox) box->ctrlHideBox->setSelectedIndex(0);
    if (auto* btn = f->btnEnterIdle.get())
        if (auto* txt = btn->txtCnt.get()) txt->setText(Times(_totalRewards));
    InitPointer();
    UpdateRewardCnt(GetItemMulti());

    if (box) {
        _lstItemObjs = {box->comItem0, box->comItem1, box->comItem2, box->comItem3, box->comItem4,
                        box->comItem5, box->comItem6, box->comItem7, box->comItem8};
        const int n = static_cast<int>(_lstRewards.size());
        // The page index is the number of rewards less one: one reward selects page 0, nine or
        // more select page 8, and none leaves the page alone. This comes before the centres are
        // read below, so the recorded end points include any move the page makes.
        if (box->ctrlItemPos && n > 0) box->ctrlItemPos->setSelectedIndex(n > SLOT_COUNT ? SLOT_COUNT - 1 : n - 1);
        for (auto& slot : _lstItemObjs) {
            UI::Main::UIMartRewardCom* s = slot.get();
            // A missing slot still gets an entry, which keeps the index of _lstFlyEndPos equal to
            // that of _lstItemObjs.
            _lstFlyEndPos.push_back(s ? CentreOf(*s) : eng::Vec2{0, 0});
        }
        MartModel& mart = MartModel::inst();
        for (int i = 0; i < n && i < SLOT_COUNT; ++i) {
            UI::Main::UIMartRewardCom* s = _lstItemObjs[static_cast<std::size_t>(i)].get();
            if (!s) continue;
            const MartItemInfo& r = _lstRewards[static_cast<std::size_t>(i)];
            if (auto* icon = s->imgItem.get()) icon->setUrl(GameTool::ItemIdToIconUrl(r.itemId));
            const MartBuilding shelf = GameTool::GetShelfBuildingIdByItem(r.itemId);
            // The slot shows goods, not boxes: 2 boxes with a shelf capacity of 6 read x12.
            // Rewards past the ninth have no slot but still count in _totalRewards.
            const long long goods = static_cast<long long>(r.cnt) * mart.GetUpShelfCapacity(shelf);
            if (auto* txt = s->txtCnt.get()) txt->setText(Times(goods));
        }
        // Until the box opens, no slot shows.
        for (auto& slot : _lstItemObjs)
            if (UI::Main::UIMartRewardCom* s = slot.get()) s->setVisible(false);
        if (box->tlOpenBox) {
            // The hooks are set before play() below, so an event at the very start of the
            // transition finds its handler. They hold a bare this, which is why dispose empties
            // them.
            box->tlOpenBox->setHook("tl_start", [this] { OnOpenBoxStart(); });
            box->tlOpenBox->setHook("fly_item_start", [this] { OnFlyItemStart(); });
        }
    }

    if (f->ctrlResult) f->ctrlResult->setSelectedIndex(_bWin ? 1 : 0);
    if (_bWin && box && box->tlOpenBox) box->tlOpenBox->play();

    if (auto* btn = f->btnEnterIdle.get())
        if (btn->ctrlShowBoxCnt) btn->ctrlShowBoxCnt->setSelectedIndex(_showMapId > 2 ? 1 : 0);
    if (auto* btn = f->btnAdMulti.get())
        btn->setVisible(ParkourModel::inst().showMapId() > MartModel::inst().SHOW_VIDEO_AD_ON_PARKOUR_FINISH_START_MAP);
    UpdateState();
}

void GameFinishWindow::InitControl() {
    // Connected before the frame is checked, so a window whose content has the wrong type can
    // still be closed by CLOSE_ALL_WINDOW.
    MsgType::AD_VIDEO_STATE_CHANGE += calleeOf(this, &GameFinishWindow::OnVideoStateChange);
    MsgType::CLOSE_ALL_WINDOW += calleeOf(this, &GameFinishWindow::OnCloseAll);
    _handlersAdded = true;
    UI::Main::UIGameFinishFrame* f = _frmFinish.get();
    if (!f) return;
    auto listen = [this](eng::gui::Widget* btn, void (GameFinishWindow::*handler)()) {
        // The listener id is kept beside a handle to its button, so dispose can take it off if the
        // button still exists.
        if (btn) _clickListeners.emplace_back(btn, btn->onClick([this, handler](eng::gui::PointerEvent&) { (this->*handler)(); }));
    };
    listen(f->btnAdMulti.get(), &GameFinishWindow::OnAdMultiClick);
    listen(f->btnEnterIdle.get(), &GameFinishWindow::OnEnterIdleClick);
}

void GameFinishWindow::InitPointer() {
    UI::Main::UIGameFinishFrame* f = _frmFinish.get();
    UI::Main::UISettleWheelCom* wheel = f ? f->comWheel.get() : nullptr;
    eng::gui::Image* pointer = wheel ? wheel->imgPointer.get() : nullptr;
    if (!pointer) return;
    // The bound is the last table entry, 90, so the pointer rests somewhere between -90 and 90.
    // The angle is for show: the multiplier comes from GetItemMulti and does not depend on it.
    const float bound = lstPointerRotate[std::size(lstPointerRotate) - 1];
    pointer->setRotation(eng::Random::shared().range(-bound, bound));
}

void GameFinishWindow::UpdateRewardCnt(int multi) {
    UI::Main::UIGameFinishFrame* f = _frmFinish.get();
    // The button shows the multiplied total rather than the extra boxes: 7 boxes at multiplier 2
    // read x14.
    if (auto* btn = f ? f->btnAdMulti.get() : nullptr)
        if (auto* txt = btn->txtCnt.get()) txt->setText(Times(static_cast<long long>(multi) * _totalRewards));
}

void GameFinishWindow::UpdateState() {
    UI::Main::UIGameFinishFrame* f = _frmFinish.get();
    auto* btn = f ? f->btnAdMulti.get() : nullptr;
    if (btn && btn->ctrlAdAvaiable) btn->ctrlAdAvaiable->setSelectedIndex(Ad::ADTrader::inst().IsAvaiable(VIDEO_PLACEMENT) ? 1 : 0);
}

void GameFinishWindow::OnVideoStateChange(bool) { UpdateState(); }

void GameFinishWindow::OnOpenBoxStart() {
    UI::Main::UIGameFinishFrame* f = _frmFinish.get();
    UI::Main::UIBoxItemCom* box = f ? f->comBoxItem.get() : nullptr;
    eng::gui::Graph* start = box ? box->imgStartPoint.get() : nullptr;
    if (!start) return;
    const eng::Vec2 from = CentreOf(*start);
    for (auto& slot : _lstItemObjs)
        if (UI::Main::UIMartRewardCom* s = slot.get()) {
            // A tween still running would go on moving the slot after it has been put at the start
            // point.
            eng::gui::killTweens(*s);
            s->setVisible(false);
            PlaceCentre(*s, from);
        }
}

void GameFinishWindow::OnFlyItemStart() {
    const int n = std::min(static_cast<int>(_lstRewards.size()), SLOT_COUNT);
    for (int i = 0; i < n; ++i) {
        // The slots start 0.15 apart: slot 0 at 0, slot 3 at 0.45, slot 8 at 1.2. The timers are
        // registered under this window, so dispose can remove those still pending.
        TimeManager::Add(static_cast<float>(i) * 0.15f, calleeVoid::guarded(this, [this, i] { FlyItem(i); }), false, this);
    }
}

void GameFinishWindow::FlyItem(int index) {
    if (isDisposed() || index >= static_cast<int>(_lstItemObjs.size()) || index >= static_cast<int>(_lstFlyEndPos.size())) return;
    UI::Main::UIMartRewardCom* s = _lstItemObjs[static_cast<std::size_t>(index)].get();
    if (!s) return;
    // Each slot stays hidden at the start point until its own turn comes.
    s->setVisible(true);
    GameTool::MoveAndScaleUI(static_cast<eng::gui::Widget*>(s), 0.35f, _lstFlyEndPos[static_cast<std::size_t>(index)],
                             {0.6f, 0.6f});
}

void GameFinishWindow::OnAdMultiClick() {
    if (_watching || _leaving) return;
    // Blocks both buttons until OnVideoClose clears it.
    _watching = true;
    // The video may call back after this window is gone: reach it only through a handle.
    eng::Handle<GameFinishWindow> self(this);
    AdLabor::ShowVideoAD(VIDEO_PLACEMENT, calleeBool2Void([self](bool isReward) {
                             if (GameFinishWindow* w = self.get(); w && !w->isDisposed()) w->OnVideoClose(isReward);
                         }));
}

void GameFinishWindow::OnVideoClose(bool isReward) {
    _watching = false;
    // Without a reward the window stays open with both buttons live again, so the player can retry
    // or simply continue.
    if (!isReward || _leaving) return;
    GiveAdReward(GetItemMulti());
    EnterIdle();
}

void GameFinishWindow::GiveAdReward(int multi) {
    if (_rewardGiven || multi <= 1) return;
    _rewardGiven = true;
    // The run's boxes are already on the truck, so only the difference is added: 3 boxes at
    // multiplier 2 add 3 more. A multiplier of 1 or less has returned above.
    for (const MartItemInfo& r : _lstRewards) GameTool::AddTruckItemCnt(r.itemId, r.cnt * (multi - 1));
    MartModel::inst().SaveTruckItemInfo();
    // The stored box count follows the truck: 5 becomes 10. Doubling in 64 bits and clamping keeps
    // a large stored value from overflowing int.
    const long long doubled = 2LL * PrefsBackup::GetInt(PrefsDef::LAST_TIME_REWARD_BOX_CNT, 0);
    eng::Prefs::instance().setInt(PrefsDef::LAST_TIME_REWARD_BOX_CNT, static_cast<int>(std::clamp<long long>(doubled, INT_MIN, INT_MAX)));
}

void GameFinishWindow::OnEnterIdleClick() {
    // While the video shows the player is waiting for its doubling; the window leaves once.
    if (_watching || _leaving) return;
    // Up to and including the threshold map the player leaves without an ad.
    if (ParkourModel::inst().showMapId() <= MartModel::inst().SHOW_INSERT_AD_START_MAP) {
        EnterIdle();
        return;
    }
    // Set while the ad shows, so further taps on either button are ignored.
    _leaving = true;
    eng::Handle<GameFinishWindow> self(this);
    AdLabor::ShowInsertAD(INSERT_PLACEMENT, calleeBool2Void([self](bool) {
                              GameFinishWindow* w = self.get();
                              if (!w || w->isDisposed()) return;
                              // EnterIdle returns at once while _leaving is set, so it has to be
                              // cleared first. The ad's result is ignored: shown or not, the
                              // player goes on to the shop.
                              w->_leaving = false;
                              w->EnterIdle();
                          }));
}

void GameFinishWindow::EnterIdle() {
    if (_leaving) return;
    // Set again for good here, so a second call can neither request the scene change nor close the
    // window twice.
    _leaving = true;
    GameTool::ChangeScene(SceneName::Mart, IdleLeaveType::NONE);
    Close();
}

void GameFinishWindow::OnCloseAll() {
    if (!_isClosing && !isDisposed()) Close();
}

void GameFinishWindow::dispose() {
    if (isDisposed()) return;
    // Drops the FlyItem calls that have not run yet.
    TimeManager::Remove(TimerTarget(this));
    if (UI::Main::UIGameFinishFrame* f = _frmFinish.get()) {
        if (auto* wheel = f->comWheel.get())
            if (auto* pointer = wheel->imgPointer.get()) eng::gui::killTweens(*pointer);
        if (auto* box = f->comBoxItem.get())
            if (box->tlOpenBox) {
                box->tlOpenBox->setHook("tl_start", {});
                box->tlOpenBox->setHook("fly_item_start", {});
            }
    }
    if (_handlersAdded) {
        MsgType::AD_VIDEO_STATE_CHANGE -= calleeOf(this, &GameFinishWindow::OnVideoStateChange);
        MsgType::CLOSE_ALL_WINDOW -= calleeOf(this, &GameFinishWindow::OnCloseAll);
        _handlersAdded = false;
    }
    // A button may already have been destroyed with its frame; its handle is then empty and there
    // is nothing to take off.
    for (auto& [w, id] : _clickListeners)
        if (eng::gui::Widget* btn = w.get()) btn->off(id);
    _clickListeners.clear();
    _lstItemObjs.clear();
    _frmFinish.reset();
    OcclusionFullWinExtend::dispose();
}
