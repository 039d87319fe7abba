/*
 * Keeps the widgets of a GUI alive and drives them through a frame: timers fire, the widget trees
 * update, world panels are projected onto the screen, then disposed widgets are freed. Disposal
 * only marks a widget, so raw pointers taken during an update stay allocated until that last step,
 * while handles cover callbacks that may dispose or move things. Pointer input enters in screen
 * pixels, is converted to root units and hit-tested in reverse draw order; a press records the
 * chain of widgets from the target up, and later moves, releases and clicks travel along it.
 * Drawing walks the same trees with the same transforms, so what is seen and what is hit agree.
 */
#include "platform/gui/stage.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>
#include <unordered_map>

#include "platform/camera/camera.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/gui/button.h"
#include "platform/gui/draw_context.h"
#include "platform/gui/group.h"
#include "platform/gui/gui_system.h"
#include "platform/gui/label.h"
#include "platform/gui/list_view.h"
#include "platform/gui/package.h"
#include "platform/gui/window.h"
#include "platform/gui/world_panel.h"
#include "platform/log/log.h"

namespace eng::gui {

namespace {
// Not owned. The constructor of a stage without a world sets it, and that stage's destructor
// clears it.
Stage* gLastStandalone = nullptr;
}

// --- Timers

Timers::Id Timers::add(float interval, int repeat, std::function<void()> fn, const void* owner) {
    // Ids start at 1, so 0 tells the caller that no timer was made.
    if (!fn) return 0;
    // NaN, infinite and negative intervals become 0, which fires on each update. A negative repeat
    // likewise becomes 0, meaning forever.
    interval = std::isfinite(interval) ? std::max(0.0f, interval) : 0.0f;
    timers_.push_back({next_, interval, interval, std::max(0, repeat), std::move(fn), owner});
    return next_++;
}

// Only marks the timer. update() erases marked timers at its end, so a callback can remove itself
// or another timer without shifting the vector during the loop.
void Timers::remove(Id id) {
    for (Timer& t : timers_)
        if (t.id == id) t.dead = true;
}

void Timers::removeByOwner(const void* owner) {
    // Null is the default owner, so matching it would remove all timers that were added without
    // one.
    if (!owner) return;
    for (Timer& t : timers_)
        if (t.owner == owner) t.dead = true;
}

bool Timers::exists(Id id) const {
    return std::any_of(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id && !t.dead; });
}

void Timers::update(float dt) {
    // Timers added by callbacks wait for the next update; each fires at most once per update.
    std::size_t n = timers_.size();
    // Ids rather than pointers or indexes, because a callback may add timers and make the vector
    // reallocate.
    std::vector<Id> due;
    for (std::size_t i = 0; i < n; ++i) {
        Timer& t = timers_[i];
        if (t.dead) continue;
        t.left -= dt;
        if (t.left <= 0) due.push_back(t.id);
    }
    for (Id id : due) {
        auto it = std::find_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
        // A callback that ran earlier in this loop may have removed this timer.
        if (it == timers_.end() || it->dead) continue;
        // Run from a copy: if the callback adds a timer, the vector may move the stored function
        // while it is executing.
        std::function<void()> fn = it->fn;
        // The timer's state is settled before the call, since the iterator may be invalid after
        // it. A repeat of 3 counts 3, 2, 1 and the timer dies on the third run; 0 is left alone
        // and never runs out.
        if (it->repeat == 1) it->dead = true;
        else {
            if (it->repeat > 1) --it->repeat;
            // Restarts from the full interval and drops any overshoot. With interval 1 and dt 0.4,
            // left goes 0.6, 0.2, -0.2, so the timer fires at 1.2 and then waits 1 again.
            it->left = it->interval;
        }
        try {
            fn();
        } catch (const std::exception& e) {
            Log::error(std::string("gui: a timer failed and is removed: ") + e.what());
            remove(id);
        }
    }
    std::erase_if(timers_, [](const Timer& t) { return t.dead; });
}

// --- Stage

Stage::Stage(World* world) : world_(world) {
    root_ = create<Panel>("GRoot");
    root_->setSize(kDesignWidth, kDesignHeight);
    if (!world_) gLastStandalone = this;
}

