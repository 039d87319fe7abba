/*
 * Walks the stage root's children from the top down to decide which full-screen window shows and
 * which window names the active UI state. Opening, closing and state changes end in one
 * recomputation, which notifies the listener only when the name differs from the last one. The
 * state and the last name are static, so callers share them until Reset.
 */
#include "ui/UIStacker.h"

#include "platform/gui/label.h"  // before stage.h, which needs TextInput complete
#include "platform/gui/stage.h"
#include "platform/gui/window.h"
#include "platform/log/log.h"
#include "ui/OcclusionFullWinExtend.h"

namespace {
// The root's children from the top down, as handles: a callee may change the root.
std::vector<eng::Handle<eng::gui::Widget>> TopDown() {
    std::vector<eng::Handle<eng::gui::Widget>> out;
    eng::gui::Stage* stage = eng::gui::Stage::active();
    if (!stage) return out;
    const auto& children = stage->root().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) out.emplace_back(*it);
    return out;
}
}  // namespace

void UIStacker::OcclusionFullWinUpdate(bool hiddenAll) {
    bool shown = false;
    for (auto& h : TopDown()) {
        // A handle that no longer resolves gives null, which the cast passes on, so a child lost
        // during the loop is skipped.
        auto* win = dynamic_cast<IOcclusionFullWin*>(h.get());
        if (!win) continue;
        if (hiddenAll) {
            win->OnOcclusUpdate(false);
            continue;
        }
        // A closing window does not count as shown, so the one below it can already appear.
        if (win->IsOnClosing()) continue;
        win->OnOcclusUpdate(!shown);
        shown = true;
    }
}

void UIStacker::AdaptWinValidateSize() {
    for (auto& h : TopDown())
        if (auto* win = dynamic_cast<IAdaptFullWin*>(h.get())) win->ValidateSize();
}

void UIStacker::OnWindowOpen() { UpdateActiveState(); }
void UIStacker::OnWindowClose() { UpdateActiveState(); }

eng::gui::Window* UIStacker::GRootTopVisibleWin() {
    for (auto& h : TopDown())
        if (auto* win = dynamic_cast<eng::gui::Window*>(h.get()); win && win->visible()) return win;
    return nullptr;
}

void UIStacker::UpdateUIState(const std::string& state) {
    _curState = state;
    eng::Log::info("_curState: " + state);
    UpdateActiveState();
}

void UIStacker::UpdateActiveState() {
    std::string name;
    if (auto* win = dynamic_cast<WindowExtend*>(GRootTopVisibleWin())) name = "WIN_" + std::string(WindowIdName(win->windowId()));
    else name = "STATE_" + _curState;
    if (name == _curActiveState) return;
    // Stored before the call, so a listener that triggers another update is compared with the new
    // name.
    _curActiveState = name;
    if (OnActiveChange) OnActiveChange(name);
}

void UIStacker::Reset() {
    _curState = "NONE";
    _curActiveState.clear();
    OnActiveChange = nullptr;
}
