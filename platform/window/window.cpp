/*
 * Opens an SDL window with an OpenGL ES 3 context, turns SDL events into InputEvents, and shows
 * and paces frames. Window::create does the whole setup or returns null with the reason kept for
 * lastError. After that, a frame drains pollEvents, draws into renderTarget and calls present.
 * updateLayout keeps the window size, the surface size and the letterboxed picture in step, and
 * pointer positions depend on all three. Held buttons and fingers are remembered between polls, so
 * that they can be released when focus is lost.
 */
#include "platform/window/window.h"

#include <SDL2/SDL.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <thread>

#include "platform/log/log.h"
#include "platform/render/image.h"
#include "platform/window/letterbox.h"

namespace eng {

namespace {

// A function-local static is built on first use, so it is ready even if a window is asked for
// during static initialisation.
std::string& errorText() {
    static std::string e;
    return e;
}

// Returning nullptr_t lets create() write "return fail(...)", which converts to an empty
// unique_ptr.
std::nullptr_t fail(const std::string& why) {
    errorText() = why;
    Log::error("window: " + why);
    return nullptr;
}

// The steady clock never jumps when the system time is changed, which frame pacing needs. Its zero
// point differs from that of event times, so the two must not be mixed.
double nowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Works on keycodes, which follow the user's keyboard layout, not on physical key positions.
// pollEvents drops whatever maps to Unknown, so a new key needs a case here as well as a RawKey
// value.
RawKey keyOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_LEFT: return RawKey::Left;
        case SDLK_RIGHT: return RawKey::Right;
        case SDLK_UP: return RawKey::Up;
        case SDLK_DOWN: return RawKey::Down;
        case SDLK_w: return RawKey::W;
        case SDLK_a: return RawKey::A;
        case SDLK_s: return RawKey::S;
        case SDLK_d: return RawKey::D;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return RawKey::Escape;  // a phone's back button
        case SDLK_SPACE: return RawKey::Space;
        case SDLK_F1: return RawKey::F1;
        case SDLK_BACKSPACE: return RawKey::Backspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return RawKey::Enter;
        default: return RawKey::Unknown;
    }
}

SDL_Window* sdl(void* w) { return static_cast<SDL_Window*>(w); }

}  // namespace

// Empty after a successful create(), which clears the text as its last step.
const std::string& Window::lastError() { return errorText(); }

