/*
 * Runs the game from start to exit code. First setUp finds the assets, opens the saved
 * preferences, configures the services and builds the world; run then loads the boot scene and
 * enters a headless or a windowed loop. Both loops go through simulateFrame, which advances the
 * world, the simulated time and the clock shared with worker threads, and both stop on a failed
 * scene or UI package. Each ends by sending Quit, closing the mixer and printing the summary as
 * JSON. The destructor shuts the services down while the world still exists.
 */
#include "app/game_app.h"

#include "foundation/developer_switch.h"
#include "foundation/email_tool.h"

#include <atomic>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <iostream>
#include <unistd.h>

#include "platform/ads/ads.h"
#include "platform/analytics/analytics.h"
#include "platform/app/application.h"
#include "platform/camera/camera.h"
#include "platform/audio/audio_mixer.h"
#include "platform/consent/consent.h"
#include "platform/device/device.h"
#include "platform/gui/gui_system.h"
#include "platform/gui/label.h"
#include "platform/remote_config/remote_config.h"
#include "platform/social/social.h"
#include "platform/worker/worker.h"
#include "platform/input/input_script.h"
#include "platform/input/input_system.h"
#include "platform/log/log.h"
#include "platform/render/image.h"
#include "platform/render/offscreen.h"
#include "platform/render/renderer.h"
#include "platform/window/window.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "mart/GameTool.h"
#include "mart/MartSummary.h"
#include "runner/RunnerSummary.h"
#include "screens/ScreensLaterSteps.h"
#include "services/ServicesSummary.h"
#include "app/register_game.h"
#include "state/GameCounter.h"
#include "state/SceneName.h"
#include "state/StateSummary.h"
#include "ui/UITool.h"
#include "ui/WindowExtend.h"
#include "ui/WindowManager.h"

namespace fs = std::filesystem;

namespace {
// Linux names the running program through this link. If it cannot be read, the current directory
// is used, and setUp then looks for assets there.
std::string executableDir() {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return ".";
    // readlink adds no terminator; the size passed above leaves one byte free for it.
    buf[n] = 0;
    return fs::path(buf).parent_path().string();
}
// As a float this is slightly more than a sixtieth, which the frame count in runHeadless and the
// time sum in simulateFrame both allow for.
constexpr float kHeadlessStep = 1.0f / 60.0f;

// The game's real-time clock as the stand-in SDKs' worker threads read it (headless: simulated).
std::atomic<double> gRealtime{0};
// Used when --seconds is absent: a headless run has no window to close, so it needs an end of its
// own.
constexpr double kDefaultHeadlessSeconds = 5.0;
}  // namespace

GameApp::GameApp(AppOptions options) : options_(std::move(options)) {}
GameApp::~GameApp() {
    // The stand-ins' threads stop before the world goes, so none of them posts into a dying frame.
    shutDownStandIns();
}

// Turns the options into settings for each service. setUp calls it once the preferences store is
// open and before the world is made, so the settings are in place when the first scene loads.
void GameApp::configureStandIns(const std::string& dataDir) {
    eng::analytics::Settings analytics;
    analytics.dataDir = dataDir;
#ifndef NDEBUG
    analytics.echoToLog = true;
#endif
    eng::analytics::Analytics::configure(analytics);
    eng::remote_config::RemoteConfig::setDataDir(dataDir);

    eng::consent::Settings consent;
    consent.dataDir = dataDir;
    // autoAnswer is set to true for accept and false for decline. It stays untouched for window,
    // and for a windowed run without the option, so the question is then left to the consent
    // window.
    if (options_.consent == "accept" || options_.consent == "decline") consent.autoAnswer = options_.consent == "accept";
    else if (options_.headless && options_.consent.empty()) consent.autoAnswer = true;
    eng::consent::Consent::configure(consent);

    DeveloperSwitch::Set(options_.developer);
    EmailTool::SetSupportAddress(options_.supportAddress);

    eng::ads::Settings ads;
    ads.noFill = options_.adNoFill;
    // The headless default applies only when the option is missing; an explicit window is kept
    // even in a headless run and matches none of the cases below.
    std::string video = options_.adVideo.empty() && options_.headless ? "reward" : options_.adVideo;
    if (video == "reward") ads.windowless = eng::ads::WindowlessClose::AfterCountdown;
    else if (video == "skip") ads.windowless = eng::ads::WindowlessClose::Skip;
    else if (video == "hold") ads.windowless = eng::ads::WindowlessClose::Hold;
    // Headless countdowns follow simulated time, because the run may pass many game seconds in one
    // real second.
    if (options_.headless) ads.clock = [] { return gRealtime.load(); };
    eng::ads::Ads::configure(ads);

    eng::social::Settings social;
    social.deferredDeepLink = options_.deepLink;
    eng::social::Social::configure(social);

    if (!options_.locale.empty()) {
        // One locale feeds two settings: the country goes to the device and the language to the
        // application. Without the option neither is overridden.
        eng::device::Device::setCountryOverride(eng::device::Device::countryFromLocale(options_.locale));
        eng::Application::setSystemLanguage(eng::Application::languageFromLocale(options_.locale));
    }
}

