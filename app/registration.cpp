// Every subsystem's component types and engine facilities, wired in one place.
#include "app/game_app.h"

void registerAllComponents() {
    static bool done = false;
    if (done) return;
    done = true;
}

void addEngineSystems(eng::World& world) {}
