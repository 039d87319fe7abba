/*
 * Checks the window layer from the letterbox arithmetic up to a real window with GL output and
 * input. The pure tests compare fixed sizes and points. The offscreen tests share a fixture that
 * makes a window, then push hand-built SDL events into SDL's queue and let pollEvents() turn them
 * into input events, app events and quit callbacks. The events go through SDL's process-wide
 * queue, so the fixture drains it before each test body starts. One test instead renders a scene
 * and reads pixels back before presenting.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/render/image.h"
#include "platform/render/renderer.h"
#include "platform/window/letterbox.h"
#include "platform/window/window.h"

using namespace eng;

// The smaller of the two scale factors wins and the rest is split into two bars. For 1920x1080 the
// height limits: 1080/1280 = 0.84375, so the width is 607.5, rounded to 608, and x = (1920 - 608)
// / 2 = 656. A surface with a zero side must give an all-zero viewport, not a division by zero.
TEST(WindowLetterbox, PictureKeepsTheDesignAspectCentred) {
    const struct {
        int sw, sh;
        Viewport expect;
    } cases[] = {
        {720, 1280, {0, 0, 720, 1280}},   // exact
        {360, 640, {0, 0, 360, 640}},     // same aspect, smaller
        {1280, 1280, {280, 0, 720, 1280}},  // too wide: bars left and right
        {720, 1600, {0, 160, 720, 1280}},   // too tall: bars top and bottom
        {1920, 1080, {656, 0, 608, 1080}},  // landscape monitor
        {0, 500, {0, 0, 0, 0}},             // minimised
    };
    for (auto& c : cases) {
        Viewport v = letterbox(c.sw, c.sh, 720, 1280);
        EXPECT_EQ(v, c.expect) << c.sw << "x" << c.sh << " -> " << v.x << "," << v.y << " " << v.width << "x"
                               << v.height;
    }
}

// Surface points count y down from the top, picture points count it up from the bottom, so the
// surface height is needed for the flip. In the tall case y = 1600 - 160 = 1440 from the bottom,
// less the lower bar of 160, gives 1280. Points over a bar are not clamped: x = 100 - 280 = -180.
TEST(WindowLetterbox, SurfacePointsMapToPicturePixelsFromTheBottomLeft) {
    Viewport pic = letterbox(1280, 1280, 720, 1280);  // x 280..1000
    Vec2 topLeft = surfaceToPicture(280, 0, 1280, pic);
    EXPECT_FLOAT_EQ(topLeft.x, 0);
    EXPECT_FLOAT_EQ(topLeft.y, 1280);
    Vec2 bottomRight = surfaceToPicture(1000, 1280, 1280, pic);
    EXPECT_FLOAT_EQ(bottomRight.x, 720);
    EXPECT_FLOAT_EQ(bottomRight.y, 0);
    EXPECT_LT(surfaceToPicture(100, 600, 1280, pic).x, 0) << "over the left bar";

    Viewport tall = letterbox(720, 1600, 720, 1280);  // y 160..1440 from the bottom
    Vec2 p = surfaceToPicture(10, 160, 1600, tall);   // 160 below the top edge = the picture's top row
    EXPECT_FLOAT_EQ(p.y, 1280);
}

TEST(Window, CreateSaysWhyWhenThereIsNoDisplay) {
    // Point the window system at an X server that is not there.
    std::string oldDriver = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
    // Copied into a string because the pointer from getenv may stop being valid once setenv
    // changes the variable.
    std::string oldDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("DISPLAY", ":93517", 1);
    auto w = Window::create();
    EXPECT_EQ(w, nullptr);
    EXPECT_NE(Window::lastError().find("no video device"), std::string::npos) << Window::lastError();
    // The environment belongs to the whole process, so later tests would inherit the dead display
    // without this.
    oldDriver.empty() ? unsetenv("SDL_VIDEODRIVER") : setenv("SDL_VIDEODRIVER", oldDriver.c_str(), 1);
    oldDisplay.empty() ? unsetenv("DISPLAY") : setenv("DISPLAY", oldDisplay.c_str(), 1);
}

// A real window through SDL's offscreen driver: no display needed, the same GL ES path as on screen.
class WindowOffscreen : public ::testing::Test {
protected:
    // GTEST_SKIP leaves SetUp at once and the test body does not run, but TearDown still does, so
    // the driver variable is restored even when no window could be made.
    void SetUp() override {
        const char* old = std::getenv("SDL_VIDEODRIVER");
        oldDriver_ = old ? old : "";
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        window_ = Window::create(options());
        if (!window_) GTEST_SKIP() << "SDL's offscreen driver is not available: " << Window::lastError();
        window_->onQuit = [this] { ++quits_; };
        window_->onAppEvent = [this](AppEvent e) { appEvents_.push_back(e); };
        window_->pollEvents();  // whatever the driver queued at creation
        appEvents_.clear();
    }
    virtual WindowOptions options() const {
        WindowOptions o;
        o.width = 360;
        o.height = 640;
        return o;
    }
    // The window goes first because its callbacks hold this and write to quits_ and appEvents_.
    // Left to the destructor, appEvents_ would be destroyed before window_, since members go in
    // reverse order of declaration.
    void TearDown() override {
        window_.reset();
        oldDriver_.empty() ? unsetenv("SDL_VIDEODRIVER") : setenv("SDL_VIDEODRIVER", oldDriver_.c_str(), 1);
    }
    // SDL copies the event into its queue, so passing a local is fine. A result of 1 means queued;
    // 0 means an event filter dropped it.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static SDL_Event windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }

    std::string oldDriver_;
    std::unique_ptr<Window> window_;
    int quits_ = 0;
    std::vector<AppEvent> appEvents_;
};

// Twice as wide as the design: bars left and right.
class WindowOffscreenWide : public WindowOffscreen {
protected:
    // The picture size stays 360x640 while the surface becomes 720x640. The height limits the
    // scale to 1, so the picture starts at x = (720 - 360) / 2 = 180.
    WindowOptions options() const override {
        WindowOptions o = WindowOffscreen::options();
        o.windowWidth = 720;
        o.windowHeight = 640;
        return o;
    }
};

TEST_F(WindowOffscreenWide, RendersTheSceneIntoTheLetterboxedPicture) {
    auto renderer = Renderer::create();
    ASSERT_NE(renderer, nullptr);
    World world;
    GameObject* camObj = world.createObject("Camera");
    camObj->transform().setPosition({0, 12, -9});
    camObj->transform().setEulerAngles({55, 0, 0});
    Camera* cam = camObj->addComponent<Camera>();
    cam->makeMain();
    auto* box = world.createObject("Box")->addComponent<Shape>();
    box->color = {0.9f, 0.15f, 0.1f, 1};

    RenderTarget t = window_->renderTarget();
    ASSERT_EQ(t.surfaceWidth, 720);
    EXPECT_EQ(t.picture, (Viewport{180, 0, 360, 640}));
    renderer->render(world, t);
    // Rendering must size the camera to the picture, not to the 720 wide surface; the screen point
    // below is in picture pixels because of that.
    EXPECT_EQ(cam->pixelWidth(), 360);

    std::vector<std::uint8_t> picture = window_->readPixels();
    ASSERT_EQ(picture.size(), 360u * 640u * 4u);
    Vec3 s = cam->worldToScreenPoint({0, 0.5f, 0});  // the box's top
    // readPixels() starts with the top row while screen y counts from the bottom, so the row is
    // flipped: a y of 340.5 reads row 640 - 1 - 340 = 299. Each row has 360 pixels of 4 bytes.
    const std::uint8_t* p = &picture[(std::size_t(640 - 1 - int(s.y)) * 360 + int(s.x)) * 4];
    EXPECT_GT(p[0], 2 * p[1]);
    EXPECT_GT(p[0], 2 * p[2]);
    // The bars stay black.
    std::vector<std::uint8_t> bar = readFramebuffer(0, Viewport{10, 300, 1, 1});
    EXPECT_EQ(bar[0] + bar[1] + bar[2], 0);
    // Presenting comes last because the back buffer's contents are not guaranteed after a swap.
    window_->present();
}

TEST_F(WindowOffscreen, EventsComeOutAsInputEventsAndCallbacks) {
    const int h = window_->pictureHeight();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 20;
    push(e);
    // SDL_Event is a union, so it is cleared between kinds; otherwise bytes of the button event
    // would be read as motion fields.
    e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 30;
    e.motion.y = 40;
    push(e);
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_w;
    push(e);
    e.key.keysym.sym = SDLK_F5;  // not one the game uses
    push(e);
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 77;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    push(e);
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));

    std::vector<InputEvent> ev = window_->pollEvents();
    // Six SDL events went in and six input events come out, but not one for one: F5 gives nothing,
    // and the focus loss gives two pointer releases.
    ASSERT_EQ(ev.size(), 6u);
    EXPECT_EQ(ev[0].type, InputEventType::PointerDown);
    EXPECT_EQ(ev[0].pointer, 0);
    EXPECT_EQ(ev[0].button, 1);
    EXPECT_FLOAT_EQ(ev[0].x, 10);
    EXPECT_FLOAT_EQ(ev[0].y, float(h - 20));  // from the bottom, like camera screen points
    EXPECT_EQ(ev[1].type, InputEventType::PointerMove);
    // The motion event's own button state was left at zero, so this must come from the press the
    // window remembered.
    EXPECT_TRUE(ev[1].pressed);
    EXPECT_FLOAT_EQ(ev[1].y, float(h - 40));
    EXPECT_EQ(ev[2].type, InputEventType::KeyDown);
    EXPECT_EQ(ev[2].key, RawKey::W);
    EXPECT_EQ(ev[3].type, InputEventType::PointerDown);
    EXPECT_EQ(ev[3].pointer, 1);
    EXPECT_FLOAT_EQ(ev[3].x, 0.5f * window_->pictureWidth());
    // A finger's position is a fraction measured from the top, so 0.25 down becomes 0.75 of the
    // height up.
    EXPECT_FLOAT_EQ(ev[3].y, 0.75f * h);
    // Losing focus lets go of everything held, so nothing stays pressed while away.
    EXPECT_EQ(ev[4].type, InputEventType::PointerUp);
    EXPECT_TRUE(ev[4].cancelled);
    EXPECT_EQ(ev[4].pointer, 0);
    EXPECT_EQ(ev[5].type, InputEventType::PointerUp);
    EXPECT_EQ(ev[5].pointer, 1);
    EXPECT_EQ(appEvents_, (std::vector<AppEvent>{AppEvent::FocusLost}));

    // A finger lifted after the cancel, and a button released that was never pressed here: dropped.
    e = {};
    e.type = SDL_FINGERUP;
    e.tfinger.fingerId = 77;
    push(e);
    e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    push(e);
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    push(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    push(windowEvent(SDL_WINDOWEVENT_RESTORED));
    e = {};
    e.type = SDL_QUIT;
    push(e);
    ev = window_->pollEvents();
    EXPECT_TRUE(ev.empty());
    // The list was not cleared after the first poll, so it still begins with FocusLost.
    EXPECT_EQ(appEvents_, (std::vector<AppEvent>{AppEvent::FocusLost, AppEvent::FocusGained, AppEvent::Pause,
                                                AppEvent::Resume}));
    EXPECT_EQ(quits_, 1);
    EXPECT_TRUE(window_->quitRequested());
}

TEST_F(WindowOffscreen, TypedTextComesOutOnlyWhileTextInputIsOn) {
    auto text = [](const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
        return e;
    };
    EXPECT_FALSE(window_->textInput());
    // SDL keeps this state for the whole process, so it is checked apart from the window's own
    // flag.
    EXPECT_FALSE(SDL_IsTextInputActive()) << "plain key presses type nothing at the start";
    push(text("w"));
    EXPECT_TRUE(window_->pollEvents().empty());

    window_->setTextInput(true);
    EXPECT_TRUE(SDL_IsTextInputActive());
    push(text("5\xC3\xA9"));
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_BACKSPACE;
    e.key.repeat = 1;
    push(e);
    e.key.keysym.sym = SDLK_KP_ENTER;
    e.key.repeat = 0;
    push(e);
    std::vector<InputEvent> ev = window_->pollEvents();
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].type, InputEventType::Text);
    EXPECT_EQ(ev[0].text, "5\xC3\xA9");
    EXPECT_EQ(ev[1].key, RawKey::Backspace);
    EXPECT_TRUE(ev[1].repeat);
    EXPECT_EQ(ev[2].key, RawKey::Enter);

    window_->setTextInput(false);
    EXPECT_FALSE(SDL_IsTextInputActive());
}

// SDL finger ids are arbitrary, so they are mapped to small numbers, with 0 kept for the mouse.
// 500 gets 1 and 600 gets 2; lifting 500 frees 1 for 700, while 600 keeps 2 for its whole touch.
TEST_F(WindowOffscreen, TouchPointersTakeTheLowestFreeNumber) {
    auto finger = [](Uint32 type, SDL_FingerID id) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = 0.5f;
        e.tfinger.y = 0.5f;
        return e;
    };
    push(finger(SDL_FINGERDOWN, 500));
    push(finger(SDL_FINGERDOWN, 600));
    push(finger(SDL_FINGERUP, 500));
    push(finger(SDL_FINGERDOWN, 700));  // takes 1 again
    push(finger(SDL_FINGERMOTION, 600));
    std::vector<InputEvent> ev = window_->pollEvents();
    ASSERT_EQ(ev.size(), 5u);
    EXPECT_EQ(ev[0].pointer, 1);
    EXPECT_EQ(ev[1].pointer, 2);
    EXPECT_EQ(ev[2].pointer, 1);
    EXPECT_EQ(ev[2].type, InputEventType::PointerUp);
    EXPECT_EQ(ev[3].pointer, 1);
    EXPECT_EQ(ev[4].pointer, 2);
    EXPECT_TRUE(ev[4].pressed);
}
