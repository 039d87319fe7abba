#pragma once
// Registers GameTool's scene companions (MartResourcePool, TriggerDelegate, AutoMover) with the
// engine's component registry, so scene data can name them.
void registerMartSceneCompanionComponents();
