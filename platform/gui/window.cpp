/*
 * Moves a window between off the root, loading and shown. show() only asks the stage; startShow()
 * does the attaching, and afterAdded() then chooses between waiting for sources, first-time setup
 * and a plain show animation. The flags inited_ and loading_ carry that choice across repeated
 * shows and late source callbacks, so a callback checks them again before acting.
 */
#include "platform/gui/window.h"

#include "platform/gui/stage.h"

namespace eng::gui {

Window::Window() { kind_ = WidgetKind::Window; }
Window::~Window() = default;

void Window::setContentPane(Widget* content) {
    if (Widget* old = content_.get(); old && old != content) removeChild(old);
    content_ = Handle<Widget>(content);
    // Cleared first so that a pane without a "frame" panel, or no pane at all, leaves no frame
    // from the old content.
    frame_.reset();
    if (!content) return;
    addChildAt(content, 0);
    // Only a window with no size yet takes the content's size; one sized earlier keeps its own.
    if (width() == 0 && height() == 0) setSize(content->size());
    if (auto* p = dynamic_cast<Panel*>(content))
        if (auto* f = dynamic_cast<Panel*>(p->child("frame"))) frame_ = Handle<Panel>(f);
}

void Window::addUiSource(std::unique_ptr<UiSource> source) {
    if (source) sources_.push_back(std::move(source));
}

bool Window::isShowing() const { return stage() && parent() == &stage()->root() && !disposed(); }

bool Window::isTop() const { return stage() && stage()->topWindow() == this; }

void Window::show() {
    if (stage()) stage()->showWindow(this);
}

void Window::startShow() {
    Stage* s = stage();
    if (!s || disposed()) return;
    Panel& root = s->root();
    if (parent() == &root) {
        s->bringToFront(this);
        return;
    }
    root.addChild(this);
    afterAdded();
}

void Window::afterAdded() {
    if (inited_) {
        doShowAnimation();
        return;
    }
    if (loading_) return;
    std::vector<UiSource*> pending;
    for (auto& src : sources_)
        if (!src->loaded()) pending.push_back(src.get());
    // Being off the root when loading ends skips the setup but clears loading_, so the next show
    // finds nothing pending and runs it then.
    auto finish = [this] {
        loading_ = false;
        if (inited_ || disposed() || !isShowing()) return;
        inited_ = true;
        onInit();
        if (!disposed() && isShowing()) doShowAnimation();
    };
    if (pending.empty()) {
        finish();
        return;
    }
    loading_ = true;
    // A callback can outlive the window, so it holds a handle and looks it up before touching any
    // member.
    Handle<Window> self(this);
    for (UiSource* src : pending) {
        src->load([self, finish] {
            Window* w = self.get();
            if (!w || w->disposed() || !w->loading_) return;
            for (auto& s : w->sources_)
                if (!s->loaded()) return;
            finish();
        });
        // load() may call back at once, and onInit() may then dispose the window; the loop stops
        // before touching it again.
        if (!self || !loading_) return;
    }
}

void Window::hide() {
    if (isShowing()) doHideAnimation();
}

void Window::hideImmediately() {
    if (!isShowing()) return;
    stage()->root().removeChild(this);
    removedFromRoot();
}

void Window::removedFromRoot() { onHide(); }

void Window::centerOn(Panel& root, bool keep) {
    setPosition((root.width() - width()) * 0.5f, (root.height() - height()) * 0.5f);
    if (keep) {
        relations().add(&root, RelationType::CenterCenter);
        relations().add(&root, RelationType::MiddleMiddle);
    }
}

void Window::makeFullScreen(Panel& root, bool keep) {
    setPosition(0, 0);
    setSize(root.size());
    if (keep) relations().add(&root, RelationType::Size);
}

void Window::dispose() {
    if (disposed()) return;
    for (auto& s : sources_) s->cancel();
    loading_ = false;
    if (isShowing()) stage()->root().removeChild(this);
    Panel::dispose();
}

}  // namespace eng::gui