Stage::~Stage() {
    if (gLastStandalone == this) gLastStandalone = nullptr;
    // Makes collect() return at once while the widgets are being destroyed.
    collecting_ = true;
    // Cleared here rather than left to member destruction, which runs in reverse order of
    // declaration and would destroy hover_, focus_ and timers_ before the widgets.
    widgets_.clear();
}

Stage* Stage::active() {
    // An active world takes precedence over a standalone stage.
    if (World* w = World::active()) return &stageOf(*w);
    return gLastStandalone;
}

// Takes ownership and returns a raw pointer that stays valid until collect() frees the widget
// after its disposal, or the stage goes. Growth of widgets_ moves the owning pointers, not the
// widgets.
Widget* Stage::adopt(std::unique_ptr<Widget> widget) {
    if (!widget) return nullptr;
    widget->stage_ = this;
    widgets_.push_back(std::move(widget));
    return widgets_.back().get();
}

bool Stage::isRoot(const Widget* w) const {
    if (w == root_) return true;
    for (auto& h : worldPanels_)
        if (h.get() == w) return true;
    return false;
}

void Stage::widgetDisposed(Widget* w) {
    // With the hover cleared, the next updateHover() starts from no old chain and sends this
    // widget no RollOut.
    if (hover_.get() == w) hover_.reset();
}

void Stage::setScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    // A new stage already holds 720x1280 with scale 1 and a root of that size, so setting exactly
    // that size first changes nothing.
    if (screen_.x == width && screen_.y == height) return;
    screen_ = {static_cast<float>(width), static_cast<float>(height)};
    // The tighter side decides and the other side of the root grows. 1080x2400 gives min(1.5,
    // 1.875) = 1.5 and a root of 720x1600.
    scale_ = std::min(screen_.x / kDesignWidth, screen_.y / kDesignHeight);
    if (!(scale_ > 0)) scale_ = 1;
    root_->setSize(screen_.x / scale_, screen_.y / scale_);
}

// --- windows

void Stage::showWindow(Window* w) {
    if (!w || w->disposed()) return;
    w->startShow();
}

void Stage::hideWindow(Window* w) {
    if (w) w->hide();
}

void Stage::hideWindowImmediately(Window* w) {
    if (w) w->hideImmediately();
}

void Stage::bringToFront(Window* w) {
    // The last child is the topmost. A window that is not directly on the root is left where it
    // is.
    if (w && w->parent() == root_) root_->setChildIndex(w, root_->numChildren() - 1);
}

Window* Stage::topWindow() const {
    // Hidden windows count here, whereas topModalWindow() skips them.
    for (int i = root_->numChildren() - 1; i >= 0; --i)
        if (auto* w = dynamic_cast<Window*>(root_->childAt(i))) return w;
    return nullptr;
}

Window* Stage::topModalWindow() const {
    for (int i = root_->numChildren() - 1; i >= 0; --i)
        if (auto* w = dynamic_cast<Window*>(root_->childAt(i)); w && w->modal && w->visible()) return w;
    return nullptr;
}

// --- world panels

void Stage::addWorldPanel(WorldPanel* panel) {
    // worldPanels_ and worldPanelOwners_ are parallel: index i in both means the same panel, so
    // entries must be added and erased in pairs. A root that is already registered is ignored.
    if (!panel) return;
    Panel* r = panel->root();
    if (!r) return;
    for (auto& h : worldPanels_)
        if (h.get() == r) return;
    worldPanels_.emplace_back(r);
    worldPanelOwners_.emplace_back(panel);
}

void Stage::removeWorldPanel(WorldPanel* panel) {
    for (std::size_t i = 0; i < worldPanelOwners_.size(); ++i)
        if (worldPanelOwners_[i].get() == panel || !worldPanelOwners_[i]) {
            worldPanelOwners_.erase(worldPanelOwners_.begin() + static_cast<std::ptrdiff_t>(i));
            worldPanels_.erase(worldPanels_.begin() + static_cast<std::ptrdiff_t>(i));
            // Looks again at the entry that slid into this slot. At index 0 the unsigned value
            // wraps and the loop's increment brings it back to 0.
            --i;
        }
}

