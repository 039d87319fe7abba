#pragma once
// The full-screen window: UIStacker shows only the topmost of these (the ones below hide their
// content), and it can keep a strip free at the bottom for a banner.
#include "ui/WindowExtend.h"

class IOcclusionFullWin {
public:
    virtual ~IOcclusionFullWin() = default;
    virtual void OnOcclusUpdate(bool show) = 0;
    virtual bool IsOnClosing() = 0;
};

class IAdaptFullWin {
public:
    virtual ~IAdaptFullWin() = default;
    virtual void ValidateSize() = 0;
};

class OcclusionFullWinExtend : public WindowExtend, public IOcclusionFullWin, public IAdaptFullWin {
public:
    OcclusionFullWinExtend();

    // Height kept free at the bottom of full-screen windows (set by the banner placeholder).
    static inline float FixBottomHeight = 0;

    // Marks itself closing, lets the full-screen window below show at once, then closes.
    void Close() override;
    using WindowExtend::Close;

    void OnOcclusUpdate(bool show) override { OnUpdateOcclus(show); }
    bool IsOnClosing() override { return _isClosing; }
    void ValidateSize() override { ReMakeFullScreen(); }

protected:
    void onInit() override;
    // Full-screen windows override it to show or hide their content.
    virtual void OnUpdateOcclus(bool show) { (void)show; }
    void ReMakeFullScreen();

    bool _isClosing = false;
    // While set the window keeps the root's full size, whatever the banner strip.
    bool _ignoreAdapt = true;
};
