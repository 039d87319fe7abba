#pragma once
// Registers every supermarket component for scene data.
void registerMartComponents();
