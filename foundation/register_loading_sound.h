#pragma once
// Registers the sound components of the foundation library ("QelAudioSourceProbe").
void registerFoundationLoadingSound();
