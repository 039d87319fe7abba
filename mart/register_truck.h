#pragma once
// The delivery truck's scene component.
void registerMartTruckComponents();
