#pragma once
// Registers the item containers, money piles and stacks and the shelves with the engine's component
// registry, so scene data can name them.
void registerMartContainerComponents();
