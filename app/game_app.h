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
    // The boot cannot go on (a scene or UI package that does not load); `why` says what.
    bool bootStopped(std::string& why) const;

    AppOptions options_;
    std::unique_ptr<eng::World> world_;
    long frames_ = 0;
    double simulated_ = 0;
    bool sceneRequested_ = false;
};
