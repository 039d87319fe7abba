#pragma once
// Registers the money suitcase's scene components for scene data.
void registerMartSuitcaseComponents();