std::vector<Panel*> Stage::worldRoots() const {
    std::vector<Panel*> out;
    for (std::size_t i = 0; i < worldPanels_.size(); ++i)
        if (Widget* w = worldPanels_[i].get())
            if (Panel* p = w->asPanel(); p && worldPanelOwners_[i] && !p->disposed()) out.push_back(p);
    return out;
}

// --- per frame

void Stage::updateTree(Widget* w, float dt, float unscaledDt) {
    // Order within a widget: transitions, its own onUpdate, its children, then the groups among
    // them. Disposal is tested after each step that can run outside code.
    if (w->disposed()) return;
    Panel* p = w->asPanel();
    if (p) {
        p->updateTransitions(dt, unscaledDt);
        if (w->disposed()) return;
    }
    w->onUpdate(dt);
    if (w->disposed() || !p) return;
    // The children as they are now, kept as handles on one shared stack (a child's update may
    // dispose or move its siblings); each level reads its own range by index, as deeper levels
    // push and pop above it.
    const std::size_t base = updateStack_.size();
    // A destructor restores the stack on the early return and on an exception as well, so the
    // caller's range is intact in either case.
    struct Pop {
        std::vector<Handle<Widget>>& stack;
        std::size_t base;
        ~Pop() { stack.resize(base); }
    } pop{updateStack_, base};
    bool anyGroup = false;  // a widget's kind is fixed when it is made: no group now, none to refresh after
    for (Widget* c : p->children()) {
        updateStack_.emplace_back(c);
        anyGroup |= c->asGroup() != nullptr;
    }
    // Fixed before recursing. With three children at 0 to 2, the first child's own children go in
    // from 3 and are popped again before index 1 is read.
    const std::size_t end = updateStack_.size();
    // A child that an earlier sibling moved to another parent is skipped here, and one added to
    // this panel after the list was taken waits for the next update.
    for (std::size_t i = base; i < end; ++i)
        if (Widget* c = updateStack_[i].get(); c && !c->disposed() && c->parent() == p) updateTree(c, dt, unscaledDt);
    if (!anyGroup) return;
    // A second pass, so that a group refreshes after its siblings have finished updating.
    for (std::size_t i = base; i < end; ++i)
        if (Widget* c = updateStack_[i].get())
            if (Group* g = c->asGroup(); g && !g->disposed() && g->parent() == p) g->refresh();
}

// The order matters: projection reads the positions that this frame's updates left, and collect()
// comes last because the steps before it hold raw widget pointers, such as the list from
// worldRoots().
void Stage::update(float dt, float unscaledDt) {
    Packages::pump();
    timers_.update(dt);
    updateTree(root_, dt, unscaledDt);
    for (Panel* r : worldRoots()) updateTree(r, dt, unscaledDt);
    projectWorldPanels();
    collect();
}

void Stage::collect() {
    if (collecting_) return;
    collecting_ = true;
    // Freed together at one point; nothing of the frame holds them any more.
    std::vector<std::unique_ptr<Widget>> dead;
    // Stable, so the living widgets keep their order. The dead ones leave widgets_ before any is
    // destroyed, so a destructor that reaches the stage finds a consistent list.
    auto it = std::stable_partition(widgets_.begin(), widgets_.end(), [](const auto& w) { return !w->disposed(); });
    for (auto i = it; i != widgets_.end(); ++i) dead.push_back(std::move(*i));
    widgets_.erase(it, widgets_.end());
    dead.clear();
    collecting_ = false;
}

