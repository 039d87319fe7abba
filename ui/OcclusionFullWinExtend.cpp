/*
 * Fits a full-screen window to the root less the bottom strip, and tells UIStacker when it closes.
 */
#include "ui/OcclusionFullWinExtend.h"

#include "ui/UIStacker.h"

OcclusionFullWinExtend::OcclusionFullWinExtend() { modalAlpha = 0; }

void OcclusionFullWinExtend::Close() {
    // Set first, so IsOnClosing already answers true during the UIStacker update.
    _isClosing = true;
    UIStacker::OcclusionFullWinUpdate(false);
    WindowExtend::Close(false);
}

void OcclusionFullWinExtend::onInit() {
    WindowExtend::onInit();
    ReMakeFullScreen();
}

void OcclusionFullWinExtend::ReMakeFullScreen() {
    if (_ignoreAdapt) return;
    if (eng::gui::Panel* root = Root()) setSize(root->width(), root->height() - FixBottomHeight);
}
