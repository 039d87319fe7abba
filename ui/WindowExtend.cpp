/*
 * Adds opening and closing effects, a modal layer, sounds and disposal on close to the toolkit's
 * window. AttachInfo has to come before onInit, which builds the content from the stored skin.
 * doShowAnimation ends in onShown and doHideAnimation in hideImmediately, either directly or
 * through a timer; the timers, not the tweens, decide when an effect is over. onHide then cleans
 * up and either disposes the window or leaves it for ReShow, as onlyHideWhenClose says.
 */
#include "ui/WindowExtend.h"

#include <random>

#include "foundation/sound_tool.h"
#include "platform/gui/label.h"  // before stage.h, which needs TextInput complete
#include "platform/gui/stage.h"
#include "platform/gui/tweens.h"
#include "platform/input/input_system.h"
#include "platform/log/log.h"
#include "ui/UITool.h"
#include "ui/WindowManager.h"

namespace {

// Makes the 32-digit key that Close passes to WindowManager, so two open windows of the same kind
// can be told apart.
std::string NewUuid() {
    static std::mt19937_64 gen{std::random_device{}()};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out(32, '0');
    std::uint64_t a = gen(), b = gen();
    for (int i = 0; i < 16; ++i) {
        // Takes four bits at a time from the low end, so a number ending in hex a3 starts its half
        // of the text with "3a".
        out[static_cast<size_t>(i)] = kHex[(a >> (i * 4)) & 0xF];
        out[static_cast<size_t>(16 + i)] = kHex[(b >> (i * 4)) & 0xF];
    }
    return out;
}

std::string_view FitName(FitScreen f) {
    switch (f) {
        case FitScreen::None: return "None";
        case FitScreen::Center: return "Center";
        case FitScreen::FullScreen: return "FullScreen";
    }
    return "?";
}

std::string_view FadeInName(FadeInType t) {
    // The enum value is the index, so the names must stay in the enum's order. A value past the
    // end gives "?".
    static constexpr std::string_view kNames[] = {"None", "ScaleIn", "UpIn", "DownIn", "LeftIn", "RightIn"};
    const auto i = static_cast<size_t>(t);
    return i < std::size(kNames) ? kNames[i] : "?";
}

std::string_view FadeOutName(FadeOutType t) {
    // Indexed by the enum value like the table in FadeInName, with one entry more.
    static constexpr std::string_view kNames[] = {"None", "ScaleOut", "UpOut", "DownOut", "LeftOut", "RightOut", "AlphaOut"};
    const auto i = static_cast<size_t>(t);
    return i < std::size(kNames) ? kNames[i] : "?";
}

// The window's one UI source: the package of its content.
class WindowResourceSource final : public eng::gui::UiSource {
public:
    explicit WindowResourceSource(std::string fileName) : _res(std::move(fileName)) {}
    bool loaded() const override { return _res.loaded; }
    void load(std::function<void()> done) override { _res.Load(std::move(done)); }
    void cancel() override { _res.Cancel(); }

private:
    WindowResource _res;
};

}  // namespace

WindowExtend::WindowExtend() : _uuid(NewUuid()) { bringToFrontOnClick = false; }

WindowExtend::~WindowExtend() = default;

void WindowExtend::AttachInfo(const WindowInfo& info) {
    _windowInfo = info;
    // The source ties the window to its package, which has to be loaded before onInit can create
    // the skin from it.
    addUiSource(std::make_unique<WindowResourceSource>(info.packageName));
}

eng::gui::Panel* WindowExtend::Root() const {
    eng::gui::Stage* s = stage();
    return s ? &s->root() : nullptr;
}

bool WindowExtend::isTopWindow() const {
    eng::gui::Stage* s = stage();
    return s && s->topWindow() == this;
}

void WindowExtend::Close() { Close(false); }

void WindowExtend::Close(bool onlyHide) {
    // Set before the manager is called, because onHide reads this flag to choose between hiding
    // and disposal.
    onlyHideWhenClose = onlyHide;
    WindowManager::Close(_uuid, onlyHide);
}

