/*
 * Holds the state of one node of the UI tree and derives rectangles, transforms and event calls
 * from it. Changes of position and size are stored first and then reported to the parent panel as
 * differences, while scale, alpha and sorting order are just stored. Transforms are worked out on
 * request by walking up the parents, unless a projected one has been set. Controllers change a
 * widget through applyGears, mostly by way of the same setters. Disposal raises a flag that
 * dispatch and the visibility checks read, because the object may still exist for a while.
 */
#include "platform/gui/widget.h"

#include <algorithm>

#include "platform/gui/controller.h"
#include "platform/gui/gear.h"
#include "platform/gui/group.h"
#include "platform/gui/panel.h"
#include "platform/gui/stage.h"

namespace eng::gui {

Widget::Widget() : relations_(this) {}
Widget::~Widget() = default;

// The topmost widget is left out of the path, so a widget without a parent gives an empty string.
std::string Widget::path() const {
    std::vector<const Widget*> chain;
    for (const Widget* w = this; w && w->parent_; w = w->parent_) chain.push_back(w);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!out.empty()) out += '/';
        out += (*it)->name_;
    }
    return out;
}

void Widget::setPosition(float x, float y) {
    // An unchanged position returns early, so the parent is not told of moves that did not happen.
    if (x == x_ && y == y_) return;
    float dx = x - x_, dy = y - y_;
    x_ = x;
    y_ = y;
    if (parent_) parent_->childChanged(this, dx, dy, 0, 0);
}

void Widget::setSize(float w, float h) {
    // Negative sizes become 0 before the comparison, so setting -5 on an empty widget counts as no
    // change.
    w = std::max(0.0f, w);
    h = std::max(0.0f, h);
    if (w == width_ && h == height_) return;
    float dw = w - width_, dh = h - height_;
    // With the pivot as anchor the top-left moves so that the pivot stays.
    float ox = 0, oy = 0;
    // x_ and y_ stay as they are here; only the corner moves. With pivot 0.5 and the width going
    // from 100 to 140, dw is 40 and the parent hears of a shift of -20.
    if (pivotAsAnchor_) {
        ox = -pivot_.x * dw;
        oy = -pivot_.y * dh;
    }
    width_ = w;
    height_ = h;
    // The widget adjusts itself first, so the parent is told once the new size is in effect.
    onSizeChanged();
    if (parent_) parent_->childChanged(this, ox, oy, dw, dh);
}

// Scaling happens around the pivot. With the left edge at 10, width 100, pivot 0.5 and scale 2,
// the pivot lies at 60 and the scaled rectangle runs from -40 to 160.
Rect Widget::bounds() const {
    Vec2 tl = pivotAsAnchor_ ? Vec2{x_ - pivot_.x * width_, y_ - pivot_.y * height_} : Vec2{x_, y_};
    float sw = width_ * scale_.x, sh = height_ * scale_.y;
    float px = tl.x + pivot_.x * width_, py = tl.y + pivot_.y * height_;
    return {px - pivot_.x * sw, py - pivot_.y * sh, sw, sh};
}

void Widget::setScale(float sx, float sy) { scale_ = {sx, sy}; }

void Widget::setPivot(float px, float py, bool asAnchor) {
    // Without an anchor, before or after, the position does not depend on the pivot and needs no
    // conversion.
    if (!asAnchor && !pivotAsAnchor_) {
        pivot_ = {px, py};
        return;
    }
    // Keep the top-left corner where it is.
    Vec2 tl = pivotAsAnchor_ ? Vec2{x_ - pivot_.x * width_, y_ - pivot_.y * height_} : Vec2{x_, y_};
    // The corner has to be computed before this line, from the old pivot and anchor mode.
    pivot_ = {px, py};
    pivotAsAnchor_ = asAnchor;
    // Written raw, without telling the parent, because the corner has not moved. A corner at 10
    // with width 100 and pivot 0.5 gives a position of 60.
    if (asAnchor) setPositionRaw(tl.x + px * width_, tl.y + py * height_);
    else setPositionRaw(tl.x, tl.y);
}

// Uses the unscaled size, and does nothing without a parent.
void Widget::center() {
    if (!parent_) return;
    Vec2 tl{(parent_->width() - width_) * 0.5f, (parent_->height() - height_) * 0.5f};
    if (pivotAsAnchor_) setPosition(tl.x + pivot_.x * width_, tl.y + pivot_.y * height_);
    else setPosition(tl.x, tl.y);
}

bool Widget::visibleInTree() const {
    for (const Widget* w = this; w; w = w->parent_) {
        if (!w->visible_ || w->disposed_) return false;
        if (Group* g = w->group(); g && !g->visible()) return false;
        // The topmost widget must be a root of the stage, so a detached subtree counts as hidden
        // even with all its flags set.
        if (!w->parent_) return stage_ && w->stage_->isRoot(w);
    }
    return false;
}

// Visibility plays no part here; a hidden widget can be on the stage.
bool Widget::onStage() const {
    const Widget* w = this;
    while (w->parent_) w = w->parent_;
    return stage_ && !disposed_ && stage_->isRoot(w);
}

