#pragma once
// The loading screen (PRELOAD), opened at boot: starts the services, picks the language, loads the
// "Gears", "Main" and "MartScene" packages, and once they are loaded and the consent step has ended
// changes to the scene of the saved game mode. It closes when that scene raises LOBBY_MAIN_OPEN.
#include "platform/core/handle.h"
#include "ui/OcclusionFullWinExtend.h"
#include "ui/Preload/PreloadBinder.h"

class PreloadWindow : public OcclusionFullWinExtend {
public:
    PreloadWindow();

    int loadCnt = 0;
    UI::Preload::UIPreloadFrame* uiPanel() const { return _uiPanel.get(); }
    // The scene the start check changes to: "Idle" for the saved mode IDLE, else the runner, or
    // the supermarket while the runner scene is not in the game.
    static std::string FirstSceneName();

    void dispose() override;

protected:
    void onInit() override;
    void OnUpdateOcclus(bool show) override;

private:
    void StartCheck();
    void OnLobbyMainOpen();

    eng::Handle<UI::Preload::UIPreloadFrame> _uiPanel;
    bool _handlersAdded = false;
    bool _sceneAsked = false;
};
