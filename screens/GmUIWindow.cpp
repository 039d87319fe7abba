/*
 * Shows four ParkourModel values in text fields when the panel opens, and writes a value back when
 * its button is clicked. Each click handler takes the same path: FieldText reads the field,
 * ReadWholeNumber or ReadNumber parses it, and a range test refuses bad input with a logged
 * warning before the model is touched. The frame is reached through a handle that is tested at
 * each use, so a panel with the wrong content opens without working fields instead of crashing.
 * InitView must run before InitControl, and dispose takes back what InitControl registered.
 */
#include "screens/GmUIWindow.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "foundation/developer_switch.h"
#include "foundation/msg_type.h"
#include "platform/core/world.h"
#include "platform/gui/label.h"
#include "platform/log/log.h"
#include "runner/ParkourManager.h"
#include "runner/PlayerControl.h"
#include "state/ParkourModel.h"
#include "ui/WindowManager.h"

namespace {
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Stream output drops trailing zeros: 0.05f shows as "0.05", where std::to_string would give
// "0.050000". It keeps six significant digits, so a longer value appears rounded, and clicking its
// button stores the rounded one.
std::string Plain(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

void SetField(eng::gui::TextInput* input, const std::string& text) {
    if (input) input->setText(text);
}
}  // namespace

GmUIWindow::GmUIWindow() { fitType = FitScreen::FullScreen; }

bool GmUIWindow::OpenIfDeveloper() {
    if (!DeveloperSwitch::IsOn()) {
        eng::Log::warning("@GmUIWindow the developer panel opens only in a developer run");
        return false;
    }
    WindowManager::Open(WindowId::GM_UI);
    // The result comes from looking the window up after the open call, so an open that produced no
    // window returns false.
    return WindowManager::GetWindow(WindowId::GM_UI) != nullptr;
}

std::optional<int> GmUIWindow::ReadWholeNumber(std::string_view text) {
    text = Trim(text);
    // std::from_chars takes a minus sign but neither a plus nor leading blanks, so both are
    // stripped first: " +12 " gives 12.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The end test refuses trailing characters: "12a" stops at the 'a' and gives none. A value too
    // large for int sets ec and gives none as well.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::optional<float> GmUIWindow::ReadNumber(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    float v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // std::from_chars also parses "inf" and "nan" for a float; the isfinite test keeps those out
    // of the model.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

void GmUIWindow::onInit() {
    OcclusionFullWinExtend::onInit();
    InitView();
    InitControl();
}

void GmUIWindow::InitView() {
    _frmGame = eng::Handle<UI::Main::UIGmUIFrame>(dynamic_cast<UI::Main::UIGmUIFrame*>(contentPane()));
    UI::Main::UIGmUIFrame* f = _frmGame.get();
    if (!f) {
        eng::Log::error("@GmUIWindow content is not a UIGmUIFrame");
        return;
    }
    const ParkourModel& model = ParkourModel::inst();
    SetField(f->txtLevel.get(), std::to_string(model.curMapId()));
    SetField(f->txtFilt.get(), Plain(model.SLIDE_FILT_VALUE));
    SetField(f->txtLegSpeed.get(), Plain(model.LEG_CLOSE_SPEED));
    SetField(f->txtMoveSpeed.get(), Plain(model.MOVE_SPEED));
}

void GmUIWindow::InitControl() {
    // Subscribed before the frame is tested, so a panel with the wrong content still closes on
    // CLOSE_ALL_WINDOW. The flag tells dispose that there is a subscription to remove.
    MsgType::CLOSE_ALL_WINDOW += calleeOf(this, &GmUIWindow::OnCloseAll);
    _handlersAdded = true;
    UI::Main::UIGmUIFrame* f = _frmGame.get();
    if (!f) return;
    auto listen = [this](eng::gui::Widget* btn, void (GmUIWindow::*handler)()) {
        // The callback holds a plain this pointer, so it must not outlive the window. The button's
        // handle and the listener id are stored for dispose to remove it.
        if (btn) _clickListeners.emplace_back(btn, btn->onClick([this, handler](eng::gui::PointerEvent&) { (this->*handler)(); }));
    };
    listen(f->btnLevel.get(), &GmUIWindow::OnLevelChange);
    listen(f->btnFilt.get(), &GmUIWindow::OnMoveFiltChange);
    listen(f->btnLegSpeed.get(), &GmUIWindow::OnLegSpeedChange);
    listen(f->btnMoveSpeed.get(), &GmUIWindow::OnMoveSpeedChange);
}

// The pointer to member lets the four handlers share one null-checked read. A missing frame or
// input gives an empty string, which both parsers refuse.
std::string GmUIWindow::FieldText(eng::Handle<eng::gui::TextInput> UI::Main::UIGmUIFrame::*field) const {
    UI::Main::UIGmUIFrame* f = _frmGame.get();
    eng::gui::TextInput* input = f ? (f->*field).get() : nullptr;
    return input ? input->text() : std::string();
}

void GmUIWindow::OnLevelChange() {
    const std::string text = FieldText(&UI::Main::UIGmUIFrame::txtLevel);
    ParkourManager* manager = ParkourManager::inst();
    // Without a manager the count is 0, so the range test below refuses any id. That is why
    // manager needs no null check at the GameInit call.
    const int maps = manager ? manager->MapCount() : 0;
    const std::optional<int> id = ReadWholeNumber(text);
    if (!id) {
        eng::Log::warning("@GmUIWindow the map id \"" + text + "\" is not a whole number");
        return;
    }
    if (*id < 1 || *id > maps) {
        eng::Log::warning("@GmUIWindow no map " + std::to_string(*id) + ": the maps are 1 to " + std::to_string(maps));
        return;
    }
    ParkourModel& model = ParkourModel::inst();
    // The current run is ended first, and the model holds the new id before GameInit sets that map
    // up.
    model.gameStart = false;
    if (PlayerControl* p = PlayerControl::inst()) p->OnGameFinish();
    model.setCurMapId(*id);
    manager->GameInit(*id);
}

void GmUIWindow::OnMoveFiltChange() {
    const std::string text = FieldText(&UI::Main::UIGmUIFrame::txtFilt);
    const std::optional<float> v = ReadNumber(text);
    // A fraction of the screen's width: 1 or more would let no swipe through.
    if (!v || *v < 0 || *v >= 1) {
        eng::Log::warning("@GmUIWindow the swipe filter \"" + text + "\" is not a number from 0 to below 1");
        return;
    }
    ParkourModel::inst().SLIDE_FILT_VALUE = *v;
}

void GmUIWindow::OnLegSpeedChange() {
    const std::string text = FieldText(&UI::Main::UIGmUIFrame::txtLegSpeed);
    const std::optional<float> v = ReadNumber(text);
    if (!v || *v <= 0) {
        eng::Log::warning("@GmUIWindow the leg speed \"" + text + "\" is not a number above 0");
        return;
    }
    ParkourModel::inst().LEG_CLOSE_SPEED = *v;
}

void GmUIWindow::OnMoveSpeedChange() {
    const std::string text = FieldText(&UI::Main::UIGmUIFrame::txtMoveSpeed);
    const std::optional<float> v = ReadNumber(text);
    if (!v || *v <= 0) {
        eng::Log::warning("@GmUIWindow the move speed \"" + text + "\" is not a number above 0");
        return;
    }
    ParkourModel& model = ParkourModel::inst();
    // The model takes the speed in any state; the player now running gets it only under the
    // conditions below.
    model.MOVE_SPEED = *v;
    // A player waiting for its start, climbing the end road or being revived keeps its own pace;
    // the new speed applies from its next start.
    if (model.gameStart && !model.onEndRoad && !model.inRollback)
        if (PlayerControl* p = PlayerControl::inst()) p->SetSpeed(*v);
}

void GmUIWindow::OnCloseAll() {
    // The message can arrive while the panel is already closing or disposed; a second Close is
    // then skipped.
    if (!_isClosing && !isDisposed()) Close();
}

void GmUIWindow::dispose() {
    if (isDisposed()) return;
    if (_handlersAdded) {
        MsgType::CLOSE_ALL_WINDOW -= calleeOf(this, &GmUIWindow::OnCloseAll);
        _handlersAdded = false;
    }
    for (auto& [w, id] : _clickListeners)
        if (eng::gui::Widget* btn = w.get()) btn->off(id);
    _clickListeners.clear();
    _frmGame.reset();
    OcclusionFullWinExtend::dispose();
}
