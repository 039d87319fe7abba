#include "app/game_app.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <iostream>
#include <unistd.h>

#include "platform/input/input_script.h"
#include "platform/input/input_system.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "state/GameCounter.h"
#include "state/StateSummary.h"

namespace fs = std::filesystem;

namespace {
std::string executableDir() {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return ".";
    buf[n] = 0;
    return fs::path(buf).parent_path().string();
}
constexpr float kHeadlessStep = 1.0f / 60.0f;
constexpr double kDefaultHeadlessSeconds = 5.0;
}  // namespace

GameApp::GameApp(AppOptions options) : options_(std::move(options)) {}
GameApp::~GameApp() = default;

bool GameApp::setUp(std::string& error) {
    std::string assets = options_.assetsDir;
    if (assets.empty()) {
        fs::path nextToExe = fs::path(executableDir()) / "assets";
        assets = fs::is_directory(nextToExe) ? nextToExe.string() : "assets";
    }
    if (!fs::is_directory(assets)) {
        error = "assets folder not found: " + assets;
        return false;
    }
    eng::Resources::setRoot(assets);

    std::string dataDir = options_.dataDir.empty() ? eng::defaultDataDir() : options_.dataDir;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (!eng::Prefs::instance().openFile((fs::path(dataDir) / "prefs.db").string()))
        eng::Log::warning("preferences kept in memory only: " + dataDir + " is not writable");

    registerAllComponents();
    world_ = std::make_unique<eng::World>();
    world_->makeActive();
    addEngineSystems(*world_);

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
        world_->ensureSystem<eng::InputSystem>().play(script);
    }
    return true;
}

void GameApp::simulateFrame(float step) {
    world_->frame(step);
    ++frames_;
    simulated_ += static_cast<double>(step) == static_cast<double>(kHeadlessStep) ? 1.0 / 60.0 : step;
    // The developer option loads its scene once the boot has run its first frame.
    if (!sceneRequested_ && !options_.scene.empty()) {
        sceneRequested_ = true;
        world_->loadScene(options_.scene);
    }
}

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
    return options_.headless ? runHeadless() : runWindowed();
}

int GameApp::runHeadless() {
    double seconds = options_.seconds >= 0 ? options_.seconds : kDefaultHeadlessSeconds;
    long total = static_cast<long>(seconds / kHeadlessStep + 0.5);
    for (long i = 0; i < total; ++i) simulateFrame(kHeadlessStep);
    world_->notifyApp(eng::AppEvent::Quit);
    std::cout << summary().dump(2) << std::endl;
    return 0;
}

int GameApp::runWindowed() {
    // The window comes with the renderer; until then a windowed start runs headless.
    eng::Log::info("no window available; running headless");
    return runHeadless();
}

nlohmann::ordered_json GameApp::summary() const {
    nlohmann::ordered_json j;
    j["frames"] = frames_;
    j["seconds"] = std::round(simulated_ * 1e6) / 1e6;
    j["scene"] = world_ ? world_->sceneName() : std::string();
    j["objects"] = world_ ? world_->objectCount() : 0;
    j["state"] = stateSummary();
    j["playSeconds"] = std::round(GameCounter::onlineTime() * 100.0) / 100.0;
    return j;
}
