#pragma once
// The rating window (EVALUATE), opened from the settings window: the player touches one of five
// stars, then the rate button opens the app's store page for five stars and the contact window for
// fewer (or none). The last star touched counts.
#include <array>

#include "platform/core/handle.h"
#include "screens/WindowClicks.h"
#include "ui/MartScene/MartSceneBinder.h"
#include "ui/WindowExtend.h"

class MartEvaluateWindow : public WindowExtend {
public:
    MartEvaluateWindow();

    const int MAX_STAR;

    UI::MartScene::UIMartEvaluateFrame* frame() const { return _frmEvaluate.get(); }
    int selectedIndex() const { return _selectedIndex; }
    // A finger or pointer reaching star `index` (0 to 4); others are ignored with a log line.
    void OnStarOver(int index);
    void OnEvaluateClick();

    void dispose() override;

protected:
    void onInit() override;

private:
    void InitView();
    void InitControl();
    std::array<eng::gui::Widget*, 5> Stars() const;
    // The star under a point of the root, or -1.
    int StarAt(eng::Vec2 global) const;
    void OnCloseAll() { Close(); }

    int _selectedIndex = -1;
    eng::Handle<UI::MartScene::UIMartEvaluateFrame> _frmEvaluate;
    WindowClicks _clicks;
    bool _handlersAdded = false;
};