void WindowExtend::onInit() {
    eng::gui::Window::onInit();
    // Without a skin factory no content is set here, which is why the effects below check
    // contentPane for null.
    if (_windowInfo.skinType.CreateInstance) setContentPane(_windowInfo.skinType.CreateInstance());
    eng::gui::Panel* root = Root();
    if (root) {
        switch (fitType) {
            case FitScreen::Center: centerOn(*root, true); break;
            case FitScreen::FullScreen: makeFullScreen(*root, true); break;
            default: eng::Log::warning("@WindowExtend unhandle fitType " + std::string(FitName(fitType))); break;
        }
    }
    // The check for an existing layer keeps a second one from being stacked on the first.
    if (useModal && !modalLayer) MakeModalLayer();
    // The close button is wired here once; ReShow does not wire it again.
    if (eng::gui::Panel* f = frame(); f && _closeBtnListener == 0) {
        if (eng::gui::Widget* btn = f->child("btnClose")) {
            // Kept as a handle so that dispose can take the listener off only if the button still
            // exists.
            _closeBtn = btn;
            _closeBtnListener = btn->onClick([this](eng::gui::PointerEvent&) { OnCloseBtnClick(); });
        }
    }
}

void WindowExtend::MakeModalLayer() {
    eng::gui::Stage* s = stage();
    eng::gui::Panel* root = Root();
    if (!s || !root) return;
    auto* layer = s->create<eng::gui::Graph>("ModalLayer");
    layer->drawRect(0, eng::Color{0, 0, 0, 0}, eng::Color{0, 0, 0, modalAlpha});
    // Index 0 puts the layer behind the content, so it gets the clicks that the content does not
    // take.
    addChildAt(layer, 0);
    modalLayer = layer;
    PlaceModalLayer();
}

void WindowExtend::PlaceModalLayer() {
    eng::gui::Graph* layer = modalLayer.get();
    eng::gui::Panel* root = Root();
    if (!layer || !root) return;
    layer->setSize(root->width(), root->height());
    // The position is relative to the window, so the layer is centred on it and covers the root
    // when the window itself is centred: a window 600 wide under a root 1000 wide gives x = -200.
    layer->setPosition((width() - root->width()) / 2, (height() - root->height()) / 2);
}

void WindowExtend::ReleaseModalLayer() {
    if (eng::gui::Graph* layer = modalLayer.get()) {
        if (_modalClickListener) layer->off(_modalClickListener);
        layer->dispose();
    }
    // Zeroed so that onShown wires the click again on the next layer that ReShow makes.
    _modalClickListener = 0;
    modalLayer.reset();
}

void WindowExtend::onUpdate(float dt) {
    eng::gui::Window::onUpdate(dt);
    // Placed again on each update, so the layer follows size changes of the window and the root.
    if (modalLayer) PlaceModalLayer();
    if (!closeWhenEscape || !isShowing() || !isTopWindow()) return;
    eng::gui::Stage* s = stage();
    eng::World* world = s ? s->world() : nullptr;
    auto* input = world ? world->system<eng::InputSystem>() : nullptr;
    // Passes the stored flag back, so escape keeps the close mode the window already has.
    if (input && input->escapePressed()) Close(onlyHideWhenClose);
}

void WindowExtend::doShowAnimation() {
    // Opened listeners and the sound run before the effect starts; onShown comes after it has
    // ended.
    onOpened.Call();
    if (calleeWindowOpen) calleeWindowOpen();
    if (openAudio && playAudio) SoundTool::inst().PlaySoundEffect(openAudio);
    if (fadeInType == FadeInType::None) {
        onShown();
        return;
    }
    setAlpha(0);
    _fadeAlphaTweener = eng::gui::tweenAlpha(*this, 1, fadeOutDuration).setEase(eng::Ease::OutQuart);
    _fadeAlphaTweener.setUnscaledTime(ignoreEngineTimeScale);
    // Touch stays off until FadeInComplete, so a tap cannot hit content that is still moving.
    SetContentTouchable(false);
    // A timer left from an earlier show would end this effect too soon.
    RemoveTimer(_fadeInTimer);
    if (eng::gui::Stage* s = stage())
        _fadeInTimer = s->timers().add(fadeOutDuration, 1, [h = eng::Handle<WindowExtend>(this)] {
            if (WindowExtend* w = h.get()) w->FadeInComplete();
        }, this);
    eng::gui::Widget* content = contentPane();
    eng::gui::Panel* root = Root();
    // The timer is already running here, so a window without content still reaches onShown.
    if (!content || !root) return;
    const float rw = root->width(), rh = root->height();
    eng::Vec2 start{};
    switch (fadeInType) {
        case FadeInType::ScaleIn:
            // A centred pivot makes the content grow from its middle and not from a corner.
            content->setPivot(0.5f, 0.5f);
            content->setScale(0, 0);
            _fadeInTweener = eng::gui::tweenScale(*content, {1, 1}, fadeInDuration).setEase(fadeInEase);
            break;
        // UI y points down, so a negative y starts above the screen: with a root 1920 high, the
        // content slides from -1920 to 0. The other slides start one root height or width away in
        // the same manner.
        case FadeInType::UpIn: start = {0, -rh}; break;
        case FadeInType::DownIn: start = {0, rh}; break;
        case FadeInType::LeftIn: start = {-rw, 0}; break;
        case FadeInType::RightIn: start = {rw, 0}; break;
        default:
            eng::Log::warning("@WindowExtend->DoShowAnimation un handele FadeInType:" + std::string(FadeInName(fadeInType)));
            return;
    }
    if (fadeInType != FadeInType::ScaleIn) {
        content->setPosition(start);
        _fadeInTweener = eng::gui::tweenPosition(*content, {0, 0}, fadeInDuration).setEase(fadeInEase);
    }
    _fadeInTweener.setUnscaledTime(ignoreEngineTimeScale);
}

