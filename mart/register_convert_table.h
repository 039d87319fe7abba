#pragma once
// Registers the conversion table with the engine's component registry, so scene data can name it.
void registerMartConvertTableComponents();
