/*
 * Filters a fixed table of candidate rows against the model and shows what is left in a list, with
 * one MartUpgradeRow attached to each list item widget. Opening fills the list, hides the frame
 * and starts the grow effect on a later timer call; a level change runs the same filter again and
 * resets the item count, which renders the items anew. Row objects are found by widget, not by
 * index, so they survive these rebuilds. Every way of closing ends in Close, and dispose then
 * undoes timers, handlers and listeners.
 */
#include "screens/MartUpgradeWindow.h"

#include <algorithm>

#include "foundation/msg_type.h"
#include "foundation/time_manager.h"
#include "mart/GameTool.h"
#include "platform/gui/list_view.h"
#include "platform/log/log.h"
#include "services/AnalysticsUtil.h"
#include "state/MartModel.h"

namespace {
using T = MartUpgradeType;
// Lets the tables below be written as plain numbers; the casts are unchecked, so each number must
// be a real MartUpgradeType value.
std::vector<std::vector<T>> Rows(std::initializer_list<std::initializer_list<int>> rows) {
    std::vector<std::vector<T>> out;
    for (auto row : rows) {
        std::vector<T> r;
        for (int t : row) r.push_back(static_cast<T>(t));
        out.push_back(std::move(r));
    }
    return out;
}
}  // namespace

MartUpgradeWindow::MartUpgradeWindow(MartUpgradeGroup upgradeGroup) : _upgradeGroup(upgradeGroup) {
    modal = true;
    useModal = true;
    modalAlpha = 0.25f;
    fitType = FitScreen::FullScreen;
}

// The tables are built on the first call and live until the program ends, so the returned
// reference stays valid. Types placed in one inner list must share a page in
// MartUpgradeRow::PlaceOf, as 45 and 49 do on page 26; otherwise one of them would be drawn on the
// wrong page.
const std::vector<std::vector<MartUpgradeType>>& MartUpgradeWindow::CandidateRows(MartUpgradeGroup group) {
    static const auto building = Rows({{12, 37}, {13, 38}, {14, 39}, {15, 40}, {16, 41}, {17, 42}, {45, 49}, {50, 54},
                                       {55, 59}, {18}, {19}, {20}, {21}, {22}, {23}, {46}, {51}, {56}, {24, 30},
                                       {25, 31}, {26, 32}, {27, 33}, {28, 34}, {29, 35}, {47, 48}, {52, 53}, {57, 58},
                                       {36}});
    static const auto character = Rows({{1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}, {43, 44}});
    static const std::vector<std::vector<MartUpgradeType>> none;
    if (group == MartUpgradeGroup::BUILDING) return building;
    if (group == MartUpgradeGroup::CHARACTER) return character;
    return none;
}

// Types 37 to 42 run parallel to the areas numbered from 401, so 37 gives 401 and 42 gives 406.
// The later types do not follow that run and are matched one by one.
MartBuilding MartUpgradeWindow::RetiringAreaOf(MartUpgradeType type) {
    const int t = static_cast<int>(type);
    if (t >= 37 && t <= 42) return static_cast<MartBuilding>(401 + t - 37);
    if (t == 49) return MartBuilding::AREA_UPGRADE_SHELF_LETTUCE;
    if (t == 54) return MartBuilding::AREA_UPGRADE_SHELF_MILK;
    if (t == 59) return MartBuilding::AREA_UPGRADE_SHELF_SPAGHETTI;
    return MartBuilding::NONE;
}

std::vector<MartUpgradeType> MartUpgradeWindow::FilterRow(const std::vector<MartUpgradeType>& candidate) {
    MartModel& model = MartModel::inst();
    std::vector<MartUpgradeType> kept;
    for (MartUpgradeType type : candidate) {
        const MartBuilding area = RetiringAreaOf(type);
        if (area != MartBuilding::NONE && model.HasBuildingUnlock(area)) continue;
        // Levels count from zero, so the last one is the total minus one: with 5 levels, a type at
        // level 3 is kept and one at level 4 is dropped.
        if (model.GetUpgradeLevel(type) >= model.GetTotalLevel(type) - 1) continue;
        bool present;
        // This employee's presence is a flag of its own in the model, not an unlocked building.
        if (type == MartUpgradeType::EMPLOYEE4_CARRY || type == MartUpgradeType::EMPLOYEE4_SPEED) {
            present = model.unlockedVipEmployee();
        } else {
            const MartBuilding building = GameTool::GetBuildingOfUpgradeType(type);
            // A type tied to no building counts as present.
            present = building == MartBuilding::NONE || model.HasBuildingUnlock(building);
        }
        if (present) kept.push_back(type);
    }
    return kept;
}

