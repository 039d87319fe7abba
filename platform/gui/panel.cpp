/*
 * Keeps an ordered list of child widgets and passes size, position and controller changes on to
 * them. A child's place is held twice, in this list and in its own parent pointer, and adding and
 * removing update the two together. When the panel or a child changes size or place, the affected
 * children adjust through their relations, while a controller change reaches every child's gears.
 * Loops that call into children run over a copy of the list, since those calls may alter it.
 */
#include "platform/gui/panel.h"

#include <algorithm>

#include "platform/gui/draw_context.h"
#include "platform/gui/stage.h"
#include "platform/log/log.h"

namespace eng::gui {

Panel::Panel() {
    kind_ = WidgetKind::Panel;
    asPanel_ = this;
}
Panel::~Panel() = default;

Widget* Panel::childAt(int index) const {
    return index >= 0 && index < numChildren() ? children_[index] : nullptr;
}

void Panel::addChild(Widget* child) { addChildAt(child, numChildren()); }

void Panel::addChildAt(Widget* child, int index) {
    // Null, the panel itself and disposed widgets are ignored without a log line.
    if (!child || child == this || child->disposed()) return;
    if (child->stage() != stage()) {
        Log::error("gui: \"" + child->name() + "\" belongs to another stage and can't be added to \"" + name() + "\"");
        return;
    }
    // Walks up from this panel; finding the child among the ancestors means the link would close a
    // loop in the tree.
    for (Widget* p = this; p; p = p->parent())
        if (p == child) {
            Log::error("gui: \"" + child->name() + "\" can't become a child of its own descendant");
            return;
        }
    if (child->parent_ == this) {
        setChildIndex(child, index);
        return;
    }
    if (child->parent_) child->parent_->removeChild(child);
    // Clamped only after the child has left its old parent, so a negative index means first and an
    // oversized one means last.
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;
}

void Panel::removeChild(Widget* child, bool dispose) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    child->parent_ = nullptr;
    if (dispose) child->dispose();
}

void Panel::removeChildren(bool dispose) {
    auto copy = children_;
    for (Widget* c : copy) removeChild(c, dispose);
}

int Panel::childIndex(const Widget* child) const {
    auto it = std::find(children_.begin(), children_.end(), child);
    return it == children_.end() ? -1 : static_cast<int>(it - children_.begin());
}

// The index counts positions after the child is taken out: with A, B, C, moving A to 1 gives B, A,
// C. A widget that isn't a child here is ignored.
void Panel::setChildIndex(Widget* child, int index) {
    int cur = childIndex(child);
    if (cur < 0) return;
    children_.erase(children_.begin() + cur);
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, child);
}

void Panel::sortChildren(const std::function<bool(const Widget*, const Widget*)>& less) {
    std::stable_sort(children_.begin(), children_.end(), less);
}

Widget* Panel::child(std::string_view name) const {
    for (Widget* c : children_)
        if (c->name() == name) return c;
    return nullptr;
}

// Takes one name per round and looks it up in the panel found before. "a/b" finds a, then b inside
// it; an empty path gives none. A widget that isn't a panel may end the path, but a further name
// after it gives none.
Widget* Panel::childByPath(std::string_view path) const {
    const Panel* p = this;
    Widget* found = nullptr;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (!p) return nullptr;
        found = p->child(seg);
        if (!found) return nullptr;
        p = dynamic_cast<const Panel*>(found);
    }
    return found;
}

void Panel::logKindMismatch(std::string_view name) const {
    Log::error("gui: child \"" + std::string(name) + "\" of \"" + this->name() + "\" is not of the kind asked for");
}

Controller* Panel::controller(std::string_view name) const {
    for (auto& c : controllers_)
        if (c->name() == name) return c.get();
    return nullptr;
}

Controller* Panel::controllerAt(int index) const {
    return index >= 0 && index < static_cast<int>(controllers_.size()) ? controllers_[index].get() : nullptr;
}

// Names aren't checked for duplicates, and lookup returns the first match. The reference survives
// later additions because the vector holds pointers, not the controllers themselves.
Controller& Panel::addController(std::string name, std::vector<std::string> pages) {
    controllers_.push_back(std::make_unique<Controller>(this, std::move(name), std::move(pages)));
    return *controllers_.back();
}

Transition* Panel::transition(std::string_view name) const {
    for (auto& t : transitions_)
        if (t->name() == name) return t.get();
    return nullptr;
}

Transition& Panel::addTransition(std::string name) {
    transitions_.push_back(std::make_unique<Transition>(this, std::move(name)));
    return *transitions_.back();
}

// A second call does nothing. Transitions stop first, while the children are still there.
void Panel::dispose() {
    if (disposed()) return;
    for (auto& t : transitions_) t->stop(false, false);
    auto copy = children_;
    for (Widget* c : copy) c->dispose();
    children_.clear();
    Widget::dispose();
}

void Panel::onSizeChanged() {
    Vec2 now = size();
    float dw = now.x - lastSize_.x, dh = now.y - lastSize_.y;
    // Stored before the children are told, so a nested call measures from the new size and doesn't
    // apply the same change twice.
    lastSize_ = now;
    if (dw == 0 && dh == 0) return;
    auto copy = children_;
    // Passes no movement, only growth: children are placed relative to this panel, so moving it
    // doesn't shift them within it.
    for (Widget* c : copy)
        if (!c->relations().empty()) c->relations().onTargetChanged(this, 0, 0, dw, dh);
}

void Panel::childChanged(Widget* child, float dx, float dy, float dw, float dh) {
    if (children_.size() < 2) return;
    auto copy = children_;
    for (Widget* c : copy)
        if (c != child && !c->relations().empty()) c->relations().onTargetChanged(child, dx, dy, dw, dh);
}

void Panel::controllerChanged(const Controller& c) {
    auto copy = children_;
    for (Widget* w : copy) w->applyGears(c);
}

// Goes by index and rereads the size, so a transition added during an update doesn't break the
// loop.
void Panel::updateTransitions(float dt, float unscaledDt) {
    for (std::size_t i = 0; i < transitions_.size(); ++i) transitions_[i]->update(dt, unscaledDt);
}

std::vector<Widget*> Panel::drawOrder() const {
    std::vector<Widget*> out = children_;
    // With every sorting order at zero, insertion order is already the answer and the sort is
    // skipped.
    bool sorted = std::all_of(out.begin(), out.end(), [](const Widget* w) { return w->sortingOrder() == 0; });
    if (!sorted)
        std::stable_sort(out.begin(), out.end(),
                         [](const Widget* a, const Widget* b) { return a->sortingOrder() < b->sortingOrder(); });
    return out;
}

void Panel::draw(DrawContext& dc) const {}

}  // namespace eng::gui
