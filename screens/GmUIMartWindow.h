#pragma once
// The shop's developer panel (GM_UI_MART): a typed whole number of money is added to the balance
// (a negative one takes money, down to 0 at most). It opens only in a developer run (--developer);
// there F1 in the shop opens and closes it (DeveloperPanelHotkey).
#include <optional>
#include <string_view>

#include "platform/core/handle.h"
#include "screens/WindowClicks.h"
#include "ui/MartScene/MartSceneBinder.h"
#include "ui/WindowExtend.h"

class GmUIMartWindow : public WindowExtend {
public:
    GmUIMartWindow();

    UI::MartScene::UIGmUIMartFrame* frame() const { return _frmGame.get(); }
    // Opens the panel in a developer run; in any other run logs and opens nothing.
    static void OpenPanel();
    // The typed amount: a decimal int with optional sign and surrounding spaces; none otherwise.
    static std::optional<int> ParseAmount(std::string_view text);
    void OnAddMoneyClick();

    void dispose() override;

protected:
    void onInit() override;

private:
    void OnCloseAll() { Close(); }

    eng::Handle<UI::MartScene::UIGmUIMartFrame> _frmGame;
    WindowClicks _clicks;
    bool _handlersAdded = false;
};