// The destructor calls this on every path, also when setUp failed before configureStandIns ran, so
// each shutdown has to accept a service that was never configured.
void GameApp::shutDownStandIns() {
    eng::ads::Ads::shutdown();
    eng::consent::Consent::shutdown();
    eng::analytics::Analytics::shutdown();
    eng::remote_config::RemoteConfig::shutdown();
    eng::social::Social::shutdown();
    eng::device::Device::shutdown();
}

// Each step that can fail fills error and returns false, and run then exits with 1. The order
// matters: component types are registered before a world is made, and the input script is played
// only once the input system exists and knows its screen size.
bool GameApp::setUp(std::string& error) {
    std::string assets = options_.assetsDir;
    if (assets.empty()) {
        // Without --assets, a folder beside the executable wins over one in the working directory,
        // so an installed game can be started from anywhere.
        fs::path nextToExe = fs::path(executableDir()) / "assets";
        assets = fs::is_directory(nextToExe) ? nextToExe.string() : "assets";
    }
    // This also covers a folder given with --assets, which is not replaced by a fallback when it
    // is missing.
    if (!fs::is_directory(assets)) {
        error = "assets folder not found: " + assets;
        return false;
    }
    eng::Resources::setRoot(assets);

    std::string dataDir = options_.dataDir.empty() ? eng::defaultDataDir() : options_.dataDir;
    // Progress that cannot be saved is not played.
    std::string why;
    if (!eng::Prefs::instance().openFile((fs::path(dataDir) / "prefs.db").string(), &why)) {
        error = "cannot keep the saved game: " + why;
        return false;
    }

    configureStandIns(dataDir);
    registerAllComponents();
    world_ = std::make_unique<eng::World>();
    world_->makeActive();
    addEngineSystems(*world_);
    // Headless frames project world-space widgets and route touches for the picture size before
    // any frame is drawn; a window corrects it from its first frame.
    eng::Camera::setScreenSize(options_.width, options_.height);
    eng::gui::stageOf(*world_).setScreenSize(options_.width, options_.height);
    world_->ensureSystem<eng::InputSystem>().setScreenSize(static_cast<float>(options_.width),
                                                           static_cast<float>(options_.height));

    if (!options_.inputFile.empty()) {
        std::ifstream in(options_.inputFile);
        if (!in) {
            error = "cannot read input script " + options_.inputFile;
            return false;
        }
        std::stringstream text;
        text << in.rdbuf();
        eng::InputScript script = eng::InputScript::parse(text.str(), options_.inputFile);
        if (!script.ok()) {
            error = "bad input script: " + script.error();
            return false;
        }
        // The script is handed over only after it has parsed without error, so a bad script stops
        // the start instead of playing in part.
        world_->ensureSystem<eng::InputSystem>().play(script);
    }
    return true;
}

