/*
 * Looks for its clock anew on each call, so the source, and with it the zero point, can change
 * between two calls when a world becomes active or a clock is installed.
 */
#include "foundation/real_time.h"

#include <chrono>

#include "platform/core/world.h"

namespace {
std::function<double()>& clockRef() {
    static std::function<double()> clock;
    return clock;
}
}  // namespace

double RealTime::SinceStartup() {
    if (auto& clock = clockRef()) return clock();
    if (eng::World* w = eng::World::active()) return w->time().realtimeSinceStartup();
    // Zero here is the first call that gets this far, not the start of the process.
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RealTime::SetClock(std::function<double()> clock) { clockRef() = std::move(clock); }
