#pragma once
// The game's window (SDL2) with an OpenGL ES 3 context. The picture keeps the design aspect inside
// whatever size the window has (letterbox). Input comes out as raw InputEvents; quit and the app's
// focus and minimise changes come out through callbacks.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.h"  // AppEvent
#include "platform/render/render_target.h"
#include "platform/window/input_event.h"

namespace eng {

struct WindowOptions {
    std::string title = "Stack Mart";
    int width = 720;   // the design size: the picture keeps this aspect
    int height = 1280;
    int windowWidth = 0;  // the first window size; 0 x 0: the design size
    int windowHeight = 0;
    bool resizable = true;
    bool vsync = true;
    int targetFrameRate = 60;  // present() paces to this when vsync cannot; <= 0: no cap
    int samples = 0;           // multisampling; falls back to none when refused
    bool hidden = false;
    // Shrinks the first window size (aspect kept) when the display is smaller than the design size.
    bool fitToDisplay = true;
};

class Window {
public:
    // Opens the window and makes its GL ES 3 context current. None when no video device can be
    // opened or no GL ES 3 context made; lastError() then says why (also logged).
    static std::unique_ptr<Window> create(const WindowOptions& options = {});
    static const std::string& lastError();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles every pending window-system event: fires the callbacks below and returns the input,
    // in order. Call once per frame.
    std::vector<InputEvent> pollEvents();

    std::function<void()> onQuit;                 // the window was closed or the system asked to quit
    std::function<void(AppEvent)> onAppEvent;     // FocusLost/FocusGained, Pause (minimised), Resume
    std::function<void(int w, int h)> onResize;   // the picture's new size in pixels
    bool quitRequested() const { return quitRequested_; }

    // Where the renderer draws this frame: the window's framebuffer and the letterboxed picture.
    RenderTarget renderTarget() const;
    int pictureWidth() const { return picture_.width; }
    int pictureHeight() const { return picture_.height; }
    bool minimised() const { return minimised_; }

    // Shows the frame, then waits as needed to hold the target frame rate.
    void present();
    bool makeCurrent();
    // The picture as drawn so far this frame (call before present), RGBA8, top row first.
    std::vector<std::uint8_t> readPixels() const;

    // Typed text on or off: on while a text field has focus (a phone then shows its keyboard).
    // Off at the start, so plain key presses type nothing.
    void setTextInput(bool on);
    bool textInput() const { return textInput_; }

    void setTargetFrameRate(int fps) { targetFps_ = fps; }
    int targetFrameRate() const { return targetFps_; }
    bool vsync() const { return vsync_; }
    void setTitle(const std::string& title);
    // "OpenGL ES 3.x ... / renderer" of the window's context.
    std::string describe() const;
    // The window system SDL drives: "x11", "wayland", "offscreen" (nothing on screen) ...
    std::string videoDriver() const;

private:
    Window() = default;
    void updateLayout();
    InputEvent pointerEvent(InputEventType type, float surfaceX, float surfaceY, double time) const;
    void cancelPointers(std::vector<InputEvent>& out, double time);
    void appEvent(AppEvent e);

    void* window_ = nullptr;   // SDL_Window
    void* context_ = nullptr;  // SDL_GLContext
    int designWidth_ = 720, designHeight_ = 1280;
    int windowWidth_ = 0, windowHeight_ = 0;    // in window-system units
    int surfaceWidth_ = 0, surfaceHeight_ = 0;  // in pixels
    Viewport picture_;
    bool vsync_ = false;
    int refreshRate_ = 0;  // of the display, 0 when unknown
    int targetFps_ = 60;
    double nextFrame_ = 0;
    bool quitRequested_ = false;
    bool minimised_ = false;
    bool focused_ = true;
    bool textInput_ = false;
    struct Finger {
        int pointer;
        float x, y;  // last surface position
    };
    int mouseButtons_ = 0;  // bit per held button
    float mouseX_ = 0, mouseY_ = 0;
    std::map<std::int64_t, Finger> fingers_;  // by the window system's finger id
};

}  // namespace eng