void Widget::setAlpha(float a) { alpha_ = std::clamp(a, 0.0f, 1.0f); }

void Widget::setSortingOrder(int order) { sortingOrder_ = order; }

Group* Widget::group() const { return group_.get(); }
void Widget::setGroup(Group* g) { group_ = Handle<Group>(g); }

Affine Widget::localTransform() const {
    Vec2 tl = pivotAsAnchor_ ? Vec2{x_ - pivot_.x * width_, y_ - pivot_.y * height_} : Vec2{x_, y_};
    // Without scale and rotation the two pivot shifts cancel out, so a plain translation is
    // enough.
    if (scale_.x == 1 && scale_.y == 1 && rotation_ == 0) return Affine::translate(tl.x, tl.y);
    float px = pivot_.x * width_, py = pivot_.y * height_;
    // Read from right to left: move the pivot to the origin, scale, rotate, then move it to its
    // place in the parent.
    return Affine::translate(tl.x + px, tl.y + py) * Affine::rotate(rotation_) * Affine::scale(scale_.x, scale_.y) *
           Affine::translate(-px, -py);
}

Affine Widget::globalTransform() const {
    // A projected transform replaces the whole chain above, and children pick it up through the
    // recursion below.
    if (projected_) return *projected_;
    if (!parent_) return localTransform();
    Vec2 off = parent_->contentOffset();
    return parent_->globalTransform() * Affine::translate(off.x, off.y) * localTransform();
}

Vec2 Widget::localToGlobal(Vec2 local) const { return globalTransform().apply(local); }
Vec2 Widget::globalToLocal(Vec2 global) const { return globalTransform().inverse().apply(global); }

// Ids start at 1 and are not reused after off(), so an old id cannot remove a newer listener.
int Widget::on(PointerEventType type, PointerListener listener) {
    listeners_.push_back({nextListener_, type, std::move(listener)});
    return nextListener_++;
}

void Widget::off(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void Widget::clearListeners(PointerEventType type) {
    std::erase_if(listeners_, [type](const Listener& l) { return l.type == type; });
}

bool Widget::hasListeners(PointerEventType type) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [type](const Listener& l) { return l.type == type; });
}

// Works on a copy of the matching listeners: one added during the call waits for the next event,
// and one removed during it still runs. The stopped flag is not read here, so the widget's other
// listeners still hear a stopped event.
void Widget::dispatch(PointerEvent& e) {
    if (disposed_) return;
    e.current = this;
    // A listener may add or remove listeners, or dispose this widget.
    std::vector<PointerListener> fns;
    for (const Listener& l : listeners_)
        if (l.type == e.type) fns.push_back(l.fn);
    Handle<Widget> self(this);
    for (auto& fn : fns) {
        // The handle is tested first, since disposed_ may not be read once the widget is freed.
        if (!self || disposed_) return;
        if (fn) fn(e);
    }
}

void Widget::dispose() {
    if (disposed_) return;
    // Set before detaching, so a nested call to dispose() returns at once.
    disposed_ = true;
    removeFromParent();
    listeners_.clear();
    group_.reset();
    if (stage_) stage_->widgetDisposed(this);
}

void Widget::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

// The right and bottom edges are outside, so two touching widgets do not both claim the shared
// edge, and one of zero size is not hit.
bool Widget::hitSelf(Vec2 local) const {
    return local.x >= 0 && local.y >= 0 && local.x < width_ && local.y < height_;
}

void Widget::addGear(std::unique_ptr<Gear> gear) { gears_.push_back(std::move(gear)); }

void Widget::applyGears(const Controller& c) {
    const std::string page = c.selectedPage();
    for (auto& g : gears_) {
        if (g->controller != c.name()) continue;
        if (g->type == GearType::Display) {
            // The widget shows only on the listed pages; an empty list hides it on every page.
            visible_ = std::find(g->pages.begin(), g->pages.end(), page) != g->pages.end();
            continue;
        }
        auto it = g->values.find(page);
        // The page's own value comes first, then the fallback; with neither, the property keeps
        // its current value.
        const nlohmann::ordered_json* v = it != g->values.end() ? &it->second : (g->fallback ? &*g->fallback : nullptr);
        if (!v) continue;
        try {
            switch (g->type) {
                case GearType::XY: setPosition((*v)[0].get<float>(), (*v)[1].get<float>()); break;
                case GearType::Size: setSize((*v)[0].get<float>(), (*v)[1].get<float>()); break;
                case GearType::Alpha: setAlpha(v->get<float>()); break;
                case GearType::Color: {
                    Color col;
                    if (parseColor(v->get<std::string>(), col)) setColor(col);
                    break;
                }
                case GearType::Text: setText(v->get<std::string>()); break;
                case GearType::Icon: setIcon(v->get<std::string>()); break;
                case GearType::Display: break;
            }
        } catch (const std::exception&) {
            // Checked when the package was read; a value of the wrong shape is skipped.
        }
    }
}

}  // namespace eng::gui