void Stage::projectWorldPanels() {
    bool anyRoot = false;
    for (std::size_t i = 0; i < worldPanels_.size() && !anyRoot; ++i)
        if (Widget* w = worldPanels_[i].get())
            anyRoot = w->asPanel() && worldPanelOwners_[i] && !w->disposed();
    // Leaves before the camera is looked up when there is nothing to project.
    if (!anyRoot) return;
    Camera* cam = world_ ? Camera::main(*world_) : nullptr;
    std::optional<Camera::Projection> proj;
    if (cam) proj.emplace(*cam);
    for (std::size_t i = 0; i < worldPanels_.size(); ++i) {
        Widget* rw = worldPanels_[i].get();
        Panel* r = rw ? rw->asPanel() : nullptr;
        WorldPanel* owner = worldPanelOwners_[i].get();
        if (!r || !owner) continue;
        if (!proj) {
            // Without a camera the children get an all-zero matrix, which drawWidget() recognises
            // and skips, and a position far off the screen.
            for (Widget* c : r->children()) c->setProjectedTransform(Affine{0, 0, 0, 0, -1e6f, -1e6f});
            continue;
        }
        // Pixels covered by one UI unit at a widget's depth are measured along the camera's right.
        const Vec3 right = proj->rotation() * Vec3{1, 0, 0};
        std::vector<std::pair<float, Widget*>>& depthOrder = depthOrder_;
        depthOrder.clear();
        for (Widget* c : r->children()) {
            Vec3 anchor = owner->localToWorld({c->x(), c->y(), c->z()});
            Vec3 sp = proj->screenPoint(anchor);
            if (sp.z <= 0.01f) {
                // Behind the camera: not drawn, not hit.
                c->setProjectedTransform(Affine{0, 0, 0, 0, -1e6f, -1e6f});
                // Hidden children still enter the list, since it replaces the panel's children
                // below and a missing one would be lost. The huge depth puts them first within
                // their sorting order.
                depthOrder.emplace_back(1e9f, c);
                continue;
            }
            Vec3 sp2 = proj->screenPoint(anchor + right * owner->scale);
            // Screen distance covered by owner->scale world units at this depth. Points (100, 200)
            // and (103, 204) give 5 pixels, and with a content scale of 2 that is 2.5 root units
            // per UI unit.
            float ppu = std::hypot(sp2.x - sp.x, sp2.y - sp.y);
            float s = ppu / scale_;
            // Screen points count from the bottom; the UI counts from the top.
            Vec2 at = screenToRoot({sp.x, screen_.y - sp.y});
            Vec2 piv{c->pivot().x * c->width(), c->pivot().y * c->height()};
            // Read from right to left: the pivot moves to the origin, the widget is scaled and
            // rotated about it, then the pivot is placed on the projected anchor.
            Affine t = Affine::translate(at.x, at.y) * Affine::rotate(c->rotation()) *
                       Affine::scale(s * c->scale().x, s * c->scale().y) * Affine::translate(-piv.x, -piv.y);
            c->setProjectedTransform(t);
            depthOrder.emplace_back(sp.z, c);
        }
        // Far to near within one sorting order. Every child is in the list, so the sorted list is
        // the children's new order.
        std::stable_sort(depthOrder.begin(), depthOrder.end(), [](const auto& a, const auto& b) {
            // Sorting order outranks distance. Within one order a child at depth 12 comes before
            // one at depth 5, so the nearer is drawn later and hit first; equal depths keep their
            // previous order.
            if (a.second->sortingOrder() != b.second->sortingOrder()) return a.second->sortingOrder() < b.second->sortingOrder();
            return a.first > b.first;
        });
        std::vector<Widget*>& kids = r->children_;
        // Writes the child list directly. The result is a permutation of the same children, so no
        // parent link changes.
        for (std::size_t k = 0; k < depthOrder.size() && k < kids.size(); ++k) kids[k] = depthOrder[k].second;
    }
}

// --- input

Stage::PointerState* Stage::pointer(int id, bool create) {
    for (auto& p : pointers_)
        if (p.id == id) return &p;
    if (!create) return nullptr;
    pointers_.push_back({});
    pointers_.back().id = id;
    return &pointers_.back();
}

