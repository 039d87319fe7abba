/*
 * Builds the consent card from GUI parts and passes the player's choice to the caller at most
 * once. presentConsentWindow lays out a text and two buttons on the active stage, puts them in a
 * modal window and returns straight away; the answer comes later from a button's click handler.
 * Both handlers share one callback holder and a handle to the window.
 */
#include "platform/consent/consent_window.h"

#include <memory>

#include "platform/gui/gui.h"

namespace eng::consent {

namespace {
constexpr float kWidth = 600, kHeight = 440;

gui::Button* makeButton(gui::Stage& stage, gui::Panel& parent, const char* name, const char* text, float x, Color fill) {
    auto* b = stage.create<gui::Button>(name);
    b->setSize(240, 80);
    // The button spans 330 to 410 of the card's 440, below the text box, which ends at 300.
    b->setPosition(x, kHeight - 110);
    auto* bg = stage.create<gui::Graph>("bg");
    bg->setSize(240, 80);
    bg->drawRoundRect(0, fill, fill, 16);
    bg->setTouchable(false);
    b->addChild(bg);
    auto* title = stage.create<gui::Label>("title");
    title->setSize(240, 80);
    title->align = gui::HAlign::Center;
    title->verticalAlign = gui::VAlign::Middle;
    title->style().size = 30;
    title->setTouchable(false);
    b->addChild(title);
    b->setText(text);
    parent.addChild(b);
    return b;
}
}  // namespace

// A modal card in the middle of the screen; "accept" and "decline" answer and close it. Scripted
// input reaches the buttons as "ConsentWindow/accept" and "ConsentWindow/decline".
bool presentConsentWindow(std::function<void(bool accepted)> onAnswer) {
    gui::Stage* stage = gui::Stage::active();
    // Nothing has been created yet, and onAnswer stays uncalled.
    if (!stage) return false;
    auto* content = stage->create<gui::Panel>("content");
    content->setSize(kWidth, kHeight);
    auto* bg = stage->create<gui::Graph>("bg");
    bg->setSize(kWidth, kHeight);
    bg->drawRoundRect(0, Color{0.12f, 0.14f, 0.2f, 1}, Color{0.12f, 0.14f, 0.2f, 1}, 24);
    content->addChild(bg);
    auto* text = stage->create<gui::Label>("text");
    text->setPosition(40, 40);
    text->setSize(kWidth - 80, kHeight - 180);
    text->style().size = 28;
    text->setText("We use your data to measure how the game is played and to show adverts. "
                  "Do you agree?");
    content->addChild(text);

    auto* win = stage->create<gui::Window>("ConsentWindow");
    win->setContentPane(content);
    win->modal = true;
    // Held by both click handlers, so the first press empties it for the other button too.
    auto answer = std::make_shared<std::function<void(bool)>>(std::move(onAnswer));
    Handle<gui::Window> handle(win);
    auto pick = [handle, answer](bool accepted) {
        return [handle, answer, accepted](gui::PointerEvent&) {
            if (gui::Window* w = handle.get()) w->dispose();
            if (!*answer) return;
            // Taken out and then cleared before the call, because a moved-from std::function has
            // no specified content and a second press must find it empty.
            auto f = std::move(*answer);
            *answer = nullptr;
            f(accepted);
        };
    };
    // Accept covers x 320 to 560 and decline 40 to 280, leaving 40 at each side and between them.
    makeButton(*stage, *content, "accept", "Accept", kWidth - 280, Color{0.2f, 0.6f, 0.3f, 1})->onClick(pick(true));
    makeButton(*stage, *content, "decline", "Decline", 40, Color{0.4f, 0.4f, 0.45f, 1})->onClick(pick(false));
    stage->showWindow(win);
    win->centerOn(stage->root());
    return true;
}

}  // namespace eng::consent