// Needs no open window and uses the same table and filter as InitListItem, so both give the same
// rows. A candidate with nothing left is dropped whole, and no empty row appears.
std::vector<std::vector<MartUpgradeType>> MartUpgradeWindow::RowsOf(MartUpgradeGroup group) {
    std::vector<std::vector<MartUpgradeType>> out;
    for (const auto& candidate : CandidateRows(group))
        if (auto kept = FilterRow(candidate); !kept.empty()) out.push_back(std::move(kept));
    return out;
}

std::string MartUpgradeWindow::ItemName(const std::vector<MartUpgradeType>& row) {
    return row.empty() ? std::string("upgrade") : "upgrade" + std::to_string(static_cast<int>(row.front()));
}

void MartUpgradeWindow::onInit() {
    WindowExtend::onInit();
    InitModel();
    InitView();
    InitControl();
    AnalysticsUtil::CollectUIShow("upgrade", 0);
}

void MartUpgradeWindow::InitModel() { _lstUpgradeType.clear(); }

void MartUpgradeWindow::InitView() {
    _frmUpgrade = dynamic_cast<UI::MartScene::UIMartUpgradeFrame*>(contentPane());
    auto* f = _frmUpgrade.get();
    if (!f) {
        eng::Log::error("@MartUpgradeWindow content is not a UIMartUpgradeFrame");
        return;
    }
    // Assigned before InitListItem sets the item count, so that the items can be filled when the
    // list asks for them.
    if (auto* list = f->lstUpgrade.get())
        list->itemRenderer = [this](int index, eng::gui::Widget* item) { RenderItemCntList(index, item); };
    InitListItem();
    // Hidden until PlayOpenEffect runs, so the frame is not seen at full size before it starts to
    // grow.
    f->setVisible(false);
    TimeManager::CallLater(calleeOf(this, &MartUpgradeWindow::PlayOpenEffect), this);
}

void MartUpgradeWindow::InitControl() {
    MsgType::LEVEL_UPGRADE += calleeOf(this, &MartUpgradeWindow::OnLevelUpgrade);
    MsgType::CLOSE_UPGRADE_WINDOW += calleeOf(this, &MartUpgradeWindow::OnCloseUpgradeWindow);
    MsgType::CLOSE_ALL_WINDOW += calleeOf(this, &MartUpgradeWindow::OnCloseAll);
    _handlersAdded = true;
    auto* f = _frmUpgrade.get();
    if (eng::gui::Widget* btn = f ? f->btnClose.get() : nullptr)
        _clickListeners.emplace_back(btn, btn->onClick([this](eng::gui::PointerEvent&) { OnCloseBtnClick(); }));
}

// Starts from an empty list each time. The data must be complete before the count is set, because
// rendering reads _lstUpgradeType by index.
void MartUpgradeWindow::InitListItem() {
    _lstUpgradeType.clear();
    for (const auto& candidate : CandidateRows(_upgradeGroup)) TryAddUpgradeTypeToIdx(candidate);
    auto* f = _frmUpgrade.get();
    if (auto* list = f ? f->lstUpgrade.get() : nullptr) list->setNumItems(static_cast<int>(_lstUpgradeType.size()));
}

void MartUpgradeWindow::TryAddUpgradeTypeToIdx(const std::vector<MartUpgradeType>& candidate) {
    if (auto kept = FilterRow(candidate); !kept.empty()) _lstUpgradeType.push_back(std::move(kept));
}

// Returns the row already attached to this widget or makes one on first sight. Making a new one on
// each render would wire the same buttons again. An item of another type, or one without its
// upgrade part, gives null.
MartUpgradeRow* MartUpgradeWindow::RowOf(eng::gui::Widget* item) {
    for (auto& [w, row] : _rows)
        if (w.get() == item) return row.get();
    auto* listItem = dynamic_cast<UI::MartScene::UIMartUpgradeListItem*>(item);
    auto* com = listItem ? listItem->comUpgrade.get() : nullptr;
    if (!com) return nullptr;
    _rows.emplace_back(item, MartUpgradeRow::Make(com));
    return _rows.back().second.get();
}

// Only looks up: unlike RowOf it creates nothing, so an item that was never rendered gives null,
// as does an index outside the list's children.
MartUpgradeRow* MartUpgradeWindow::RowAt(int index) const {
    auto* f = _frmUpgrade.get();
    auto* list = f ? f->lstUpgrade.get() : nullptr;
    if (!list || index < 0 || index >= list->numChildren()) return nullptr;
    eng::gui::Widget* item = list->childAt(index);
    for (auto& [w, row] : _rows)
        if (w.get() == item) return row.get();
    return nullptr;
}

void MartUpgradeWindow::RenderItemCntList(int index, eng::gui::Widget* item) {
    if (index < 0 || index >= static_cast<int>(_lstUpgradeType.size()) || !item) return;
    MartUpgradeRow* row = RowOf(item);
    if (!row) return;
    // The name follows the data, not the widget: a row whose first type is 12 makes this item
    // "upgrade12", and a later rebuild may rename it.
    item->setName(ItemName(_lstUpgradeType[static_cast<size_t>(index)]));
    row->SetUpgradeTypes(_lstUpgradeType[static_cast<size_t>(index)]);
    row->RefreshView();
}

