#pragma once
// Scene components of the unlock slots and their pads.
void registerMartSlotComponents();
