#pragma once
// Seconds of real time since start-up, as the foundation's budgets and caches measure it. By default
// the active world's real-time clock (which a windowed run ties to the wall clock), else a steady
// clock; tests install their own.
#include <functional>

class RealTime {
public:
    static double SinceStartup();
    // Replaces the clock; an empty function restores the default.
    static void SetClock(std::function<double()> clock);
};
