/*
 * Places a list's children and scrolls them by shifting the panel's content offset. ScrollPane
 * keeps a position and a velocity, reads the content and view sizes from its owner, and writes the
 * negated position back; in a virtual list a refresh follows each write so the children match it.
 * A plain list has one child per item and measures its content while placing them. A virtual list
 * works out its content size from one measured item and renders a moving window of children. Both
 * share a pool of detached widgets, which belong to no parent and so are disposed by the list
 * itself.
 */
#include "platform/gui/list_view.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/package.h"
#include "platform/gui/stage.h"
#include "platform/log/log.h"

namespace eng::gui {

// --- ScrollPane

float ScrollPane::contentWidth() const { return owner_->contentSize().x; }
float ScrollPane::contentHeight() const { return owner_->contentSize().y; }
float ScrollPane::viewWidth() const { return owner_->width(); }
float ScrollPane::viewHeight() const { return owner_->height(); }

// Content narrower than the view makes the upper bound 0, so the range stays valid for std::clamp
// and the list rests at its start.
void ScrollPane::setPosX(float x) {
    pos_.x = std::clamp(x, 0.0f, std::max(0.0f, contentWidth() - viewWidth()));
    apply();
}

// Content 500 high in a view of 200 allows 0 to 300. velocity_ is left alone, so a glide in
// progress goes on from the new position.
void ScrollPane::setPosY(float y) {
    pos_.y = std::clamp(y, 0.0f, std::max(0.0f, contentHeight() - viewHeight()));
    apply();
}

void ScrollPane::apply() {
    owner_->setContentOffset({-pos_.x, -pos_.y});
    // The window must be rebuilt before the listener runs, or it would see children of the old
    // position.
    if (owner_->isVirtual()) owner_->refresh();
    if (onScroll) onScroll();
}

// Zeroing the velocity makes a press stop a gliding list. With touchEffect off no drag begins, and
// dragMove then returns at once.
void ScrollPane::dragBegin(Vec2 g) {
    if (!touchEffect) return;
    dragging_ = true;
    moved_ = false;
    last_ = g;
    velocity_ = {};
}

void ScrollPane::dragMove(Vec2 g) {
    if (!dragging_) return;
    // Measured from the previous move, not from the press, so once the position has hit its limit
    // a reversal of the pointer moves the content at once.
    Vec2 d = g - last_;
    last_ = g;
    bool vertical = owner_->layout == ListLayout::SingleColumn || owner_->layout == ListLayout::FlowHorizontal;
    float maxY = std::max(0.0f, contentHeight() - viewHeight()), maxX = std::max(0.0f, contentWidth() - viewWidth());
    // With maxY 300 and bounce-back on, a drag may reach -60 to 360. setPosY would cut that to 0
    // to 300, which is why the position is written directly here; update() brings it back after
    // the release.
    float slack = bouncebackEffect ? 60.0f : 0.0f;
    if (vertical) {
        pos_.y = std::clamp(pos_.y - d.y, -slack, maxY + slack);
        // Turns a step into a speed per second, taking 60 moves a second: a step of 5 units up
        // gives 300.
        velocity_ = {0, -d.y * 60};
    } else {
        pos_.x = std::clamp(pos_.x - d.x, -slack, maxX + slack);
        velocity_ = {-d.x * 60, 0};
    }
    moved_ = true;
    owner_->setContentOffset({-pos_.x, -pos_.y});
    if (owner_->isVirtual()) owner_->refresh();
    if (onScroll) onScroll();
}

// The velocity of the last move stays, and update() glides on with it. Springing back from past an
// end does not use the velocity, so it works with inertia disabled too.
void ScrollPane::dragEnd() {
    dragging_ = false;
    if (inertiaDisabled) velocity_ = {};
}

void ScrollPane::update(float dt) {
    if (dragging_ || dt <= 0) return;
    float maxY = std::max(0.0f, contentHeight() - viewHeight()), maxX = std::max(0.0f, contentWidth() - viewWidth());
    Vec2 before = pos_;
    pos_ += velocity_ * dt;
    // The power of dt makes the decay independent of the frame rate: 5% of the speed is left after
    // one second, however many steps it took.
    velocity_ *= std::pow(0.05f, dt);
    if (velocity_.length() < 5) velocity_ = {};
    // Spring back inside the content.
    auto back = [&](float& v, float max) {
        // Covers ten times the overshoot per second, but at least one unit a call so that it ends.
        // At -60 with dt 0.016 the step is 9.6, giving -50.4; the min with 0 prevents running past
        // the edge.
        if (v < 0) v = std::min(0.0f, v + std::max(1.0f, -v * 10 * dt));
        if (v > max) v = std::max(max, v - std::max(1.0f, (v - max) * 10 * dt));
    };
    back(pos_.y, maxY);
    back(pos_.x, maxX);
    // A list at rest leaves here, so it neither refreshes nor calls onScroll every frame.
    if (pos_ == before) return;
    owner_->setContentOffset({-pos_.x, -pos_.y});
    if (owner_->isVirtual()) owner_->refresh();
    if (onScroll) onScroll();
}

// --- ListView

ListView::ListView() {
    kind_ = WidgetKind::List;
    setClipping(true);
}

ListView::~ListView() = default;

int ListView::numItems() const { return virtual_ ? numItems_ : numChildren(); }

// Hands out a detached widget, pooled if one has exactly this url, else newly built; null without
// a stage or when building fails. The caller must add it as a child or return it to pool_, which
// is how the list keeps track of it.
Widget* ListView::makeItem(std::string_view url) {
    std::string u = url.empty() ? defaultItem : std::string(url);
    // Reuse a pooled item of that url.
    for (auto it = pool_.begin(); it != pool_.end(); ++it) {
        Widget* w = it->get();
        if (!w) continue;
        if (w->resourceUrl() == u) {
            pool_.erase(it);
            w->setVisible(true);
            return w;
        }
    }
    // Nothing matched, so handles of widgets that died elsewhere are cleared out before a new one
    // is made.
    std::erase_if(pool_, [](const Handle<Widget>& h) { return !h.alive(); });
    if (!stage()) return nullptr;
    Widget* w = Packages::createFromUrl(*stage(), u);
    if (!w) Log::error("gui: list \"" + name() + "\" can't make its item \"" + u + "\"");
    return w;
}

Widget* ListView::addItemFromPool(std::string_view url) {
    Widget* w = makeItem(url);
    if (!w) return nullptr;
    addChild(w);
    layoutItems();
    return w;
}

void ListView::removeChildrenToPool() {
    // Walks a copy because removeChild changes the child list.
    auto copy = children();
    for (Widget* c : copy) {
        removeChild(c);
        pool_.emplace_back(c);
    }
    layoutItems();
}

void ListView::setNumItems(int n) {
    n = std::max(0, n);
    if (virtual_) {
        numItems_ = n;
        firstShown_ = -1;
        // The virtual layout derives every position from itemSize_, so one item is built to
        // measure it. This happens once; the probe goes to the pool, where refreshVirtual can pick
        // it up.
        if (n > 0 && itemSize_.x <= 0) {
            if (Widget* probe = makeItem({})) {
                itemSize_ = probe->size();
                pool_.emplace_back(probe);
            }
        }
        refreshVirtual();
        return;
    }
    while (numChildren() > n) {
        Widget* last = childAt(numChildren() - 1);
        removeChild(last);
        pool_.emplace_back(last);
    }
    while (numChildren() < n) {
        Widget* w = makeItem({});
        // A failed build never raises the count, so the loop would not end without this.
        if (!w) break;
        addChild(w);
    }
    if (itemRenderer)
        for (int i = 0; i < numChildren(); ++i) itemRenderer(i, childAt(i));
    // Comes after the renderers, since they may change the size of items.
    layoutItems();
}

// There is no way back to a plain list. The children are pooled while virtual_ is still false, so
// layoutItems still runs and empties contentSize_. numItems_ has not counted them, so setNumItems
// must follow.
void ListView::setVirtual() {
    if (virtual_) return;
    removeChildrenToPool();
    virtual_ = true;
}

int ListView::childIndexToItemIndex(int childIndex) const {
    if (!virtual_) return childIndex;
    return firstShown_ < 0 ? -1 : firstShown_ + childIndex;
}

// With firstShown_ 12 and five children, item 16 is child 4 and item 17 gives -1.
int ListView::itemIndexToChildIndex(int itemIndex) const {
    if (!virtual_) return itemIndex;
    int c = itemIndex - firstShown_;
    return firstShown_ < 0 || c < 0 || c >= numChildren() ? -1 : c;
}

// Hidden children take neither space nor a gap, and the extents leave out the trailing gap: three
// items 50 high with lineGap 10 sit at 0, 60 and 120, and maxH is 170.
void ListView::layoutItems() {
    if (virtual_) return;
    float x = 0, y = 0, lineH = 0, lineW = 0, maxW = 0, maxH = 0;
    int inLine = 0;
    for (Widget* c : children()) {
        if (!c->visible()) continue;
        switch (layout) {
            case ListLayout::SingleColumn:
                // An anchored child is positioned by its pivot, so the pivot's share is added:
                // height 50 and pivot 0.5 at y 60 gives 85, which puts the top edge at 60.
                c->setPosition(c->pivotAsAnchor() ? c->pivot().x * c->width() : 0, y + (c->pivotAsAnchor() ? c->pivot().y * c->height() : 0));
                y += c->height() + lineGap;
                maxW = std::max(maxW, c->width());
                maxH = y - lineGap;
                break;
            case ListLayout::SingleRow:
                c->setPosition(x, 0);
                x += c->width() + columnGap;
                maxH = std::max(maxH, c->height());
                maxW = x - columnGap;
                break;
            case ListLayout::FlowHorizontal: {
                // Without a fixed count the width decides: at width 320, items of 100 with gap 10
                // fit three times, and the fourth would end at 430. The inLine test keeps an item
                // wider than the list from leaving an empty row before it.
                bool wrap = columnCount > 0 ? inLine >= columnCount : (inLine > 0 && x + c->width() > width());
                if (wrap) {
                    x = 0;
                    y += lineH + lineGap;
                    lineH = 0;
                    inLine = 0;
                }
                c->setPosition(x, y);
                x += c->width() + columnGap;
                lineH = std::max(lineH, c->height());
                maxW = std::max(maxW, x - columnGap);
                maxH = y + lineH;
                ++inLine;
                break;
            }
            case ListLayout::FlowVertical: {
                bool wrap = lineCount > 0 ? inLine >= lineCount : (inLine > 0 && y + c->height() > height());
                if (wrap) {
                    y = 0;
                    x += lineW + columnGap;
                    lineW = 0;
                    inLine = 0;
                }
                c->setPosition(x, y);
                y += c->height() + lineGap;
                lineW = std::max(lineW, c->width());
                maxH = std::max(maxH, y - lineGap);
                maxW = x + lineW;
                ++inLine;
                break;
            }
        }
    }
    contentSize_ = {maxW, maxH};
}

// Runs on every scroll step and renders each child again. A child may have shown another item
// before, so itemRenderer has to set everything that differs between items.
void ListView::refreshVirtual() {
    if (!virtual_) return;
    bool vertical = layout != ListLayout::SingleRow && layout != ListLayout::FlowVertical;
    float step = vertical ? itemSize_.y + lineGap : itemSize_.x + columnGap;
    int perLine = 1;
    // The extra gap makes up for the one the last item lacks: (320 + 10) / (100 + 10) is 3.
    // perLine is at least 1, which the divisions below depend on.
    if (layout == ListLayout::FlowHorizontal)
        perLine = columnCount > 0 ? columnCount : std::max(1, static_cast<int>((width() + columnGap) / std::max(1.0f, itemSize_.x + columnGap)));
    if (layout == ListLayout::FlowVertical)
        perLine = lineCount > 0 ? lineCount : std::max(1, static_cast<int>((height() + lineGap) / std::max(1.0f, itemSize_.y + lineGap)));
    // Rounds up: 10 items at 3 per line need 4 lines.
    int lines = (numItems_ + perLine - 1) / perLine;
    if (vertical) contentSize_ = {layout == ListLayout::FlowHorizontal ? perLine * (itemSize_.x + columnGap) - columnGap : itemSize_.x,
                                  lines > 0 ? lines * step - lineGap : 0};
    else contentSize_ = {lines > 0 ? lines * step - columnGap : 0,
                         layout == ListLayout::FlowVertical ? perLine * (itemSize_.y + lineGap) - lineGap : itemSize_.y};
    float pos = vertical ? scroll_.posY() : scroll_.posX();
    float view = vertical ? height() : width();
    // A bounce past the start makes pos negative, hence the lower bound of 0. With pos 130, view
    // 200 and step 60, firstLine is 2 and lastLine is 6.
    int firstLine = step > 0 ? std::max(0, static_cast<int>(std::floor(pos / step))) : 0;
    int lastLine = step > 0 ? static_cast<int>(std::ceil((pos + view) / step)) : lines;
    int first = std::min(numItems_, firstLine * perLine);
    int last = std::min(numItems_, (lastLine + 1) * perLine);
    int count = std::max(0, last - first);
    // Reuse the children for the items now in view.
    while (numChildren() > count) {
        Widget* c = childAt(numChildren() - 1);
        removeChild(c);
        pool_.emplace_back(c);
    }
    while (numChildren() < count) {
        Widget* w = makeItem({});
        if (!w) break;
        addChild(w);
    }
    // Set before the renderers run, so childIndexToItemIndex is already right inside them.
    firstShown_ = first;
    for (int i = 0; i < numChildren(); ++i) {
        int item = first + i;
        int line = item / perLine, col = item % perLine;
        Widget* c = childAt(i);
        if (vertical) c->setPosition(col * (itemSize_.x + columnGap), line * step);
        else c->setPosition(line * step, col * (itemSize_.y + lineGap));
        if (itemRenderer) itemRenderer(item, c);
    }
}

void ListView::refresh() {
    if (virtual_) refreshVirtual();
    else layoutItems();
}

// Lays out first, as the extent is read from the result. Only the size along the scroll axis
// changes.
void ListView::resizeToFit(int itemCount, float minSize) {
    refresh();
    bool vertical = layout != ListLayout::SingleRow && layout != ListLayout::FlowVertical;
    float extent = 0;
    if (virtual_) {
        int n = std::min(itemCount, numItems_);
        float step = vertical ? itemSize_.y + lineGap : itemSize_.x + columnGap;
        extent = n > 0 ? n * step - (vertical ? lineGap : columnGap) : 0;
    } else {
        int n = 0;
        for (Widget* c : children()) {
            if (!c->visible()) continue;
            // Counts visible children only, as hidden ones were skipped above.
            if (n++ >= itemCount) break;
            extent = std::max(extent, vertical ? c->y() + c->height() : c->x() + c->width());
        }
    }
    extent = std::max(extent, minSize);
    if (vertical) setSize(width(), extent);
    else setSize(extent, height());
}

// Scrolls by the least distance: an item at 300, 50 high, in a view of 200 at position 0 moves the
// position to 150. An item already in view keeps the position, though onScroll is still called.
void ListView::scrollToView(int itemIndex) {
    if (itemIndex < 0 || itemIndex >= numItems()) return;
    bool vertical = layout != ListLayout::SingleRow && layout != ListLayout::FlowVertical;
    float at = 0, size = 0;
    if (virtual_) {
        at = itemIndex * (vertical ? itemSize_.y + lineGap : itemSize_.x + columnGap);
        size = vertical ? itemSize_.y : itemSize_.x;
    } else {
        Widget* c = childAt(itemIndex);
        at = vertical ? c->y() : c->x();
        size = vertical ? c->height() : c->width();
    }
    float view = vertical ? height() : width();
    float pos = vertical ? scroll_.posY() : scroll_.posX();
    if (at < pos) pos = at;
    else if (at + size > pos + view) pos = at + size - view;
    if (vertical) scroll_.setPosY(pos);
    else scroll_.setPosX(pos);
}

// Another size means another number of children in view. A plain list keeps its placement until
// refresh() or a change of items.
void ListView::onSizeChanged() {
    Panel::onSizeChanged();
    if (virtual_) refreshVirtual();
}

void ListView::onUpdate(float dt) { scroll_.update(dt); }

void ListView::dispose() {
    // Pooled widgets are no longer children, so they need disposing here.
    for (auto& h : pool_)
        if (Widget* w = h.get()) w->dispose();
    pool_.clear();
    Panel::dispose();
}

}  // namespace eng::gui
