#pragma once
// The game's process: sets up the engine facilities, boots "Preload" and runs the frame loop,
// headless (fixed 60 steps per simulated second, as fast as the machine runs) or in a window.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app_options.h"
#include "platform/core/world.h"

namespace eng {
class Window;
}

class GameApp {
public:
    explicit GameApp(AppOptions options);
    ~GameApp();
    // Runs to the end; returns the process exit code.
    int run();

    eng::World& world() { return *world_; }
    // The JSON printed at the end of a headless run.
    nlohmann::ordered_json summary() const;

private:
    bool setUp(std::string& error);
    int runHeadless();
    int runWindowed();
    void simulateFrame(float step);
    bool takeOffscreenShot();
    void configureStandIns(const std::string& dataDir);
    void shutDownStandIns();
    bool writeWindowShot(eng::Window& win);
    // True once a scene load has failed; says so on stderr the first time.
    bool sceneFailed() const;
    // True once a UI package of the boot failed to load; says so on stderr the first time.
    bool packageFailed() const;

    AppOptions options_;
    std::unique_ptr<eng::World> world_;
    long frames_ = 0;
    double simulated_ = 0;
    bool sceneRequested_ = false;
    mutable bool sceneFailureReported_ = false;
    mutable bool packageFailureReported_ = false;
};
