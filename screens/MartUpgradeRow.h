#pragma once
// The logic of one row of the upgrade window: a UIMartCharacterUpgradeCom showing one or two upgrade
// types side by side (left slot comAttrStack, right slot comAttrSpeed), each with its level and a
// money or video button for its next level. Buying goes through MartUpgradePurchase and then plays
// MartUpgradeEffect. The window keeps one row per list item for as long as the window lives, so a
// click whose purchase makes the window rebuild its rows never runs on a freed row.
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/handle.h"
#include "state/MartEnums.h"
#include "ui/MartScene/MartSceneBinder.h"

class MartUpgradeRow : public std::enable_shared_from_this<MartUpgradeRow> {
public:
    // Where a type shows: the page of ctrlType and whether it takes the right slot; page -1 for a
    // value outside 1..59.
    struct Place {
        int page = -1;
        bool right = false;
    };
    static Place PlaceOf(MartUpgradeType type);

    static std::shared_ptr<MartUpgradeRow> Make(UI::MartScene::UIMartCharacterUpgradeCom* com);
    ~MartUpgradeRow();
    MartUpgradeRow(const MartUpgradeRow&) = delete;
    MartUpgradeRow& operator=(const MartUpgradeRow&) = delete;

    void SetUpgradeTypes(std::vector<MartUpgradeType> types) { _lstUpgradeType = std::move(types); }
    const std::vector<MartUpgradeType>& upgradeTypes() const { return _lstUpgradeType; }
    void RefreshView();

    MartUpgradeType carryType = MartUpgradeType::NONE;
    MartUpgradeType speedType = MartUpgradeType::NONE;
    bool watching() const { return *_watching; }
    UI::MartScene::UIMartCharacterUpgradeCom* com() const { return _com.get(); }

    void OnBuyBtnClick(MartUpgradeType type);
    void OnAdBtnClick(MartUpgradeType type);

private:
    explicit MartUpgradeRow(UI::MartScene::UIMartCharacterUpgradeCom* com);
    void Wire();
    void RefreshVideoBtns();
    void OnVideoStateChange(bool available);
    UI::MartScene::UIMartUpgradeAttrCom* Slot(bool right) const;

    eng::Handle<UI::MartScene::UIMartCharacterUpgradeCom> _com;
    std::vector<MartUpgradeType> _lstUpgradeType;
    // Shared with a video's callback, which may come after this row is gone.
    std::shared_ptr<bool> _watching = std::make_shared<bool>(false);
    std::vector<std::pair<eng::Handle<eng::gui::Widget>, int>> _clickListeners;
    bool _handlerAdded = false;
};