void WindowExtend::FadeInComplete() {
    RemoveTimer(_fadeInTimer);
    SetContentTouchable(true);
    onShown();
}

void WindowExtend::onShown() {
    eng::gui::Window::onShown();
    // Wired only once the window is shown, so a tap during the effect cannot close it. The id
    // check keeps a layer that is shown twice from getting two listeners.
    if (eng::gui::Graph* layer = modalLayer.get(); layer && _modalClickListener == 0)
        _modalClickListener = layer->onClick([this](eng::gui::PointerEvent&) { OnModalLayerClick(); });
}

void WindowExtend::OnModalLayerClick() {
    if (closeWhenClickModal) Close(onlyHideWhenClose);
}

// Closes with onlyHide false, so the button disposes even a window that escape or a click on the
// modal layer would only hide.
void WindowExtend::OnCloseBtnClick() { Close(); }

void WindowExtend::doHideAnimation() {
    if (fadeOutType == FadeOutType::None) {
        hideImmediately();
        return;
    }
    // A fade-in that is still running would write the same alpha, so it is killed before the new
    // tween starts.
    _fadeAlphaTweener.kill();
    _fadeAlphaTweener = eng::gui::tweenAlpha(*this, 0, fadeOutDuration).setEase(eng::Ease::InQuart);
    _fadeAlphaTweener.setUnscaledTime(ignoreEngineTimeScale);
    SetContentTouchable(false);
    RemoveTimer(_fadeOutTimer);
    if (eng::gui::Stage* s = stage())
        _fadeOutTimer = s->timers().add(fadeOutDuration, 1, [h = eng::Handle<WindowExtend>(this)] {
            if (WindowExtend* w = h.get()) w->FadeOutComplete();
        }, this);
    eng::gui::Widget* content = contentPane();
    eng::gui::Panel* root = Root();
    // As in doShowAnimation, the timer already runs, so a window without content is still hidden
    // on time.
    if (!content || !root) return;
    const float rw = root->width(), rh = root->height();
    eng::Vec2 to{};
    switch (fadeOutType) {
        case FadeOutType::ScaleOut:
            content->setPivot(0.5f, 0.5f);
            _fadeOutTweener = eng::gui::tweenScale(*content, {0, 0}, fadeOutDuration).setEase(fadeOutEase);
            break;
        case FadeOutType::UpOut: to = {0, -rh}; break;
        case FadeOutType::DownOut: to = {0, rh}; break;
        case FadeOutType::LeftOut: to = {-rw, 0}; break;
        case FadeOutType::RightOut: to = {rw, 0}; break;
        case FadeOutType::AlphaOut:
            _fadeOutTweener = eng::gui::tweenAlpha(*content, 0, fadeOutDuration).setEase(fadeOutEase);
            break;
        default:
            eng::Log::warning("@WindowExtend->DoHideAnimation un handele fadeOutType:" + std::string(FadeOutName(fadeOutType)));
            return;
    }
    // ScaleOut and AlphaOut have set their tween in the switch; only the slides move the content
    // to the offset chosen there.
    if (fadeOutType != FadeOutType::ScaleOut && fadeOutType != FadeOutType::AlphaOut)
        _fadeOutTweener = eng::gui::tweenPosition(*content, to, fadeOutDuration).setEase(fadeOutEase);
    _fadeOutTweener.setUnscaledTime(ignoreEngineTimeScale);
}

void WindowExtend::FadeOutComplete() {
    RemoveTimer(_fadeOutTimer);
    // Given back for a window that is only hidden and shown again later. hideImmediately comes
    // last because onHide may dispose the window.
    SetContentTouchable(true);
    hideImmediately();
}