// Returns the deepest hit in this subtree, or null. The transform is built exactly as in
// drawWidget(); change both together, or touches will land beside what is drawn.
Widget* Stage::hitWidget(Widget* w, Vec2 rootPos, const Affine& parentGlobal) const {
    if (w->disposed() || !w->visible()) return nullptr;
    if (Group* g = w->group(); g && !g->visible()) return nullptr;
    Affine global;
    // A projected transform is already in root space, so it replaces the parent's instead of
    // adding to it.
    if (w->projectedTransform()) global = *w->projectedTransform();
    else if (w->parent()) {
        Vec2 off = w->parent()->contentOffset();
        global = parentGlobal * Affine::translate(off.x, off.y) * w->localTransform();
    } else {
        global = w->localTransform();
    }
    Vec2 local = global.inverse().apply(rootPos);
    auto* p = dynamic_cast<Panel*>(w);
    if (p) {
        // Outside a clipping panel its children are not visible, so they cannot be hit either. The
        // qualified call tests with Widget's version of hitSelf and bypasses any override.
        if (p->clipping() && !p->Widget::hitSelf(local)) return nullptr;
        // An untouchable panel shuts off its whole subtree, not just itself.
        if (w->touchable()) {
            auto order = p->drawOrder();
            // Last drawn is tried first, and children come before the panel itself.
            for (auto it = order.rbegin(); it != order.rend(); ++it)
                if (Widget* hit = hitWidget(*it, rootPos, global)) return hit;
        }
    }
    if (!w->touchable()) return nullptr;
    return w->hitSelf(local) ? w : nullptr;
}

Widget* Stage::hitTest(Vec2 px) const {
    Vec2 p = screenToRoot(px);
    Window* modal = topModalWindow();
    auto order = root_->drawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (Widget* hit = hitWidget(*it, p, root_->globalTransform())) return hit;
        // Nothing under the topmost modal window takes touches: the dimming layer does.
        if (*it == modal) return root_;
    }
    // World widgets, nearest first.
    auto roots = worldRoots();
    for (auto r = roots.rbegin(); r != roots.rend(); ++r) {
        const auto& kids = (*r)->children();
        // projectWorldPanels() left the children far to near within a sorting order, so walking
        // backwards meets the nearest first.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (Widget* hit = hitWidget(*it, p, Affine())) return hit;
    }
    return nullptr;
}

// One event object travels from the target up to the root, so a listener that sets its stopped
// flag ends the walk for the ancestors. Widgets disposed on the way are passed over.
void Stage::bubble(PointerEventType type, const std::vector<Handle<Widget>>& chain, Widget* target, Vec2 rootPos, int id) {
    PointerEvent e;
    e.type = type;
    e.target = target;
    e.position = rootPos;
    e.pointerId = id;
    for (const auto& h : chain) {
        Widget* w = h.get();
        if (!w || w->disposed()) continue;
        w->dispatch(e);
        if (e.stopped) break;
    }
}

bool Stage::pointerDown(Vec2 px, int id) {
    Vec2 rp = screenToRoot(px);
    pointerRoot_ = rp;
    Widget* hit = hitTest(px);
    if (!hit) {
        // A press that misses the UI still takes focus from a text input, but no pointer state is
        // made and the caller is told that the UI did not take it.
        if (focus_) setFocus(nullptr);
        return false;
    }
    PointerState& p = *pointer(id, true);
    p.held = true;
    p.hasMove = false;
    p.target = Handle<Widget>(hit);
    p.capture.reset();
    p.chain.clear();
    // The chain is fixed at the press. Later events follow it even if the pointer leaves the
    // widget or the tree changes.
    for (Widget* w = hit; w; w = w->parent()) p.chain.emplace_back(w);
    TextInput* input = nullptr;
    for (auto& h : p.chain) {
        Widget* w = h.get();
        // The innermost button alone goes down, so a press on an icon inside a button presses that
        // button.
        if (auto* b = dynamic_cast<Button*>(w)) {
            b->setDown(true);
            break;
        }
    }
    for (auto& h : p.chain)
        if (auto* ti = dynamic_cast<TextInput*>(h.get())) {
            input = ti;
            break;
        }
    // The input is null when the chain holds no text input, which clears the focus.
    setFocus(input);
    for (auto& h : p.chain)
        if (auto* l = dynamic_cast<ListView*>(h.get())) {
            l->scrollPane().dragBegin(rp);
            break;
        }
    // Bring a window to the top on a click when it asks for it.
    for (auto& h : p.chain)
        if (auto* w = dynamic_cast<Window*>(h.get()); w && w->bringToFrontOnClick) bringToFront(w);
    bubble(PointerEventType::TouchBegin, p.chain, hit, rp, id);
    return true;
}

void Stage::pointerMove(Vec2 px, int id) {
    // Creates a state for a pointer that is not pressed too, since such moves drive the hover. A
    // later move in the same frame overwrites the position.
    PointerState* p = pointer(id, true);
    p->hasMove = true;
    p->movePx = px;
}