// The steps depend on each other: hints and the video subsystem come before the window, the window
// before the context, and a current context before any GL query. The options are requests: size
// may shrink to fit the display, multisampling may be given up, and vsync may be refused.
std::unique_ptr<Window> Window::create(const WindowOptions& options) {
    // Touches and the mouse are reported once each, not echoed into each other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(std::string("no video device: ") + SDL_GetError());

    // Without a display SDL may settle for a driver that shows nothing; that is no window unless
    // asked for by name (SDL_VIDEODRIVER=offscreen serves tests and captures).
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !(asked && driver == asked)) {
        // No Window exists yet whose destructor would do this, so the subsystem is released by
        // hand.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("no video device: no display (only SDL's \"" + driver + "\" driver started)");
    }

    // From here on, a failed return destroys w, and its destructor releases the context, the
    // window and the video subsystem.
    std::unique_ptr<Window> w(new Window());
    w->designWidth_ = std::max(1, options.width);
    w->designHeight_ = std::max(1, options.height);
    w->targetFps_ = options.targetFrameRate;

    // Both sides must be given; a width without a height falls back to the design size.
    bool sized = options.windowWidth > 0 && options.windowHeight > 0;
    int width = sized ? options.windowWidth : w->designWidth_;
    int height = sized ? options.windowHeight : w->designHeight_;
    SDL_Rect usable;
    // The factor is capped at 1, so this shrinks but never enlarges, and one factor for both sides
    // keeps the aspect. A 1000x1800 window on a 1600x1000 desktop gets min(1, 1.52, 0.5) and opens
    // at 500x900.
    if (options.fitToDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // Leave room for the title bar.
        double s = std::min({1.0, usable.w * 0.95 / width, usable.h * 0.9 / height});
        width = std::max(1, int(width * s));
        height = std::max(1, int(height * s));
    }

    // With high DPI allowed, the surface can have more pixels than the window has units, which is
    // why the two sizes are kept apart.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    // SDL reads these attributes when it creates the window and context, so they are set first,
    // and reset so that a second try starts from defaults. If the context fails, the window goes
    // too, because the sample count belongs to the window's pixel format and cannot be changed
    // afterwards.
    auto tryOpen = [&](int samples) -> bool {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);
        w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                      height, flags);
        if (!w->window_) return false;
        w->context_ = SDL_GL_CreateContext(sdl(w->window_));
        if (w->context_) return true;
        SDL_DestroyWindow(sdl(w->window_));
        w->window_ = nullptr;
        return false;
    };
    // Asking for 4 samples tries 4 and then none; asking for 1 or fewer tries once, as a second
    // attempt would be the same.
    if (!tryOpen(options.samples) && !(options.samples > 1 && tryOpen(0)))
        return fail(std::string("no OpenGL ES 3 window: ") + SDL_GetError());
    if (!w->makeCurrent()) return fail(std::string("cannot make the GL context current: ") + SDL_GetError());
    // Asking for version 3 does not prove that the driver gave it, so the context itself is
    // checked. glGetString needs a current context, hence the order.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version || std::string(version).find("OpenGL ES 3") == std::string::npos)
        return fail(std::string("the context is not OpenGL ES 3: ") + (version ? version : "?"));

    // Records whether the driver accepted the interval, not whether it was requested, because
    // present() relies on the swap to wait when this is true.
    w->vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    SDL_DisplayMode mode;
    // Zero means unknown, and present() then does its own pacing.
    w->refreshRate_ = SDL_GetCurrentDisplayMode(0, &mode) == 0 ? mode.refresh_rate : 0;
    // Fills in the sizes and the picture before the caller can ask for a render target or poll
    // events.
    w->updateLayout();
    // SDL may start with text input on; it is on only while a text field wants it.
    SDL_StopTextInput();
    Log::info("window: " + std::to_string(w->surfaceWidth_) + "x" + std::to_string(w->surfaceHeight_) + " on " +
              w->videoDriver() + ", " + w->describe() + (w->vsync_ ? ", vsync" : ", no vsync"));
    errorText().clear();
    return w;
}

