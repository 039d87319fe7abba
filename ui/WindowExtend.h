#pragma once
// The base of every game window, over the toolkit's window: its content is one generated component
// of a UI package (loaded before the first show), laid out centred or full-screen, with an optional
// dimming layer, show and hide animations, and a close button "btnClose" in the content's "frame".
// Windows are built only by WindowManager::Open and disposed when their close ends (unless closed
// with only-hide). Everything runs on the main thread.
#include <functional>
#include <string>
#include <vector>

#include "foundation/delegate_def.h"
#include "platform/core/handle.h"
#include "platform/gui/graph.h"
#include "platform/gui/window.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween_ref.h"
#include "ui/WindowInfo.h"

class AudioClip;

enum class FitScreen { None, Center, FullScreen };
enum class FadeInType { None, ScaleIn, UpIn, DownIn, LeftIn, RightIn };
enum class FadeOutType { None, ScaleOut, UpOut, DownOut, LeftOut, RightOut, AlphaOut };

// A named list of listeners owned by a window ("onOpened", "onClosed").
class WindowEventListener {
public:
    explicit WindowEventListener(std::string name) : _name(std::move(name)) {}
    const std::string& name() const { return _name; }
    void Add(std::function<void()> fn) { _fns.push_back(std::move(fn)); }
    void Clear() { _fns.clear(); }
    bool Empty() const { return _fns.empty(); }
    // Runs the listeners as they were when the call began.
    void Call() const {
        std::vector<std::function<void()>> snapshot = _fns;
        for (auto& fn : snapshot)
            if (fn) fn();
    }

private:
    std::string _name;
    std::vector<std::function<void()>> _fns;
};

class WindowExtend : public eng::gui::Window {
public:
    WindowExtend();
    ~WindowExtend() override;

    // --- settings (a window class changes them in its constructor)
    bool useModal = false;
    float modalAlpha = 0.4f;
    bool closeWhenClickModal = false;
    FitScreen fitType = FitScreen::Center;
    FadeInType fadeInType = FadeInType::None;
    eng::Ease fadeInEase = eng::Ease::OutBack;
    FadeOutType fadeOutType = FadeOutType::None;
    eng::Ease fadeOutEase = eng::Ease::InBack;
    bool ignoreEngineTimeScale = false;
    bool playAudio = false;
    bool onlyHideWhenClose = false;
    bool closeWhenEscape = false;

    // --- shared settings
    static inline float fadeInDuration = 0.5f;
    static inline float fadeOutDuration = 0.3f;
    static inline std::shared_ptr<AudioClip> openAudio;
    static inline std::shared_ptr<AudioClip> closeAudio;
    static inline calleeVoid calleeWindowOpen;
    static inline calleeVoid calleeWindowClose;

    // --- state
    const std::string& uuid() const { return _uuid; }
    const WindowInfo* windowInfo() const { return _windowInfo.windowType ? &_windowInfo : nullptr; }
    WindowId windowId() const { return _windowInfo.windowId; }
    WindowEventListener onOpened{"onOpened"};
    WindowEventListener onClosed{"onClosed"};
    eng::Handle<eng::gui::Graph> modalLayer;
    bool isTopWindow() const;
    bool isDisposed() const { return _disposed; }

    // Called by WindowManager right after construction: the registration this window was built
    // from, and its one UI source (the package of its content).
    void AttachInfo(const WindowInfo& info);

    // Close without only-hide; the full-screen base overrides it.
    virtual void Close();
    // Stores the flag, then WindowManager::Close of this window's uuid with it.
    void Close(bool onlyHide);
    // Called from a window class's constructor: the stand scale-and-fade show and hide.
    void UseStandScaleFadeAnm();
    void StandScaleFadeIn();
    void StandScaleFadeOut();
    // Re-creates the dimming layer and shows the window again; the values are ignored.
    virtual void ReShow(const std::vector<std::any>& values);

    // The toolkit's dispose: removes the base's timers and listeners first; window classes remove
    // their own timers, event handlers and tweens before calling it.
    void dispose() override;
    void onUpdate(float dt) override;

protected:
    void onInit() override;
    void onShown() override;
    void onHide() override;
    void doShowAnimation() override;
    void doHideAnimation() override;

    virtual void OnModalLayerClick();
    virtual void OnStandFadeOut(const std::any& arg) { (void)arg; }
    virtual void OnCloseBtnClick();

    // The stage's root (the window's stage), or none.
    eng::gui::Panel* Root() const;

private:
    void MakeModalLayer();
    void PlaceModalLayer();
    void ReleaseModalLayer();
    void FadeInComplete();
    void FadeOutComplete();
    void RemoveTimer(int& id);
    void SetContentTouchable(bool on);

    std::string _uuid;
    WindowInfo _windowInfo;
    eng::TweenRef _fadeInTweener;
    eng::TweenRef _fadeOutTweener;
    eng::TweenRef _fadeAlphaTweener;
    int _fadeInTimer = 0;
    int _fadeOutTimer = 0;
    int _standFadeOutTimer = 0;
    int _closeBtnListener = 0;
    eng::Handle<eng::gui::Widget> _closeBtn;
    int _modalClickListener = 0;
    bool _disposed = false;
};