// One step of either loop. The time and frame counts change only here, so the summary and the
// --seconds limit agree on what was played.
void GameApp::simulateFrame(float step) {
    // A headless run outpaces the wall clock: the stand-ins answer what is due before the frame.
    if (options_.headless) eng::Worker::waitAllIdle();
    world_->frame(step);
    // Stored after the frame, so the worker threads read the time this frame has reached. It is
    // atomic because they read it while this thread writes.
    gRealtime.store(world_->time().realtimeSinceStartup());
    ++frames_;
    // Adds the exact sixtieth for a headless step. The float step is about 8.7e-10 too large, so
    // 3600 frames would add up to 60.000003 seconds instead of 60.
    simulated_ += static_cast<double>(step) == static_cast<double>(kHeadlessStep) ? 1.0 / 60.0 : step;
    // The developer option changes to its scene once the boot has reached its first game scene,
    // through the game's one scene change, so the game mode and the visit are kept as in play.
    if (!sceneRequested_ && !options_.scene.empty() && !world_->sceneLoadPending() &&
        world_->sceneName() != SceneName::Preload) {
        // Set even when the wanted scene is already loaded, so the request is spent once and later
        // scene changes in play are left alone.
        sceneRequested_ = true;
        if (world_->sceneName() != options_.scene) GameTool::ChangeScene(options_.scene, IdleLeaveType::NONE);
    }
}

// Failures before the first frame return 1 without a summary; after that the loops decide the exit
// code.
int GameApp::run() {
    std::string error;
    if (!setUp(error)) {
        std::cerr << "stackmart: " << error << "\n";
        return 1;
    }
    if (!world_->loadSceneNow("Preload")) {
        std::cerr << "stackmart: the boot scene could not be loaded\n";
        return 1;
    }
    // Started only after the boot scene has loaded, and before the first frame of either loop.
    ScreensLaterSteps::StartServices();
    return options_.headless ? runHeadless() : runWindowed();
}

// Also the fallback of runWindowed when there is no display or renderer; without --seconds such a
// run ends after the default five seconds.
int GameApp::runHeadless() {
    // Sound is mixed as in a windowed run, into SDL's silent driver.
    eng::AudioMixer::open("dummy");
    double seconds = options_.seconds >= 0 ? options_.seconds : kDefaultHeadlessSeconds;
    // Rounds to the nearest frame. For 5 seconds the division gives about 299.99998, which a plain
    // cast would cut to 299; adding 0.5 gives 300.
    long total = static_cast<long>(seconds / kHeadlessStep + 0.5);
    int code = 0;
    // Failures are checked before each frame, the first included, so a boot scene that has already
    // failed is not stepped.
    for (long i = 0; i < total && !sceneFailed() && !packageFailed(); ++i) simulateFrame(kHeadlessStep);
    if (sceneFailed() || packageFailed()) code = 1;
    // The picture is taken even after a failure, showing the state the run stopped in, and before
    // Quit can change the world.
    if (!options_.screenshot.empty() && !takeOffscreenShot()) code = 1;
    world_->notifyApp(eng::AppEvent::Quit);
    eng::AudioMixer::close();
    // Printed after Quit, so it includes what the handlers of that event changed.
    std::cout << summary().dump(2) << std::endl;
    return code;
}

// Headless frames are not drawn, so the target and the renderer are made only here, for one
// picture of the world as the last frame left it.
bool GameApp::takeOffscreenShot() {
    auto off = eng::Offscreen::create(options_.width, options_.height);
    if (!off) {
        std::cerr << "stackmart: no offscreen rendering: " << eng::Offscreen::lastError() << "\n";
        return false;
    }
    auto renderer = eng::Renderer::create();
    if (!renderer) {
        std::cerr << "stackmart: the renderer could not start\n";
        return false;
    }
    // The GUI needs the renderer attached before the render call, as in runWindowed.
    world_->ensureSystem<eng::gui::GuiSystem>().attach(*renderer);
    renderer->render(*world_, off->target());
    if (!off->writePng(options_.screenshot)) {
        std::cerr << "stackmart: could not write " << options_.screenshot << "\n";
        return false;
    }
    return true;
}

