#pragma once
// Registers the foundation's scene components with the engine's component registry, so scene data
// can name them.
void registerFoundationComponents();