void Stage::dispatchMove(PointerState& p, Vec2 px) {
    Vec2 rp = screenToRoot(px);
    pointerRoot_ = rp;
    p.hasMove = false;
    // A pointer that is not held only updates the hover; the hover does not change during a press.
    if (!p.held) {
        updateHover(px);
        return;
    }
    for (auto& h : p.chain)
        if (auto* l = dynamic_cast<ListView*>(h.get())) {
            l->scrollPane().dragMove(rp);
            break;
        }
    // The capturing widget receives the move alone, without bubbling. The list around the pressed
    // widget has been dragged by then, capture or not.
    if (Widget* c = p.capture.get()) {
        PointerEvent e{PointerEventType::TouchMove, p.target.get(), nullptr, rp, p.id};
        c->dispatch(e);
        return;
    }
    bubble(PointerEventType::TouchMove, p.chain, p.target.get(), rp, p.id);
}

void Stage::flushMoves() {
    for (std::size_t i = 0; i < pointers_.size(); ++i)
        if (pointers_[i].hasMove) dispatchMove(pointers_[i], pointers_[i].movePx);
    // Drops the states of pointers that are neither held nor waiting to move. The state for id 0
    // is kept.
    std::erase_if(pointers_, [](const PointerState& p) { return !p.held && !p.hasMove && p.id != 0; });
}

bool Stage::pointerUp(Vec2 px, int id) {
    PointerState* p = pointer(id, false);
    if (!p || !p->held) return false;
    // Delivers a waiting move first, so a press, move and release within one frame still arrive as
    // begin, move, end.
    if (p->hasMove) dispatchMove(*p, p->movePx);
    Vec2 rp = screenToRoot(px);
    pointerRoot_ = rp;
    // The press is closed before any listener runs: inside them pointerCaptured() is false and
    // capturePointer() does nothing for this pointer.
    p->held = false;
    std::vector<Handle<Widget>> chain = std::move(p->chain);
    Handle<Widget> target = p->target;
    Handle<Widget> capture = p->capture;
    p->chain.clear();
    p->capture.reset();
    bool scrolled = false;
    for (auto& h : chain)
        if (auto* l = dynamic_cast<ListView*>(h.get())) {
            l->scrollPane().dragEnd();
            break;
        }
    for (auto& h : chain)
        if (auto* b = dynamic_cast<Button*>(h.get())) {
            b->setDown(false);
            break;
        }
    // Unlike a captured move, the end goes to the capturing widget and then also along the chain.
    if (Widget* c = capture.get()) {
        PointerEvent e{PointerEventType::TouchEnd, target.get(), nullptr, rp, id};
        c->dispatch(e);
    }
    bubble(PointerEventType::TouchEnd, chain, target.get(), rp, id);
    // A click when the pointer comes up over the pressed widget or one of its ancestors, and the
    // press did not scroll a list.
    for (auto& h : chain)
        if (auto* l = dynamic_cast<ListView*>(h.get()); l && l->scrollPane().dragging()) scrolled = true;
    // Tested after the TouchEnd listeners, so a widget they hid or moved counts as it is now.
    Widget* up = hitTest(px);
    std::size_t from = chain.size();
    // Finds the nearest ancestor common to the pressed and released widgets. With the chain icon,
    // button, window, root and a release on a label in the same button, the label is not in the
    // chain but its parent is, so from is 1 and the click starts at the button.
    for (Widget* w = up; w && from == chain.size(); w = w->parent())
        for (std::size_t i = 0; i < chain.size(); ++i)
            if (chain[i].get() == w) {
                from = i;
                break;
            }
    if (from == chain.size() || scrolled) return true;
    std::vector<Handle<Widget>> clickChain(chain.begin() + static_cast<std::ptrdiff_t>(from), chain.end());
    for (auto& h : clickChain)
        if (auto* b = dynamic_cast<Button*>(h.get())) {
            // The button reacts before the Click event reaches listeners, and only when it lies at
            // or above the common ancestor.
            b->clicked();
            break;
        }
    bubble(PointerEventType::Click, clickChain, target.get(), rp, id);
    // A click on a list item.
    for (std::size_t i = 0; i + 1 < clickChain.size(); ++i) {
        auto* l = dynamic_cast<ListView*>(clickChain[i + 1].get());
        Widget* item = clickChain[i].get();
        if (l && item && l->onClickItem) {
            l->onClickItem(item);
            break;
        }
    }
    return true;
}