std::optional<eng::Vec2> MartUpgradeWindow::RecordedPosition() const {
    const auto& positions = MartModel::inst().dicMainUpgradePosition;
    auto it = positions.find(_upgradeGroup);
    if (it == positions.end()) return std::nullopt;
    return it->second;
}

void MartUpgradeWindow::PlayOpenEffect() {
    auto* f = _frmUpgrade.get();
    if (!f) return;
    f->setVisible(true);
    eng::Vec2 start{0, 0};
    if (auto recorded = RecordedPosition()) {
        const eng::gui::Rect box = f->bounds();
        // Half the frame's size is taken off the recorded point: a point at (700, 500) and a frame
        // of 600 by 400 give a start of (400, 300). Without a recorded point the start stays at
        // (0, 0).
        start = f->globalToLocal(*recorded) - eng::Vec2{box.width * 0.5f, box.height * 0.5f};
    }
    // The resting position has to be read before the frame is moved to the start, or the effect
    // would end where it began. The size and the converted point above are likewise taken before
    // the scale drops to zero.
    const eng::Vec2 target = f->position();
    f->setScale(0, 0);
    f->setPosition(start);
    GameTool::MoveAndScaleUI(static_cast<eng::gui::Widget*>(f), MOVE_TIME, target, {1, 1}, calleeVoid{});
}

// Overrides the plain close so the window goes only when the shrink effect has finished. Without a
// frame there is nothing to animate and it closes at once.
void MartUpgradeWindow::OnCloseBtnClick() {
    auto* f = _frmUpgrade.get();
    if (!f) {
        Close();
        return;
    }
    // Further presses during the effect are ignored, so it is not started twice.
    if (_shrinking) return;
    _shrinking = true;
    eng::Vec2 end{0, 0};
    if (auto recorded = RecordedPosition()) end = f->globalToLocal(*recorded);
    // CLOSE_ALL_WINDOW can close the window while the effect is running, so its end reaches the
    // window through a handle and checks it again.
    eng::Handle<MartUpgradeWindow> self(this);
    GameTool::MoveAndScaleUI(static_cast<eng::gui::Widget*>(f), MOVE_TIME, end, {0, 0}, calleeVoid([self] {
                                 if (MartUpgradeWindow* w = self.get(); w && !w->isDisposed()) w->Close();
                             }));
}

// The type that changed does not matter: one level can use up a type or retire another, so the
// whole list is filtered again.
void MartUpgradeWindow::OnLevelUpgrade(int) { InitListItem(); }

// A row raises CLOSE_UPGRADE_WINDOW from inside its own click when no camera flies; the window goes
// on the next frame, never under a running handler of its own.
void MartUpgradeWindow::OnCloseUpgradeWindow() { CloseLater(); }

void MartUpgradeWindow::OnCloseAll() { Close(); }

// Hands the close to the timer with this window as target, which lets dispose cancel it if
// something else closes the window first.
void MartUpgradeWindow::CloseLater() {
    TimeManager::CallLater(calleeVoid([self = eng::Handle<MartUpgradeWindow>(this)] {
                               if (MartUpgradeWindow* w = self.get(); w && !w->isDisposed()) w->Close();
                           }),
                           this);
}

void MartUpgradeWindow::dispose() {
    if (isDisposed()) return;
    // Drops a pending open effect or delayed close, both of which were queued with this window as
    // their target.
    TimeManager::Remove(TimerTarget(this));
    if (_handlersAdded) {
        MsgType::LEVEL_UPGRADE -= calleeOf(this, &MartUpgradeWindow::OnLevelUpgrade);
        MsgType::CLOSE_UPGRADE_WINDOW -= calleeOf(this, &MartUpgradeWindow::OnCloseUpgradeWindow);
        MsgType::CLOSE_ALL_WINDOW -= calleeOf(this, &MartUpgradeWindow::OnCloseAll);
        _handlersAdded = false;
    }
    for (auto& [w, id] : _clickListeners)
        if (eng::gui::Widget* btn = w.get()) btn->off(id);
    _clickListeners.clear();
    // The renderer captures this window, so it is taken off the list before the rows and the frame
    // handle go.
    if (auto* f = _frmUpgrade.get())
        if (auto* list = f->lstUpgrade.get()) list->itemRenderer = nullptr;
    // Releases the window's hold on the rows. One whose click is still running is kept alive by
    // the shared_ptr locked in its listener, and is destroyed when that click returns.
    _rows.clear();
    _frmUpgrade.reset();
    WindowExtend::dispose();
}
