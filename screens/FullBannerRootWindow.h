#pragma once
// The banner root (FULL_ROOT): a full-size window at the bottom of the UI root holding the banner
// placeholder; opened at boot when the banner switch is on and never closed.
#include "ui/WindowExtend.h"

class FullBannerRootWindow : public WindowExtend {
public:
    FullBannerRootWindow() {
        fitType = FitScreen::FullScreen;
        useModal = false;
    }
};
