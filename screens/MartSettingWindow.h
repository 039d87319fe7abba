#pragma once
// The settings window (SETTING), opened by the heads-up display's settings button: the vibration
// switch and a button to the rating window, which opens on top of it. The music row is drawn but
// switches nothing: the game has no music or sound switch.
#include "platform/core/handle.h"
#include "screens/WindowClicks.h"
#include "ui/MartScene/MartSceneBinder.h"
#include "ui/WindowExtend.h"

class MartSettingWindow : public WindowExtend {
public:
    MartSettingWindow();

    UI::MartScene::UIMartSettingFrame* frame() const { return _frmSetting.get(); }
    // The switch's page: 0 while vibration is on, 1 while it is off.
    static int VibratePage(bool on) { return on ? 0 : 1; }

    void dispose() override;

protected:
    void onInit() override;

private:
    void InitView();
    void InitControl();
    void UpdateShake();
    void OnShakeClick();
    void OnEvaluateClick();
    void OnCloseAll() { Close(); }

    eng::Handle<UI::MartScene::UIMartSettingFrame> _frmSetting;
    WindowClicks _clicks;
    bool _handlersAdded = false;
};