void WindowExtend::onHide() {
    eng::gui::Window::onHide();
    if (closeAudio && playAudio) SoundTool::inst().PlaySoundEffect(closeAudio);
    // A multi-open window is not kept hidden: clearing the flag here, before it is read below,
    // makes this call dispose it.
    if (onlyHideWhenClose && _windowInfo.multiOpen) {
        eng::Log::error("@WindowExtend multi open window must be dispose when close!");
        onlyHideWhenClose = false;
    }
    if (useModal) ReleaseModalLayer();
    RemoveTimer(_standFadeOutTimer);
    _fadeInTweener.kill();
    _fadeOutTweener.kill();
    _fadeAlphaTweener.kill();
    _fadeInTweener = {};
    _fadeOutTweener = {};
    _fadeAlphaTweener = {};
    // Listeners may dispose this window; the flag is read before they run.
    const bool dispose = !onlyHideWhenClose;
    onClosed.Call();
    if (calleeWindowClose) calleeWindowClose();
    // A listener may have disposed the window already, and the check keeps that from being done
    // twice.
    if (dispose && !_disposed) this->dispose();
}

void WindowExtend::ReShow(const std::vector<std::any>& values) {
    (void)values;
    // onHide released the layer and onInit does not run again for a kept window, so the layer is
    // rebuilt here before the window shows.
    if (useModal && !modalLayer) MakeModalLayer();
    if (eng::gui::Stage* s = stage()) s->showWindow(this);
}

// Only sets fields that the animation methods read when they start, so it has to be called before
// the window is shown to affect its opening.
void WindowExtend::UseStandScaleFadeAnm() {
    fadeInType = FadeInType::ScaleIn;
    fadeInEase = eng::Ease::OutBack;
    fadeOutType = FadeOutType::ScaleOut;
    fadeOutEase = eng::Ease::InBack;
    fadeInDuration = 0.46f;
    fadeOutDuration = 0.36f;
}

void WindowExtend::StandScaleFadeIn() {
    eng::gui::Widget* content = contentPane();
    if (!content) return;
    // No start scale is set, unlike in the ScaleIn case, so the content grows from whatever scale
    // it has, such as the zero that StandScaleFadeOut leaves.
    eng::gui::tweenScale(*content, {1, 1}, 0.33f).setEase(eng::Ease::OutBack);
    content->setAlpha(0);
    eng::gui::tweenAlpha(*content, 1, 0.17f).setEase(eng::Ease::Linear);
}

void WindowExtend::StandScaleFadeOut() {
    eng::gui::Widget* content = contentPane();
    if (!content) return;
    eng::gui::tweenScale(*content, {0, 0}, 0.33f).setEase(eng::Ease::InBack);
    // Restarting the timer means that a second call before it fires leads to one OnStandFadeOut,
    // not two. Its 0.4 s leaves 0.07 s after the end of the 0.33 s shrink.
    RemoveTimer(_standFadeOutTimer);
    if (eng::gui::Stage* s = stage())
        _standFadeOutTimer = s->timers().add(0.4f, 1, [h = eng::Handle<WindowExtend>(this)] {
            if (WindowExtend* w = h.get()) w->OnStandFadeOut({});
        }, this);
}

void WindowExtend::SetContentTouchable(bool on) {
    if (eng::gui::Widget* content = contentPane()) content->setTouchable(on);
}

// An id of 0 means no timer. The caller's id is zeroed even without a stage, so repeated calls do
// no harm.
void WindowExtend::RemoveTimer(int& id) {
    if (id != 0)
        if (eng::gui::Stage* s = stage()) s->timers().remove(id);
    id = 0;
}

void WindowExtend::dispose() {
    if (_disposed) return;
    // Set before the teardown, so a nested call returns at once and onHide does not start a second
    // disposal.
    _disposed = true;
    RemoveTimer(_fadeInTimer);
    RemoveTimer(_fadeOutTimer);
    RemoveTimer(_standFadeOutTimer);
    // Catches timers added with this window as owner beyond the three whose ids are kept.
    if (eng::gui::Stage* s = stage()) s->timers().removeByOwner(this);
    if (eng::gui::Widget* btn = _closeBtn.get(); btn && _closeBtnListener) btn->off(_closeBtnListener);
    _closeBtnListener = 0;
    _fadeInTweener.kill();
    _fadeOutTweener.kill();
    _fadeAlphaTweener.kill();
    onOpened.Clear();
    onClosed.Clear();
    // The manager drops its record before the base class tears the window down, so it cannot hand
    // out a window that is already disposed.
    WindowManager::Forget(this);
    eng::gui::Window::dispose();
}
