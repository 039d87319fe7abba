#pragma once
// Registers the manual conversion tables' mini-game components for scene data.
void registerConvertControlComponents();
