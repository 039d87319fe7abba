#pragma once
// The world's input: the primary pointer, the keys, the screen size, and the on-screen joysticks.
//
// Sources feed events at any time (the app's event loop, an InputScript, tests); they are applied
// in order at the start of the next frame (onInput), so every behaviour of a frame sees the same
// state. A press and release within one frame both show in that frame: no tap is lost.
//
// Pointer positions are pixels from the top-left corner of the screen, y down. Only one pointer
// counts: the first that goes down, until it comes up; other fingers are ignored.
#include <array>
#include <functional>
#include <string_view>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/world.h"
#include "platform/input/input_script.h"
#include "platform/input/keys.h"
#include "platform/math/math.h"

namespace eng {

class VirtualJoystick;

// The primary pointer as the runner's sliding control reads it.
struct SlideState {
    bool held = false;       // the finger is on the screen
    bool pressed = false;    // it went down this frame
    bool released = false;   // it came up this frame
    Vec2 position{};         // pixels
    Vec2 delta{};            // movement this frame while held, pixels
    float screenWidth = 0;   // pixels
};

enum class ScriptClock { Scaled, Unscaled };

// Sees every pointer event before the game does (the UI). A pointer whose down it takes stays
// its own until it comes up: the game's pointer state and the joysticks never see it.
class PointerRouter {
public:
    virtual ~PointerRouter() = default;
    // True: the UI takes this pointer.
    virtual bool routePointerDown(Vec2 position, int pointerId) = 0;
    // `taken`: the pointer belongs to the router (otherwise it only watches, e.g. roll-over).
    virtual void routePointerMove(Vec2 position, int pointerId, bool taken) = 0;
    virtual void routePointerUp(Vec2 position, int pointerId, bool taken) = 0;
    // A pointer it took was let go of without a release (focus lost): no click.
    virtual void routePointerCancel(int pointerId) {}
    // After the frame's events were applied.
    virtual void routeFrameEnd() {}
};

// Takes typed text while one of its text fields has focus (the UI). While it does, the keys that
// type or steer (arrows, WASD, Space, Backspace, Enter) go to the field and never reach the game.
class TextRouter {
public:
    virtual ~TextRouter() = default;
    virtual bool textFocused() const = 0;
    virtual void routeText(std::string_view utf8) = 0;
    virtual void routeBackspace() = 0;
    // Enter: the field's typing is done.
    virtual void routeSubmit() = 0;
};

class InputSystem final : public System {
public:
    explicit InputSystem(World& world) : System(world) {}

    // --- feeding (applied at the start of the next frame)
    void pushPointerDown(Vec2 position, int pointerId = 0);
    void pushPointerMove(Vec2 position, int pointerId = 0);
    void pushPointerUp(Vec2 position, int pointerId = 0);
    // A down while the key is already down is a repeat: only a focused text field sees it
    // (a held Backspace keeps erasing).
    void setKey(Key key, bool down);
    // Typed text (UTF-8) for the focused text field; dropped with a log line when none has focus.
    void pushText(std::string utf8);
    // Lets go of every key and the pointer (focus lost, app paused).
    void releaseAll();
    // Takes effect at once.
    void setScreenSize(float width, float height);

    // A scripted stick direction (x right, y up), read by every joystick ahead of the keys; set by
    // InputScript playback, or directly by tests and tools.
    void setStickOverride(Vec2 direction);
    void clearStickOverride();
    std::optional<Vec2> stickOverride() const { return stickOverride_; }
    // Changes with every new override, so a joystick can ignore one it was told to let go of.
    unsigned stickOverrideSerial() const { return stickSerial_; }

    // --- routing to the UI (none: the game gets every pointer)
    void setPointerRouter(PointerRouter* router) { router_ = router; }
    PointerRouter* pointerRouter() const { return router_; }
    // Resolves a scripted tap's target path to a screen position (pixels from the top-left).
    using TapResolver = std::function<std::optional<Vec2>(std::string_view path)>;
    void setTapResolver(TapResolver resolver) { tapResolver_ = std::move(resolver); }
    // --- typing (none: typed text goes nowhere)
    void setTextRouter(TextRouter* router) { textRouter_ = router; }
    TextRouter* textRouter() const { return textRouter_; }
    // A text field has focus: the window should deliver typed text (and a phone show its keyboard).
    bool textFocused() const { return textRouter_ && textRouter_->textFocused(); }

    // --- scripted input
    // Plays a script from now on; its times count on the chosen clock. A failed script plays nothing.
    void play(const InputScript& script, ScriptClock clock = ScriptClock::Scaled);
    void stopScript();
    // Events still to come or a joystick hold still running.
    bool scriptPlaying() const { return script_.has_value(); }

    // --- this frame's state
    bool pointerHeld() const { return held_; }
    bool pointerPressed() const { return pressed_; }
    bool pointerReleased() const { return released_; }
    Vec2 pointerPosition() const { return position_; }
    // Where the primary pointer went down (the latest press).
    Vec2 pointerPressPosition() const { return pressPosition_; }
    // Movement of the primary pointer this frame while it was down.
    Vec2 pointerDelta() const { return delta_; }

    bool key(Key k) const { return keys_[index(k)]; }
    bool keyDown(Key k) const { return keysDown_[index(k)]; }
    bool keyUp(Key k) const { return keysUp_[index(k)]; }
    bool escapePressed() const { return keyDown(Key::Escape); }

    Vec2 screenSize() const { return screen_; }
    SlideState slide() const;

    // Joysticks register themselves while enabled and are updated after the events of each frame.
    void addJoystick(VirtualJoystick* stick);
    void removeJoystick(VirtualJoystick* stick);
    // The joysticks registered now (for drawing them).
    std::vector<VirtualJoystick*> joysticks() const;

    void onInput() override;

private:
    struct Event {
        enum class Kind { PointerDown, PointerMove, PointerUp, Key, Text, ReleaseAll } kind;
        Vec2 position{};
        int pointerId = 0;
        Key key = Key::Escape;
        bool down = false;
        std::string text;
    };
    struct Playback {
        InputScript script;
        std::size_t next = 0;
        double start = 0;
        ScriptClock clock = ScriptClock::Scaled;
        std::optional<double> stickUntil;
    };
    static int index(Key k) { return static_cast<int>(k); }
    // Keys a focused text field takes from the game.
    static bool typingKey(Key k);
    double clockNow(ScriptClock clock) const;
    void runScript();
    void apply(const Event& e);

    std::vector<Event> queue_;
    bool held_ = false, pressed_ = false, released_ = false;
    int primaryId_ = -1;
    Vec2 position_{}, pressPosition_{}, delta_{};
    std::array<bool, kKeyCount> keys_{}, keysDown_{}, keysUp_{};
    Vec2 screen_{1080, 1920};
    std::optional<Vec2> stickOverride_;
    unsigned stickSerial_ = 0;
    std::optional<Playback> script_;
    std::vector<Handle<VirtualJoystick>> sticks_;
    PointerRouter* router_ = nullptr;
    std::vector<int> routedPointers_;  // pointers the router took, until they come up
    TapResolver tapResolver_;
    TextRouter* textRouter_ = nullptr;
};

}  // namespace eng
