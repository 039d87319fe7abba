#include "platform/ads/video_window.h"

#include <cmath>
#include <memory>
#include <string>

#include "platform/gui/gui.h"

namespace eng::ads {

// A full-screen black window with the stand-in video's countdown and a close button. Scripted input
// reaches the button as "VideoWindow/close".
bool presentVideoWindow(double countdownSeconds, std::function<void()> onClose) {
    gui::Stage* stage = gui::Stage::active();
    if (!stage) return false;
    gui::Panel& root = stage->root();
    auto* content = stage->create<gui::Panel>("content");
    content->setSize(root.width(), root.height());
    auto* bg = stage->create<gui::Graph>("bg");
    bg->setSize(root.width(), root.height());
    bg->drawRect(0, Color{0, 0, 0, 1}, Color{0, 0, 0, 1});
    content->addChild(bg);
    auto* label = stage->create<gui::Label>("countdown");
    label->setSize(root.width(), 80);
    label->setPosition(0, root.height() / 2 - 40);
    label->align = gui::HAlign::Center;
    label->style().size = 36;
    content->addChild(label);
    auto* close = stage->create<gui::Button>("close");
    close->setSize(120, 80);
    close->setPosition(root.width() - 150, 40);
    auto* title = stage->create<gui::Label>("title");
    title->setSize(120, 80);
    title->align = gui::HAlign::Center;
    title->verticalAlign = gui::VAlign::Middle;
    title->style().size = 30;
    title->setTouchable(false);
    close->addChild(title);
    close->setText("Close");
    content->addChild(close);

    auto* win = stage->create<gui::Window>("VideoWindow");
    win->setContentPane(content);
    win->modal = true;
    Handle<gui::Label> text(label);
    // Rounded up to whole seconds, so 4.2 starts at "Reward in 5 s".
    auto left = std::make_shared<int>(static_cast<int>(std::ceil(countdownSeconds)));
    auto show = [text, left] {
        if (gui::Label* l = text.get())
            l->setText(*left > 0 ? "Reward in " + std::to_string(*left) + " s" : "Reward earned: close to collect");
    };
    show();
    // A countdown of 0 still asks for one tick; it takes `left` to -1, which shows the same
    // "Reward earned" text as 0.
    stage->timers().add(1.0f, *left > 0 ? *left : 1, [show, left] {
        --*left;
        show();
    }, win);
    Handle<gui::Window> handle(win);
    auto done = std::make_shared<std::function<void()>>(std::move(onClose));
    gui::Stage* st = stage;
    close->onClick([handle, done, st](gui::PointerEvent&) {
        if (gui::Window* w = handle.get()) {
            // The timers are looked up by their owner, so they go before the window is disposed.
            st->timers().removeByOwner(w);
            w->dispose();
        }
        // The callback is emptied before it runs, so a second click, even one made from inside it,
        // finds nothing to call.
        if (!*done) return;
        auto f = std::move(*done);
        *done = nullptr;
        f();
    });
    stage->showWindow(win);
    win->makeFullScreen(root);
    return true;
}

}  // namespace eng::ads