namespace {
// Maps window keys to game keys; none means the game has no use for the key, and feedInput drops
// it. With no default case, a compiler can warn about a key added to RawKey later.
std::optional<eng::Key> toInputKey(eng::RawKey k) {
    switch (k) {
        case eng::RawKey::Left: return eng::Key::Left;
        case eng::RawKey::Right: return eng::Key::Right;
        case eng::RawKey::Up: return eng::Key::Up;
        case eng::RawKey::Down: return eng::Key::Down;
        case eng::RawKey::W: return eng::Key::W;
        case eng::RawKey::A: return eng::Key::A;
        case eng::RawKey::S: return eng::Key::S;
        case eng::RawKey::D: return eng::Key::D;
        case eng::RawKey::Escape: return eng::Key::Escape;
        case eng::RawKey::Space: return eng::Key::Space;
        case eng::RawKey::F1: return eng::Key::F1;
        case eng::RawKey::Backspace: return eng::Key::Backspace;
        case eng::RawKey::Enter: return eng::Key::Enter;
        case eng::RawKey::Unknown: break;
    }
    return std::nullopt;
}

// The window reports picture pixels from the bottom-left; the input system counts from the top-left.
void feedInput(eng::InputSystem& input, const eng::InputEvent& e, int pictureHeight) {
    // With a picture 1280 high, a pointer at y 100 from the bottom becomes y 1180 from the top.
    eng::Vec2 p{e.x, static_cast<float>(pictureHeight) - e.y};
    switch (e.type) {
        case eng::InputEventType::PointerDown: input.pushPointerDown(p, e.pointer); break;
        case eng::InputEventType::PointerMove: input.pushPointerMove(p, e.pointer); break;
        case eng::InputEventType::PointerUp: input.pushPointerUp(p, e.pointer); break;
        case eng::InputEventType::KeyDown:
        case eng::InputEventType::KeyUp:
            // A held Backspace keeps erasing; other keys count once.
            if (e.repeat && e.key != eng::RawKey::Backspace) break;
            if (auto k = toInputKey(e.key)) input.setKey(*k, e.type == eng::InputEventType::KeyDown);
            break;
        case eng::InputEventType::Text: input.pushText(e.text); break;
    }
}
}  // namespace