bool Stage::pointerCaptured(int id) const {
    for (auto& p : pointers_)
        if (p.id == id) return p.held;
    return false;
}

void Stage::capturePointer(Widget* w, int id) {
    // Capture needs a press in progress, and pointerUp() ends it.
    if (PointerState* p = pointer(id, false); p && p->held) p->capture = Handle<Widget>(w);
}

void Stage::updateHover(Vec2 px) {
    Widget* hit = hitTest(px);
    Widget* old = hover_.get();
    if (hit == old) return;
    Vec2 rp = screenToRoot(px);
    std::vector<Handle<Widget>> oldChain, newChain;
    for (Widget* w = old; w; w = w->parent()) oldChain.emplace_back(w);
    for (Widget* w = hit; w; w = w->parent()) newChain.emplace_back(w);
    // Events go just to widgets in one chain and not the other. Moving from a to b inside one
    // panel sends RollOut to a and RollOver to b, and the panel gets neither.
    auto contains = [](const std::vector<Handle<Widget>>& c, Widget* w) {
        return std::any_of(c.begin(), c.end(), [w](const Handle<Widget>& h) { return h.get() == w; });
    };
    // Set before the events go out, so a listener that leads back here compares against the new
    // widget.
    hover_ = Handle<Widget>(hit);
    for (auto& h : oldChain)
        if (Widget* w = h.get(); w && !contains(newChain, w)) {
            if (auto* b = dynamic_cast<Button*>(w)) b->setOver(false);
            PointerEvent e{PointerEventType::RollOut, old, nullptr, rp, 0};
            w->dispatch(e);
        }
    for (auto& h : newChain)
        if (Widget* w = h.get(); w && !contains(oldChain, w)) {
            if (auto* b = dynamic_cast<Button*>(w)) b->setOver(true);
            PointerEvent e{PointerEventType::RollOver, hit, nullptr, rp, 0};
            w->dispatch(e);
        }
}

// --- lookup

Widget* Stage::findByPath(std::string_view path) const {
    auto findIn = [](const Panel* p, std::string_view name) -> Widget* {
        // A visible direct child wins. If it is missing or hidden, the search goes breadth first,
        // and hidden panels are not entered.
        if (Widget* c = p->child(name); c && c->visible()) return c;
        std::deque<const Panel*> queue{p};
        while (!queue.empty()) {
            const Panel* cur = queue.front();
            queue.pop_front();
            for (Widget* c : cur->children()) {
                if (!c->visible() || c->disposed()) continue;
                if (c->name() == name) return c;
                if (auto* cp = dynamic_cast<const Panel*>(c)) queue.push_back(cp);
            }
        }
        return nullptr;
    };
    std::vector<const Panel*> starts{root_};
    for (Panel* r : worldRoots()) starts.push_back(r);
    for (const Panel* start : starts) {
        const Panel* p = start;
        Widget* found = nullptr;
        std::string_view rest = path;
        while (!rest.empty()) {
            auto slash = rest.find('/');
            std::string_view seg = rest.substr(0, slash);
            rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
            // A segment after something that is not a panel fails. The first match for a segment
            // is final: if the rest is not found under it, the search goes on with the next
            // starting root, not with another match.
            found = p ? findIn(p, seg) : nullptr;
            if (!found) break;
            p = dynamic_cast<const Panel*>(found);
        }
        // An empty path leaves found null and so finds nothing.
        if (found && found->visibleInTree()) return found;
    }
    return nullptr;
}

std::optional<Vec2> Stage::screenCenter(const Widget& w) const {
    if (!w.visibleInTree()) return std::nullopt;
    Vec2 c = w.localToGlobal({w.width() * 0.5f, w.height() * 0.5f});
    return rootToScreen(c);
}

// --- text input

void Stage::setFocus(TextInput* input) { focus_ = Handle<TextInput>(input); }

