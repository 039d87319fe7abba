#pragma once
// Registers the foundation's scene helpers (FollowPlayer, DelayDestroy, ParticleEndPosFixer,
// AutoFPS) with the engine's component registry, so scene data can name them.
void registerFoundationSceneHelpers();
