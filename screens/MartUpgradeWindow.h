#pragma once
// The upgrade window (MART_UPGRADE), opened from the heads-up display with an upgrade group: one row
// per upgrade that can still be bought for that group, in a fixed order, each row one or two types
// (MartUpgradeRow sells them). The rows are rebuilt on every level change. It grows out of its
// heads-up-display button when it opens and shrinks back into it when its close button is pressed;
// CLOSE_UPGRADE_WINDOW and CLOSE_ALL_WINDOW close it without the effect.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/handle.h"
#include "screens/MartUpgradeRow.h"
#include "state/MartEnums.h"
#include "ui/MartScene/MartSceneBinder.h"
#include "ui/WindowExtend.h"

class MartUpgradeWindow : public WindowExtend {
public:
    static constexpr float MOVE_TIME = 0.2f;

    explicit MartUpgradeWindow(MartUpgradeGroup upgradeGroup);

    // The candidate rows of a group in display order; empty for a group that is neither.
    static const std::vector<std::vector<MartUpgradeType>>& CandidateRows(MartUpgradeGroup group);
    // The rows shown now: every candidate's types that have a next level and whose person or
    // building is there, box counts only while their shelf-upgrade area is locked.
    static std::vector<std::vector<MartUpgradeType>> RowsOf(MartUpgradeGroup group);
    // The types of one candidate row that pass that filter, in order.
    static std::vector<MartUpgradeType> FilterRow(const std::vector<MartUpgradeType>& candidate);
    // The shelf-upgrade area that retires a box-count type; NONE for other types.
    static MartBuilding RetiringAreaOf(MartUpgradeType type);
    // What a list item is called: "upgrade" and the row's first type (scripted taps use it).
    static std::string ItemName(const std::vector<MartUpgradeType>& row);

    MartUpgradeGroup upgradeGroup() const { return _upgradeGroup; }
    const std::vector<std::vector<MartUpgradeType>>& upgradeTypes() const { return _lstUpgradeType; }
    UI::MartScene::UIMartUpgradeFrame* frame() const { return _frmUpgrade.get(); }
    // The row logic of list item `index`, or none.
    MartUpgradeRow* RowAt(int index) const;

    void dispose() override;

protected:
    void onInit() override;
    void OnCloseBtnClick() override;

private:
    void InitModel();
    void InitView();
    void InitControl();
    void InitListItem();
    void TryAddUpgradeTypeToIdx(const std::vector<MartUpgradeType>& candidate);
    void RenderItemCntList(int index, eng::gui::Widget* item);
    void PlayOpenEffect();
    std::optional<eng::Vec2> RecordedPosition() const;
    MartUpgradeRow* RowOf(eng::gui::Widget* item);

    void OnLevelUpgrade(int upgradeType);
    void OnCloseUpgradeWindow();
    void OnCloseAll();
    void CloseLater();

    MartUpgradeGroup _upgradeGroup;
    std::vector<std::vector<MartUpgradeType>> _lstUpgradeType;
    eng::Handle<UI::MartScene::UIMartUpgradeFrame> _frmUpgrade;
    std::vector<std::pair<eng::Handle<eng::gui::Widget>, std::shared_ptr<MartUpgradeRow>>> _rows;
    std::vector<std::pair<eng::Handle<eng::gui::Widget>, int>> _clickListeners;
    bool _handlersAdded = false;
    bool _shrinking = false;
};
