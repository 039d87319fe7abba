#pragma once
// The supermarket's heads-up display (MART_SCENE): money and diamond balances, the settings button
// and one upgrade button per upgrade group (shown once the first hire area is unlocked and while
// the group has an upgrade left). During the upgrade tutorial step an arrow points at the
// character upgrade button. Opened at scene start; closed by CLOSE_ALL_WINDOW.
#include <vector>

#include "platform/core/handle.h"
#include "state/MartEnums.h"
#include "ui/Gears/GearsBinder.h"
#include "ui/MartScene/MartSceneBinder.h"
#include "ui/OcclusionFullWinExtend.h"

class MartSceneWindow : public OcclusionFullWinExtend {
public:
    static inline const std::vector<MartUpgradeGroup> LST_UPGRADE_GROUP{MartUpgradeGroup::CHARACTER,
                                                                       MartUpgradeGroup::BUILDING};
    MartSceneWindow();

    bool countDowning = false;

    UI::MartScene::UIMartSceneFrame* frame() const { return _frmScene.get(); }
    // The balance counters (the HUD's CurrencyComs), or none.
    UI::Gears::UICurrencyCom* MoneyCom() const;
    UI::Gears::UICurrencyCom* DiamondCom() const;
    const std::vector<eng::Handle<UI::MartScene::UISceneUpgradeBtn>>& UpgradeButtons() const { return _lstUpgradeBtn; }

    void dispose() override;

protected:
    void onInit() override;
    void OnUpdateOcclus(bool show) override;

private:
    void InitModel();
    void InitView();
    void InitControl();
    void UpdateUpgradeBtnVisible();
    void UpdateGuideArrow();
    void RecordUpgradeButtonPositions();
    void CheckInsertAd();
    void OnUpgradeBtnClick(int index);

    void OnMoneyChange(int balance);
    void OnDiamondChange(int count);
    void OnLevelUpgrade(int upgradeType);
    void OnUnlockBuilding(int buildingId);
    void OnGuideChange();
    void OnCloseAll();

    eng::Handle<UI::MartScene::UIMartSceneFrame> _frmScene;
    eng::Handle<UI::Gears::UIGuideArrowFrame> _frmGuideArrow;
    std::vector<eng::Handle<UI::MartScene::UISceneUpgradeBtn>> _lstUpgradeBtn;
    std::vector<std::pair<eng::Handle<eng::gui::Widget>, int>> _clickListeners;
    bool _handlersAdded = false;
};
