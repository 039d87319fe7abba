#pragma once
// The offer to enter the runner (ASK_ENTER_PARKOUR), opened with a message id and a good: either a
// good is missing (LACK_ITEM, its icon shown) or a plain invitation (ENTER_PARKOUR). Entering
// changes scene to the runner; the scene's CLOSE_ALL_WINDOW then closes the window.
#include "platform/core/handle.h"
#include "screens/WindowClicks.h"
#include "state/MartEnums.h"
#include "ui/MartScene/MartSceneBinder.h"
#include "ui/WindowExtend.h"

class MartAskEnterParkourWindow : public WindowExtend {
public:
    struct MsgId {
        static constexpr int LACK_ITEM = 0;
        static constexpr int ENTER_PARKOUR = 1;
    };

    MartAskEnterParkourWindow(int msgId, MartItem martItem);

    const int msgId;
    const MartItem martItem;

    UI::MartScene::UIMartAskEnterParkourFrame* frame() const { return _frmContent.get(); }
    // The leave-from code of the scene change for a message id: 1, 2, else 0.
    static int LeaveFromCode(int msgId);
    void OnEnterClick();

    void dispose() override;

protected:
    void onInit() override;
    void OnCloseBtnClick() override;

private:
    void InitView();
    void InitControl();
    void OnCloseAll() { Close(); }

    eng::Handle<UI::MartScene::UIMartAskEnterParkourFrame> _frmContent;
    WindowClicks _clicks;
    bool _handlersAdded = false;
    bool _entering = false;
};
