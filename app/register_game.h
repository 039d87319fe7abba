#pragma once
// The whole game's wiring, used by the executable and by tests that run real scenes.
namespace eng {
class World;
}

// Registers every component type of every subsystem with the engine (once).
void registerAllComponents();
// Adds the engine facilities the game runs on to a world.
void addEngineSystems(eng::World& world);
