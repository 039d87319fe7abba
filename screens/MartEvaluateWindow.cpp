/*
 * Collects a star rating and sends the player to the store page or the contact window. Roll-over,
 * touch and slide all lead to OnStarOver, the one place that changes the choice after InitView has
 * cleared it; OnEvaluateClick then reads that choice and closes the window. The choice is a
 * zero-based index, with -1 for no star yet. InitView has to run before InitControl, which
 * attaches its listeners to the frame found there.
 */
#include "screens/MartEvaluateWindow.h"

#include <string>

#include "foundation/msg_type.h"
#include "mart/GameTool.h"
#include "platform/gui/loader.h"
#include "platform/gui/transition.h"
#include "platform/log/log.h"
#include "ui/WindowManager.h"

MartEvaluateWindow::MartEvaluateWindow() : MAX_STAR(5) {
    modal = true;
    useModal = true;
    modalAlpha = 0.75f;
    fitType = FitScreen::FullScreen;
}

void MartEvaluateWindow::onInit() {
    WindowExtend::onInit();
    InitView();
    InitControl();
}

// Built anew on each call from the frame's handles. Entries may be null, and without a frame all
// five are, so callers test each one.
std::array<eng::gui::Widget*, 5> MartEvaluateWindow::Stars() const {
    auto* f = _frmEvaluate.get();
    if (!f) return {};
    return {f->imgStar1.get(), f->imgStar2.get(), f->imgStar3.get(), f->imgStar4.get(), f->imgStar5.get()};
}

void MartEvaluateWindow::InitView() {
    _selectedIndex = -1;
    _frmEvaluate = dynamic_cast<UI::MartScene::UIMartEvaluateFrame*>(contentPane());
    auto* f = _frmEvaluate.get();
    if (!f) {
        eng::Log::error("@MartEvaluateWindow content is not a UIMartEvaluateFrame");
        return;
    }
    // The hint plays until the first star is reached, when OnStarOver stops it and hides the
    // finger.
    if (f->tFinger) f->tFinger->play({}, -1);
}

void MartEvaluateWindow::InitControl() {
    // Subscribed before the frame is tested, so a window with the wrong content still answers the
    // close message.
    MsgType::CLOSE_ALL_WINDOW += calleeOf(this, &MartEvaluateWindow::OnCloseAll);
    _handlersAdded = true;
    auto* f = _frmEvaluate.get();
    if (!f) return;
    _clicks.Add(f->btnClose.get(), [this] { OnCloseBtnClick(); });
    const auto stars = Stars();
    for (int i = 0; i < static_cast<int>(stars.size()); ++i) {
        // A mouse rolls over a star; a finger touches it, or slides onto it (below).
        _clicks.Add(stars[static_cast<size_t>(i)], [this, i] { OnStarOver(i); }, eng::gui::PointerEventType::RollOver);
        _clicks.Add(stars[static_cast<size_t>(i)], [this, i] { OnStarOver(i); }, eng::gui::PointerEventType::TouchBegin);
    }
    _clicks.AddEvent(f, eng::gui::PointerEventType::TouchMove, [this](eng::gui::PointerEvent& e) {
        // Moves keep arriving while the finger rests on one star; the comparison lets only a
        // change of star through.
        if (int i = StarAt(e.position); i >= 0 && i != _selectedIndex) OnStarOver(i);
    });
    _clicks.Add(f->btnEvaluate.get(), [this] { OnEvaluateClick(); });
}

// Tests the point in each star's own coordinates. The left and top edges count and the right and
// bottom ones do not: a star 50 wide takes x from 0 up to but not including 50. If stars overlap,
// the lowest index wins.
int MartEvaluateWindow::StarAt(eng::Vec2 global) const {
    const auto stars = Stars();
    for (int i = 0; i < static_cast<int>(stars.size()); ++i) {
        eng::gui::Widget* s = stars[static_cast<size_t>(i)];
        if (!s || !s->visibleInTree()) continue;
        const eng::Vec2 p = s->globalToLocal(global);
        if (p.x >= 0 && p.y >= 0 && p.x < s->width() && p.y < s->height()) return i;
    }
    return -1;
}

void MartEvaluateWindow::OnStarOver(int index) {
    auto* f = _frmEvaluate.get();
    if (!f) return;
    if (index < 0 || index >= MAX_STAR) {
        eng::Log::warning("@MartEvaluateWindow no star " + std::to_string(index));
        return;
    }
    // Has to come before _selectedIndex is set: the button's entrance plays only on the step from
    // no star to a first one, not on later changes.
    if (_selectedIndex < 0 && f->tShowBtn) f->tShowBtn->play();
    if (f->tFinger && f->tFinger->playing()) f->tFinger->stop();
    if (auto* finger = f->imgFinger.get()) finger->setVisible(false);
    _selectedIndex = index;
    // Index 2, the third star, gives entries 1 and 2 alpha 1 and entries 3 and 4 alpha 0, so going
    // back to a lower star puts out the higher ones.
    const auto stars = Stars();
    // The first star keeps its look; each further one is lit up to the chosen one.
    for (int i = 1; i < static_cast<int>(stars.size()); ++i)
        if (eng::gui::Widget* s = stars[static_cast<size_t>(i)]) s->setAlpha(index >= i ? 1.0f : 0.0f);
}

void MartEvaluateWindow::OnEvaluateClick() {
    // The last index is MAX_STAR - 1 = 4, and only that opens the store page. Index 3 is four
    // stars and goes to the contact window, as does -1.
    if (_selectedIndex < MAX_STAR - 1) WindowManager::Open(WindowId::CONTACT_US);
    else GameTool::OpenScorePage();
    Close();
}

void MartEvaluateWindow::dispose() {
    if (isDisposed()) return;
    if (_handlersAdded) {
        MsgType::CLOSE_ALL_WINDOW -= calleeOf(this, &MartEvaluateWindow::OnCloseAll);
        _handlersAdded = false;
    }
    // Listeners are taken off while the frame is still held; the handle is dropped and the base
    // disposed after that.
    _clicks.Clear();
    if (auto* f = _frmEvaluate.get())
        if (f->tFinger) f->tFinger->stop(false);
    _frmEvaluate.reset();
    WindowExtend::dispose();
}
