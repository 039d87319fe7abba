#pragma once
// The runner's heads-up display (GAME_PLAY): the number of the current map. Opened when the runner
// scene starts; follows every map build; closed by CLOSE_ALL_WINDOW.
#include "platform/core/handle.h"
#include "ui/Main/MainBinder.h"
#include "ui/OcclusionFullWinExtend.h"

class GamePlayWindow : public OcclusionFullWinExtend {
public:
    GamePlayWindow();
    UI::Main::UIGamePlayFrame* frame() const { return _frmGamePlay.get(); }
    void RefreshMapLevel();
    void dispose() override;

protected:
    void onInit() override;

private:
    void OnGameStart();
    void OnCloseAll() { Close(); }
    eng::Handle<UI::Main::UIGamePlayFrame> _frmGamePlay;
    bool _handlersAdded = false;
};

// The cover over a freshly built map (GAME_TAP_START) with a looping slide hint: the first touch
// anywhere closes it and starts the run.
class GameTapStartWindow : public OcclusionFullWinExtend {
public:
    GameTapStartWindow();
    UI::Main::UIGameTapStartFrame* frame() const { return _frmTap.get(); }
    void OnFrameClick();
    void dispose() override;

protected:
    void onInit() override;

private:
    void OnCloseAll() { Close(); }
    eng::Handle<UI::Main::UIGameTapStartFrame> _frmTap;
    bool _handlersAdded = false;
    bool _tapped = false;
};
