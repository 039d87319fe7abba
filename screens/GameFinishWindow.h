#pragma once
// The runner's result window (FINISH), opened by the runner's scene manager after a finished run
// of any map but the first, with the shown map number, the result and the run's rewards (boxes per
// good, already on the truck). A box opens and the rewards fly out into up to nine slots; the
// continue button leads back to the shop, and from the third map's result on a rewarded video
// loads the same boxes onto the truck once more before leaving.
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/math/math.h"
#include "state/MartRecords.h"
#include "ui/Main/MainBinder.h"
#include "ui/OcclusionFullWinExtend.h"

class GameFinishWindow : public OcclusionFullWinExtend {
public:
    static constexpr const char* VIDEO_PLACEMENT = "scn_video_settle";
    static constexpr const char* INSERT_PLACEMENT = "scn_insert_run_end";
    static constexpr int SLOT_COUNT = 9;
    // Sectors of the wheel; the last bounds the pointer's swing.
    static constexpr float lstPointerRotate[] = {0, 29.8f, 60.5f, 90};

    GameFinishWindow(int showMapId, bool bWin, std::vector<MartItemInfo> lstRewards);

    UI::Main::UIGameFinishFrame* frame() const { return _frmFinish.get(); }
    const std::vector<MartItemInfo>& rewards() const { return _lstRewards; }
    int totalRewards() const { return _totalRewards; }
    bool watching() const { return _watching; }
    // The end point of each slot's flight (its centre as laid out), in the box's space.
    const std::vector<eng::Vec2>& flyEndPositions() const { return _lstFlyEndPos; }
    static int GetItemMulti() { return 2; }

    void OnAdMultiClick();
    void OnEnterIdleClick();
    void OnVideoClose(bool isReward);

    void dispose() override;

protected:
    void onInit() override;

private:
    void InitModel();
    void InitView();
    void InitControl();
    void InitPointer();
    void UpdateRewardCnt(int multi);
    void UpdateState();
    void OnVideoStateChange(bool param);
    void OnOpenBoxStart();
    void OnFlyItemStart();
    void FlyItem(int index);
    void GiveAdReward(int multi);
    void EnterIdle();
    void OnCloseAll();

    int _showMapId;
    bool _bWin;
    std::vector<MartItemInfo> _lstRewards;
    int _totalRewards = 0;
    bool _watching = false;
    // The doubling is paid once, and the window leaves once, however the taps and callbacks come.
    bool _rewardGiven = false;
    bool _leaving = false;

    eng::Handle<UI::Main::UIGameFinishFrame> _frmFinish;
    std::vector<eng::Handle<UI::Main::UIMartRewardCom>> _lstItemObjs;
    std::vector<eng::Vec2> _lstFlyEndPos;
    std::vector<std::pair<eng::Handle<eng::gui::Widget>, int>> _clickListeners;
    bool _handlersAdded = false;
};
