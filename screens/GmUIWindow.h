#pragma once
// The runner's developer panel (GM_UI): jump to any map, and change the swipe filter, the legs'
// closing speed and the run speed for the rest of the run (the map id is saved, the tuning values
// are not). Only a developer run (--developer) opens it: F1 in the runner opens and closes it
// (DeveloperPanelHotkey).
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/handle.h"
#include "ui/Main/MainBinder.h"
#include "ui/OcclusionFullWinExtend.h"

namespace eng {
class World;
}

class GmUIWindow : public OcclusionFullWinExtend {
public:
    GmUIWindow();

    UI::Main::UIGmUIFrame* frame() const { return _frmGame.get(); }

    // Opens the panel in a developer run; refused (logged) otherwise.
    static bool OpenIfDeveloper();

    // A whole number, or none (blanks around it allowed).
    static std::optional<int> ReadWholeNumber(std::string_view text);
    // A finite number, or none.
    static std::optional<float> ReadNumber(std::string_view text);

    void OnLevelChange();
    void OnMoveFiltChange();
    void OnLegSpeedChange();
    void OnMoveSpeedChange();

    void dispose() override;

protected:
    void onInit() override;

private:
    void InitView();
    void InitControl();
    void OnCloseAll();
    std::string FieldText(eng::Handle<eng::gui::TextInput> UI::Main::UIGmUIFrame::*field) const;

    eng::Handle<UI::Main::UIGmUIFrame> _frmGame;
    std::vector<std::pair<eng::Handle<eng::gui::Widget>, int>> _clickListeners;
    bool _handlersAdded = false;
};
