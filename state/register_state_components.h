#pragma once
// Registers the boot components (GameInit, GameManager, PreloadInit) for scene data.
void registerStateComponents();
