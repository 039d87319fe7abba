#pragma once
// The cash-box window (WATCH_SUITCASE_AD), opened by the money suitcase with the amount it holds:
// that money for a rewarded video ("scn_video_idlecashbox") or for one diamond. The window pays
// nothing itself: it reports the outcome through onWatchAdStart / onWatchAdEnd and closes, and the
// suitcase pays. A video that calls back after the window is gone reaches nothing.
#include <utility>
#include <vector>

#include "mart/IMoneySuitcaseWindow.h"
#include "platform/core/handle.h"
#include "ui/MartScene/MartSceneBinder.h"
#include "ui/WindowExtend.h"

class MartMoneySuitcaseWindow : public WindowExtend, public IMoneySuitcaseWindow {
public:
    static constexpr const char* VIDEO_PLACEMENT = "scn_video_idlecashbox";

    explicit MartMoneySuitcaseWindow(int addMoney);

    UI::MartScene::UIMartMoneySuitcaseFrame* frame() const { return _frmMoney.get(); }
    // A video was asked for and has not called back.
    bool watching = false;
    const int addMoney;

    void Close() override;
    void dispose() override;

protected:
    void onInit() override;
    void OnCloseBtnClick() override;

private:
    void InitModel();
    void InitView();
    void InitControl();
    void UpdateAdBtn();
    void OnWatchAdBtnClick();
    void OnDiamondConvertBtnClick();
    void OnVideoStateChange(bool available);
    void OnCloseAll();

    eng::Handle<UI::MartScene::UIMartMoneySuitcaseFrame> _frmMoney;
    std::vector<std::pair<eng::Handle<eng::gui::Widget>, int>> _clickListeners;
    bool _handlersAdded = false;
    bool _closeAsked = false;
};
