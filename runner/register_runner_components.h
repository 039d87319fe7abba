#pragma once
// Registers the runner's component types with their scene data fields (once).
void registerRunnerComponents();
