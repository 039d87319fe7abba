#pragma once
// The guide's component types and the boot's loading of the guide's saved state.
void registerMartGuideComponents();
