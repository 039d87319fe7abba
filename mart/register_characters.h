#pragma once
// Registers the supermarket's characters and scene manager (GameCharacter, MartPlayer,
// MartSceneManager) with the engine's component registry, so scene data can name them.
void registerMartCharacterComponents();
