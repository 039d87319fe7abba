#pragma once
// Boot component: prepares the window framework and drains the main-thread call queue each frame.
#include "platform/core/component.h"

class PreloadInit : public eng::Component {
public:
    void onCreate() override;
    void onUpdate() override;

    // The first queued call: loads the "Preload" UI package and opens the first windows.
    static void LoadUIPack();
    // How many times LoadUIPack ran (the boot's first queued call; tests read it).
    static int uiPackLoads();
};