// The context goes before the window it was made for, and the subsystem last. SDL counts subsystem
// starts, so this balances the one in create().
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(sdl(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::makeCurrent() {
    return SDL_GL_MakeCurrent(sdl(window_), static_cast<SDL_GLContext>(context_)) == 0;
}

// The window size is in the units of mouse events, the drawable size in real pixels. The picture
// is stored before onResize runs, so a handler that asks for renderTarget() gets the new layout.
// An empty surface gives an empty picture and no callback.
void Window::updateLayout() {
    SDL_GetWindowSize(sdl(window_), &windowWidth_, &windowHeight_);
    SDL_GL_GetDrawableSize(sdl(window_), &surfaceWidth_, &surfaceHeight_);
    Viewport before = picture_;
    picture_ = letterbox(surfaceWidth_, surfaceHeight_, designWidth_, designHeight_);
    if (!(before == picture_) && onResize && picture_.width > 0) onResize(picture_.width, picture_.height);
}

RenderTarget Window::renderTarget() const { return {0, surfaceWidth_, surfaceHeight_, picture_}; }

// Takes surface pixels with y down and fills in type, position and time. The caller sets pointer,
// button and the flags.
InputEvent Window::pointerEvent(InputEventType type, float surfaceX, float surfaceY, double time) const {
    InputEvent e;
    e.type = type;
    Vec2 p = surfaceToPicture(surfaceX, surfaceY, surfaceHeight_, picture_);
    e.x = p.x;
    e.y = p.y;
    e.time = time;
    return e;
}

void Window::appEvent(AppEvent e) {
    if (onAppEvent) onAppEvent(e);
}

// Ends every press still held, since the real release may never reach an unfocused window. Bit b
// of the mask stands for button b, so left and right held together are 2 + 8 = 10 and give two
// ups, for buttons 1 and 3. Clearing the state makes a second call add nothing, for example when
// focus loss is followed by minimising, and a late real release is then ignored.
void Window::cancelPointers(std::vector<InputEvent>& out, double time) {
    for (int b = 1; b <= 5; ++b)
        if (mouseButtons_ & (1 << b)) {
            InputEvent e = pointerEvent(InputEventType::PointerUp, mouseX_, mouseY_, time);
            e.pointer = 0;
            e.button = b;
            e.cancelled = true;
            out.push_back(e);
        }
    mouseButtons_ = 0;
    for (auto& [id, f] : fingers_) {
        InputEvent e = pointerEvent(InputEventType::PointerUp, f.x, f.y, time);
        e.pointer = f.pointer;
        e.button = 1;
        e.cancelled = true;
        out.push_back(e);
    }
    fingers_.clear();
}

// Empties SDL's queue. Input is collected and returned at the end, but onQuit, onAppEvent and
// onResize run inside the loop, so a Pause handler runs before the caller sees the cancelled
// releases from the same poll.
std::vector<InputEvent> Window::pollEvents() {
    std::vector<InputEvent> out;
    // Window units to surface pixels (they differ on high-density displays).
    float sx = windowWidth_ > 0 ? float(surfaceWidth_) / float(windowWidth_) : 1.0f;
    float sy = windowHeight_ > 0 ? float(surfaceHeight_) / float(windowHeight_) : 1.0f;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        // SDL stamps events in milliseconds.
        double t = ev.common.timestamp / 1000.0;
        switch (ev.type) {
            case SDL_QUIT:
                quitRequested_ = true;
                if (onQuit) onQuit();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                cancelPointers(out, t);
                appEvent(AppEvent::Pause);
                break;
            case SDL_APP_DIDENTERFOREGROUND: appEvent(AppEvent::Resume); break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        quitRequested_ = true;
                        if (onQuit) onQuit();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // The flag lets a repeated notice through once, so FocusLost and
                        // FocusGained alternate. Pause and Resume for minimising are guarded in
                        // the same way.
                        if (!focused_) break;
                        focused_ = false;
                        cancelPointers(out, t);
                        appEvent(AppEvent::FocusLost);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        if (focused_) break;
                        focused_ = true;
                        appEvent(AppEvent::FocusGained);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        if (minimised_) break;
                        minimised_ = true;
                        cancelPointers(out, t);
                        appEvent(AppEvent::Pause);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN:
                        if (minimised_) {
                            minimised_ = false;
                            appEvent(AppEvent::Resume);
                        }
                        // The surface may have changed size along with the window's state.
                        updateLayout();
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        updateLayout();
                        // Refreshed at once, because mouse events later in this same poll are
                        // already in the new window's units.
                        sx = windowWidth_ > 0 ? float(surfaceWidth_) / float(windowWidth_) : 1.0f;
                        sy = windowHeight_ > 0 ? float(surfaceHeight_) / float(windowHeight_) : 1.0f;
                        break;
                    default: break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // Skips mouse events that SDL makes from touches, which would otherwise report a
                // finger twice.
                if (ev.button.which == SDL_TOUCH_MOUSEID) break;
                bool down = ev.type == SDL_MOUSEBUTTONDOWN;
                // With an 800-unit window on a 1600-pixel surface sx is 2, so x 100 becomes 200.
                // The position is kept for cancelPointers, which has no event to take one from.
                mouseX_ = float(ev.button.x) * sx;
                mouseY_ = float(ev.button.y) * sy;
                // The clamp keeps the shift inside a positive int whatever button number a device
                // reports.
                int bit = 1 << std::clamp(int(ev.button.button), 0, 30);
                // An up without a down (pressed before the window had focus) is dropped.
                if (!down && !(mouseButtons_ & bit)) break;
                mouseButtons_ = down ? (mouseButtons_ | bit) : (mouseButtons_ & ~bit);
                InputEvent e = pointerEvent(down ? InputEventType::PointerDown : InputEventType::PointerUp, mouseX_,
                                            mouseY_, t);
                e.pointer = 0;
                e.button = ev.button.button;
                out.push_back(e);
                break;
            }
            case SDL_MOUSEMOTION: {
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                mouseX_ = float(ev.motion.x) * sx;
                mouseY_ = float(ev.motion.y) * sy;
                InputEvent e = pointerEvent(InputEventType::PointerMove, mouseX_, mouseY_, t);
                e.pointer = 0;
                // True while any button is held, not just the left one.
                e.pressed = mouseButtons_ != 0;
                out.push_back(e);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger positions are fractions of the window.
                float fx = ev.tfinger.x * float(surfaceWidth_);
                float fy = ev.tfinger.y * float(surfaceHeight_);
                std::int64_t id = ev.tfinger.fingerId;
                auto it = fingers_.find(id);
                if (ev.type == SDL_FINGERDOWN) {
                    // The lowest pointer number not in use, so numbers stay small and stable.
                    int n = 1;
                    while (std::any_of(fingers_.begin(), fingers_.end(),
                                       [n](const auto& kv) { return kv.second.pointer == n; }))
                        ++n;
                    // Numbers start at 1 because 0 is the mouse. With fingers 1 and 2 down,
                    // lifting 1 and touching again gives 1, while the other finger keeps 2.
                    fingers_[id] = {n, fx, fy};
                    InputEvent e = pointerEvent(InputEventType::PointerDown, fx, fy, t);
                    e.pointer = n;
                    e.button = 1;
                    out.push_back(e);
                } else if (it != fingers_.end()) {
                    // Reached only for a known finger. After cancelPointers has emptied the map,
                    // further moves and the lift of that finger are ignored until it touches
                    // again.
                    it->second.x = fx;
                    it->second.y = fy;
                    bool up = ev.type == SDL_FINGERUP;
                    InputEvent e = pointerEvent(up ? InputEventType::PointerUp : InputEventType::PointerMove, fx, fy, t);
                    e.pointer = it->second.pointer;
                    e.button = 1;
                    e.pressed = !up;
                    out.push_back(e);
                    // Erased last, since the event reads the pointer number from this entry. Its
                    // number is then free for the next touch.
                    if (up) fingers_.erase(it);
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                RawKey k = keyOf(ev.key.keysym.sym);
                // Unmapped keys never reach the caller as key events; their characters can still
                // arrive as text.
                if (k == RawKey::Unknown) break;
                InputEvent e;
                e.type = ev.type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp;
                e.key = k;
                e.repeat = ev.key.repeat != 0;
                e.time = t;
                out.push_back(e);
                break;
            }
            case SDL_TEXTINPUT: {
                // Text that arrives after the field lost focus goes nowhere.
                if (!textInput_) break;
                InputEvent e;
                e.type = InputEventType::Text;
                e.text = ev.text.text;
                e.time = t;
                out.push_back(std::move(e));
                break;
            }
            // SDL_TEXTEDITING (an input method's text still being composed) is left to the input
            // method's own window; the composed text arrives as SDL_TEXTINPUT.
            default: break;
        }
    }
    return out;
}

void Window::setTextInput(bool on) {
    // Repeated calls with the same value do not reach SDL.
    if (on == textInput_) return;
    textInput_ = on;
    if (on) SDL_StartTextInput();
    else SDL_StopTextInput();
}

// Swaps first and then sleeps until the next deadline, so the wait falls after the picture is
// shown. A target of zero or less means no pacing here.
void Window::present() {
    SDL_GL_SwapWindow(sdl(window_));
    if (targetFps_ <= 0) return;
    double period = 1.0 / targetFps_;
    double now = nowSeconds();
    // With vsync on a display no faster than the target, the swap itself keeps time; pacing on top
    // of it would only miss vertical blanks. A minimised window idles at the frame rate.
    bool swapKeepsTime = vsync_ && refreshRate_ > 0 && refreshRate_ <= int(targetFps_ * 1.1);
    // The 10% margin absorbs refresh rates a little above the target: 60 frames per second accepts
    // displays up to 66 Hz, while a 144 Hz display needs the sleep.
    if (!swapKeepsTime || minimised_) {
        // Deadlines advance by whole periods, so small delays even out. At a 16.7 ms period, being
        // 5 ms late shortens the wait to 11.7 ms. Being 30 ms late restarts from now, which avoids
        // a burst of unpaced frames to catch up.
        if (nextFrame_ <= 0 || now - nextFrame_ > period) nextFrame_ = now;  // first frame, or we fell behind
        nextFrame_ += period;
        double wait = nextFrame_ - now;
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
}

// Reads the picture without its bars from the window's own framebuffer. Call it before present(),
// as the back buffer's contents are undefined after a swap.
std::vector<std::uint8_t> Window::readPixels() const { return readFramebuffer(0, picture_); }

std::string Window::videoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "?";
}

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(sdl(window_), title.c_str()); }

// The strings come from GL, so this window's context must be current.
std::string Window::describe() const {
    auto s = [](GLenum name) {
        const char* v = reinterpret_cast<const char*>(glGetString(name));
        return std::string(v ? v : "?");
    };
    return s(GL_VERSION) + " / " + s(GL_RENDERER);
}

}  // namespace eng