TextInput* Stage::focus() const {
    TextInput* t = focus_.get();
    // The handle is kept while the field is hidden, so the field has focus again if it is shown
    // before the focus changes.
    return t && t->visibleInTree() ? t : nullptr;
}

void Stage::inputText(std::string_view utf8) {
    if (TextInput* t = focus()) t->insertText(utf8);
}

void Stage::inputBackspace() {
    if (TextInput* t = focus()) t->backspace();
}

void Stage::inputSubmit() {
    TextInput* t = focus();
    if (!t) return;
    // A handle, because the listener may dispose the field.
    Handle<TextInput> field(t);
    if (t->onSubmit) t->onSubmit(*t);
    // The listener may have moved focus elsewhere: only this field's focus ends here.
    if (focus_ == field) setFocus(nullptr);
}

// --- drawing

namespace {
void drawWidget(const Widget* w, const Affine& parentGlobal, float alpha, DrawContext& dc) {
    if (w->disposed() || !w->visible()) return;
    if (Group* g = w->group(); g && !g->visible()) return;
    // Opacity multiplies down the tree, with the widget's group as one more factor: 0.5 inside 0.5
    // draws at 0.25. Below the cutoff the whole subtree is skipped.
    float a = alpha * w->alpha();
    if (auto* g = w->group()) a *= g->alpha();
    if (a <= 0.002f) return;
    Affine global;
    if (w->projectedTransform()) global = *w->projectedTransform();
    else if (w->parent()) {
        Vec2 off = w->parent()->contentOffset();
        global = parentGlobal * Affine::translate(off.x, off.y) * w->localTransform();
    } else {
        global = w->localTransform();
    }
    // The mark that projectWorldPanels() leaves on children behind the camera or without one.
    if (global.a == 0 && global.b == 0 && global.c == 0 && global.d == 0) return;
    dc.transform = dc.rootToScreen() * global;
    dc.alpha = a;
    w->draw(dc);
    auto* p = dynamic_cast<const Panel*>(w);
    if (!p || p->numChildren() == 0) return;
    std::size_t keep = dc.clip.size();
    if (p->clipping()) {
        // Set again because the widget's own draw may have changed the context's transform.
        dc.transform = dc.rootToScreen() * global;
        dc.pushClipRect({0, 0, p->width(), p->height()});
    }
    for (Widget* c : p->drawOrder()) drawWidget(c, global, a, dc);
    // Returns to the clip depth noted before the children, whether or not this panel pushed a
    // clip.
    dc.popClip(keep);
}
}  // namespace

void Stage::buildDrawList(DrawList& out) const {
    out.clear();
    out.width = static_cast<int>(screen_.x);
    out.height = static_cast<int>(screen_.y);
    DrawContext dc(out, scale_);
    // World widgets lie under everything else.
    for (Panel* r : worldRoots())
        for (Widget* c : r->drawOrder()) drawWidget(c, Affine(), r->alpha(), dc);
    if (joysticks) {
        for (const JoystickView& j : joysticks()) {
            // Two discs for the base and two for the knob, each a dark one with a smaller light
            // one on top, leaving a dark rim. A radius of 100 gives 100 and 92, then 42 and 38.
            dc.fillCircleScreen(j.origin, j.radius, {0, 0, 0, 0.22f});
            dc.fillCircleScreen(j.origin, j.radius * 0.92f, {1, 1, 1, 0.18f});
            dc.fillCircleScreen(j.knob, j.radius * 0.42f, {0, 0, 0, 0.25f});
            dc.fillCircleScreen(j.knob, j.radius * 0.38f, {1, 1, 1, 0.85f});
        }
    }
    Window* modal = topModalWindow();
    Affine rootGlobal = root_->globalTransform();
    for (Widget* c : root_->drawOrder()) {
        // The dimming goes in just before the modal window, so what was drawn earlier is darkened
        // and what lies above is not. hitTest() blocks touches at the same window.
        if (c == modal) {
            dc.transform = Affine();
            dc.alpha = 1;
            dc.fillRectScreen({0, 0, screen_.x, screen_.y}, {0, 0, 0, modalLayerAlpha});
        }
        drawWidget(c, rootGlobal, root_->alpha(), dc);
    }
}

}  // namespace eng::gui
