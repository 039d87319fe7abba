#pragma once
// The stage: owns every widget, holds the root (a panel sized in design units: the 720x1280
// portrait design scaled to fit the screen, the other side growing), shows windows on the root
// bottom to top, draws a black layer under the topmost modal window, routes pointers (capture,
// click, roll-over, at most one move per frame) and runs timers, transitions and per-frame
// updates. Works without a GPU; drawing builds a DrawList that the GPU renderer submits.
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/gui/label.h"
#include "platform/gui/panel.h"

namespace eng {
class World;
}

namespace eng::gui {

class Window;
class WorldPanel;
class TextInput;
class DrawList;

// One-shot and repeating timers on the stage's clock (scaled time of the world).
class Timers {
public:
    using Id = int;
    // repeat: 1 once, n times, 0 forever. The owner lets a caller remove all its timers at once.
    Id add(float interval, int repeat, std::function<void()> fn, const void* owner = nullptr);
    void remove(Id id);
    void removeByOwner(const void* owner);
    bool exists(Id id) const;
    void update(float dt);
    std::size_t count() const { return timers_.size(); }

private:
    struct Timer {
        Id id;
        float interval, left;
        int repeat;
        std::function<void()> fn;
        const void* owner;
        bool dead = false;
    };
    std::vector<Timer> timers_;
    Id next_ = 1;
};

class Stage {
public:
    static constexpr float kDesignWidth = 720, kDesignHeight = 1280;

    explicit Stage(World* world = nullptr);
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // The stage of the active world (adding its GuiSystem on first use), else the most recently
    // made stage without a world; none when neither exists.
    static Stage* active();
    World* world() const { return world_; }

    // --- screen and scale
    // Pixels of the picture; the root becomes (w, h) / contentScale design units.
    void setScreenSize(int width, int height);
    Vec2 screenSize() const { return screen_; }
    // Pixels per design unit: min(w / 720, h / 1280); 1 before a screen size is known.
    float contentScale() const { return scale_; }
    Panel& root() { return *root_; }
    const Panel& root() const { return *root_; }
    Vec2 screenToRoot(Vec2 px) const { return px / scale_; }
    Vec2 rootToScreen(Vec2 p) const { return p * scale_; }

    // --- objects (owned here; free them with dispose())
    template <class T>
    T* create(std::string name = {}) {
        auto w = std::make_unique<T>();
        w->setName(std::move(name));
        return static_cast<T*>(adopt(std::move(w)));
    }
    Widget* adopt(std::unique_ptr<Widget> widget);
    std::size_t widgetCount() const { return widgets_.size(); }

    // --- windows: the root's children in bottom-to-top order
    // Adds the window on top (loading its sources and initialising it first when needed).
    void showWindow(Window* w);
    // Runs the window's hide animation when it is showing.
    void hideWindow(Window* w);
    // Takes it off the root now (its hide hook runs).
    void hideWindowImmediately(Window* w);
    void bringToFront(Window* w);
    // The topmost window on the root, or none.
    Window* topWindow() const;
    // The topmost modal window on the root, or none.
    Window* topModalWindow() const;
    float modalLayerAlpha = 0.4f;

    // --- world panels (drawn under the root, projected through the world's main camera)
    void addWorldPanel(WorldPanel* panel);
    void removeWorldPanel(WorldPanel* panel);
    // Roots of the live world panels.
    std::vector<Panel*> worldRoots() const;

    // --- per frame: async package loads, timers, transitions, updates, layout, world projection,
    // then frees disposed widgets.
    void update(float dt, float unscaledDt);
    Timers& timers() { return timers_; }

    // --- input, in screen pixels from the top-left, y down. pointerDown returns whether the UI
    // took the pointer (it then keeps it until it comes up).
    bool pointerDown(Vec2 px, int pointerId = 0);
    void pointerMove(Vec2 px, int pointerId = 0);
    bool pointerUp(Vec2 px, int pointerId = 0);
    // Moves are kept and dispatched once per frame (the latest position).
    void flushMoves();
    // The pointer is held by the UI (pressed on a UI object).
    bool pointerCaptured(int pointerId = 0) const;
    // The topmost touchable widget under a screen point (a modal layer counts as one), or none.
    Widget* hitTest(Vec2 px) const;
    // Makes `w` receive the pointer's moves and end (a drag handle).
    void capturePointer(Widget* w, int pointerId = 0);
    // Where the pointer is, in root units.
    Vec2 pointerPosition() const { return pointerRoot_; }

    // --- lookup for tests and scripted input
    // Slash-separated names from the root's children (and the world panels'); a name not found
    // among the direct children is searched for among all descendants (breadth first), so
    // "MartScene/btnUpgrade" finds the button inside the window's content. Visible widgets only.
    Widget* findByPath(std::string_view path) const;
    // The centre of a widget in screen pixels, when it is on the stage and visible.
    std::optional<Vec2> screenCenter(const Widget& w) const;

    // --- text input: a press on a text input gives it focus, a press anywhere else takes it away
    void setFocus(TextInput* input);
    // The focused input while it is shown (a hidden or closed one has lost focus).
    TextInput* focus() const;
    void inputText(std::string_view utf8);
    void inputBackspace();
    // Enter: the field's onSubmit, then it lets go of focus.
    void inputSubmit();

    // --- hooks
    // Runs on every button click (the game's click sound).
    std::function<void(Widget& button)> onButtonClick;
    // Screen-space joystick drawn while held: origin, knob, radius in pixels (none: not drawn).
    struct JoystickView {
        Vec2 origin, knob;
        float radius;
    };
    std::function<std::vector<JoystickView>()> joysticks;

    // --- for the toolkit
    // The root or a world panel's root.
    bool isRoot(const Widget* w) const;
    void widgetDisposed(Widget* w);

    // --- drawing (no GPU needed)
    void buildDrawList(DrawList& out) const;

private:
    struct PointerState {
        int id = -1;
        Handle<Widget> target;       // deepest widget hit on down
        Handle<Widget> capture;      // explicit capture
        std::vector<Handle<Widget>> chain;  // target and its ancestors at down
        bool held = false;
        bool hasMove = false;
        Vec2 movePx{};
    };
    PointerState* pointer(int id, bool create);
    Widget* hitWidget(Widget* w, Vec2 rootPos, const Affine& parentInv) const;
    void bubble(PointerEventType type, const std::vector<Handle<Widget>>& chain, Widget* target, Vec2 rootPos, int id);
    void dispatchMove(PointerState& p, Vec2 px);
    void updateTree(Widget* w, float dt, float unscaledDt);
    void projectWorldPanels();
    void collect();
    void updateHover(Vec2 px);

    World* world_;
    std::vector<std::unique_ptr<Widget>> widgets_;
    Panel* root_ = nullptr;
    Vec2 screen_{kDesignWidth, kDesignHeight};
    float scale_ = 1;
    Timers timers_;
    std::vector<Handle<Widget>> worldPanels_;  // roots
    std::vector<Handle<WorldPanel>> worldPanelOwners_;
    std::vector<PointerState> pointers_;
    Vec2 pointerRoot_{};
    Handle<Widget> hover_;
    Handle<TextInput> focus_;
    bool collecting_ = false;
    // Scratch kept for its capacity: the per-frame walk's children, the world projection's order.
    std::vector<Handle<Widget>> updateStack_;
    std::vector<std::pair<float, Widget*>> depthOrder_;
};

}  // namespace eng::gui