// Plays in real time until the window closes, the --seconds limit is reached or a load fails.
int GameApp::runWindowed() {
    eng::WindowOptions wo;
    wo.width = options_.width;
    wo.height = options_.height;
    auto win = eng::Window::create(wo);
    if (!win) {
        std::cerr << "stackmart: no display (" << eng::Window::lastError() << "); running headless\n";
        return runHeadless();
    }
    auto renderer = eng::Renderer::create();
    if (!renderer) {
        std::cerr << "stackmart: the renderer could not start; running headless\n";
        return runHeadless();
    }
    world_->ensureSystem<eng::gui::GuiSystem>().attach(*renderer);
    // A machine without sound plays on silently (the mixer says why).
    eng::AudioMixer::open();
    // A player's clocks are the wall clock.
    auto start = std::chrono::steady_clock::now();
    // The start time is captured by value because the world keeps this clock after the function
    // has returned.
    world_->time().realtimeClock = [start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    bool quit = false;
    win->onQuit = [&] { quit = true; };
    win->onAppEvent = [&](eng::AppEvent e) { world_->notifyApp(e); };
    // A target rate of zero or less means the game has set none, and 60 is used.
    win->setTargetFrameRate(eng::Application::targetFrameRate() > 0 ? eng::Application::targetFrameRate() : 60);
    auto& input = world_->ensureSystem<eng::InputSystem>();
    auto last = std::chrono::steady_clock::now();
    int code = 0;
    while (!quit) {
        // Read again on each pass because the picture size can change, and before the events,
        // whose positions are turned over with the same height.
        input.setScreenSize(static_cast<float>(win->pictureWidth()), static_cast<float>(win->pictureHeight()));
        for (const eng::InputEvent& e : win->pollEvents()) feedInput(input, e, win->pictureHeight());
        // A quit that came with the events ends the loop before another frame, so no screenshot is
        // taken for it.
        if (quit) break;
        auto now = std::chrono::steady_clock::now();
        // A long stall counts as at most a tenth of a second: after a 2 second pause the world
        // moves on by 0.1, not 2. Simulated time can therefore fall behind the wall clock, and
        // --seconds counts simulated time.
        float step = std::min(0.1f, std::chrono::duration<float>(now - last).count());
        last = now;
        simulateFrame(step);
        // Asked after the frame, since the frame may have moved the text focus.
        win->setTextInput(input.textFocused());
        // A minimised game goes on simulating and only skips the drawing.
        if (!win->minimised()) renderer->render(*world_, win->renderTarget());
        if (options_.seconds >= 0 && simulated_ >= options_.seconds) quit = true;
        if (sceneFailed() || packageFailed()) {
            quit = true;
            code = 1;
        }
        // Taken on the last pass only, before present hands the drawn picture over.
        if (quit && !options_.screenshot.empty() && !writeWindowShot(*win)) code = 1;
        win->present();
    }
    world_->notifyApp(eng::AppEvent::Quit);
    eng::AudioMixer::close();
    std::cout << summary().dump(2) << std::endl;
    return code;
}

// The loops ask this on every frame, so the mutable flag keeps the message to a single line on
// stderr.
bool GameApp::sceneFailed() const {
    if (world_->failedScene().empty()) return false;
    if (!sceneFailureReported_) {
        sceneFailureReported_ = true;
        std::cerr << "stackmart: the scene \"" << world_->failedScene() << "\" could not be loaded\n";
    }
    return true;
}

// Names only the first failed package. The loops test the scene first, so when both have failed
// only the scene is reported.
bool GameApp::packageFailed() const {
    if (UITool::FailedPackages().empty()) return false;
    if (!packageFailureReported_) {
        packageFailureReported_ = true;
        std::cerr << "stackmart: the UI package \"" << UITool::FailedPackages().front()
                  << "\" is missing or damaged; the boot stops\n";
    }
    return true;
}

bool GameApp::writeWindowShot(eng::Window& win) {
    // The window may be smaller than asked (a small display); the picture keeps the asked size.
    const int w = options_.width, h = options_.height;
    const int pw = win.pictureWidth(), ph = win.pictureHeight();
    std::vector<std::uint8_t> pixels = win.readPixels();
    // The sizes are checked before the product, as a negative one would turn into a huge unsigned
    // value. The buffer must hold exactly 4 bytes a pixel, or the copy below would read outside
    // it.
    if (pw <= 0 || ph <= 0 || pixels.size() != static_cast<std::size_t>(pw) * ph * 4) {
        std::cerr << "stackmart: could not read the window's picture for " << options_.screenshot << "\n";
        return false;
    }
    if (pw != w || ph != h) {
        std::vector<std::uint8_t> scaled(static_cast<std::size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y) {
            // Takes the nearest source row at or above the exact place. Scaling 960 rows to 1280,
            // row 1279 reads 1279 * 960 / 1280 = 959, the last one, so the index stays in range.
            // Multiplying before dividing keeps the fraction from being lost.
            const int sy = static_cast<int>(static_cast<long long>(y) * ph / h);
            for (int x = 0; x < w; ++x) {
                const int sx = static_cast<int>(static_cast<long long>(x) * pw / w);
                std::copy_n(&pixels[(static_cast<std::size_t>(sy) * pw + sx) * 4], 4,
                            &scaled[(static_cast<std::size_t>(y) * w + x) * 4]);
            }
        }
        pixels = std::move(scaled);
    }
    if (!eng::writePng(options_.screenshot, pixels, w, h)) {
        std::cerr << "stackmart: could not write " << options_.screenshot << "\n";
        return false;
    }
    return true;
}

// Reports the run in a fixed key order, since ordered_json keeps the order of insertion and two
// runs can then be compared as text.
nlohmann::ordered_json GameApp::summary() const {
    nlohmann::ordered_json j;
    j["frames"] = frames_;
    // Rounding to six decimals hides the small error left by adding many sixtieths.
    j["seconds"] = std::round(simulated_ * 1e6) / 1e6;
    // The world is missing until setUp has made it, so the scene and the object count fall back to
    // empty and 0.
    j["scene"] = world_ ? world_->sceneName() : std::string();
    j["objects"] = world_ ? world_->objectCount() : 0;
    j["state"] = stateSummary();
    j["mart"] = martSummary();
    nlohmann::ordered_json windows = nlohmann::ordered_json::array();
    for (WindowExtend* w : WindowManager::LiveWindows())
        windows.push_back({{"id", std::string(WindowIdName(w->windowId()))}, {"showing", w->isShowing()},
                           {"visible", w->visible()}});
    j["windows"] = windows;
    j["runner"] = runnerSummary();
    j["playSeconds"] = std::round(GameCounter::onlineTime() * 100.0) / 100.0;
    j["services"] = servicesSummary();
    return j;
}
