#pragma once
// The engine's clocks. Every clock is injectable: the frame loop is given each frame's real time step,
// and "real time since start" comes from a clock function that tests and headless runs can replace.
#include <functional>

namespace eng {

struct Time {
    float deltaTime = 0;            // scaled, clamped frame time (fixedDeltaTime inside a fixed step)
    float unscaledDeltaTime = 0;    // the frame's real time step
    double time = 0;                // scaled game time since start
    double unscaledTime = 0;        // sum of real frame steps
    float fixedDeltaTime = 0.02f;   // fixed step length
    double fixedTime = 0;           // game time at the current fixed step
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;  // upper clamp of one frame's scaled step
    long frameCount = 0;
    bool inFixedStep = false;

    // Seconds of real time since start. Default: the sum of real frame steps (deterministic);
    // a windowed run installs the wall clock.
    double realtimeSinceStartup() const { return realtimeClock ? realtimeClock() : unscaledTime; }
    std::function<double()> realtimeClock;

    // Starts a frame with the given real step.
    void beginFrame(float realStep) {
        if (realStep < 0) realStep = 0;
        unscaledDeltaTime = realStep;
        unscaledTime += realStep;
        float clamped = realStep > maximumDeltaTime ? maximumDeltaTime : realStep;
        deltaTime = clamped * (timeScale < 0 ? 0 : timeScale);
        time += deltaTime;
    }
};

}  // namespace eng
