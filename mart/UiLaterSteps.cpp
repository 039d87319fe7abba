// The supermarket's calls into the window framework (MartLaterSteps).
#include "mart/ConvertTableControl.h"
#include "mart/GameTool.h"
#include "mart/MartLaterSteps.h"
#include "mart/SlotUnlcokEmployee.h"
#include "platform/gui/label.h"
#include "platform/gui/stage.h"
#include "platform/gui/tweens.h"
#include "platform/gui/window.h"
#include "ui/WindowExtend.h"
#include "ui/WindowManager.h"

namespace MartLaterSteps {

// Opens, closes and queries windows for the supermarket scene and animates widgets towards a
// target. The windows that act on a scene object get it as a handle in the open argument.
// MoveAndScaleUI takes its widget type-erased and runs two tweens side by side.
void OpenMartSceneHud() { WindowManager::Open(WindowId::MART_SCENE); }

void OpenUnlockCharacterWindow(SlotUnlcokEmployee& slot) {
    WindowManager::Open(WindowId::MART_UNLOCK_CHARACTER, eng::Handle<SlotUnlcokEmployee>(&slot));
}

bool ConvertItemWindowOpenOrOpening() {
    return WindowManager::IsOpened(WindowId::MART_CONVERT_ITEM) || WindowManager::IsOpening(WindowId::MART_CONVERT_ITEM);
}

void OpenConvertItemWindow(ConvertTableControl& table) {
    WindowManager::Open(WindowId::MART_CONVERT_ITEM, eng::Handle<ConvertTableControl>(&table));
}

// No window, or one already disposed, is left alone.
void CloseConvertItemWindow() {
    if (WindowExtend* w = WindowManager::GetWindow(WindowId::MART_CONVERT_ITEM); w && !w->isDisposed()) w->Close();
}

bool TopWindowIsModal() {
    eng::gui::Stage* stage = eng::gui::Stage::active();
    eng::gui::Window* top = stage ? stage->topWindow() : nullptr;
    return top && top->modal;
}

// Accepts a raw Widget pointer or a Widget handle; with another type, or a dead widget, it returns
// without calling onComplete.
void MoveAndScaleUI(const std::any& uiObject, float duration, eng::Vec2 endXY, eng::Vec2 endScale,
                    const calleeVoid& onComplete) {
    eng::gui::Widget* w = nullptr;
    if (auto* p = std::any_cast<eng::gui::Widget*>(&uiObject)) w = *p;
    else if (auto* h = std::any_cast<eng::Handle<eng::gui::Widget>>(&uiObject)) w = h->get();
    if (!w) return;
    // Size at the current scale, taken before the scale tween starts.
    const eng::Vec2 size{w->width() * w->scale().x, w->height() * w->scale().y};
    const eng::Vec2 to = GameTool::MoveAndScaleUIEndPosition(endXY, w->pivot(), w->pivotAsAnchor(), size);
    // The callback hangs on the position tween alone, so it is not called a second time by the
    // scale tween, which has the same duration.
    eng::gui::tweenPosition(*w, to, duration).onComplete([onComplete] {
        if (onComplete) onComplete();
    });
    eng::gui::tweenScale(*w, endScale, duration);
}

}  // namespace MartLaterSteps
