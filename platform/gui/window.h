#pragma once
// The toolkit's window: a panel shown on the stage's root holding a content pane; the content's
// child "frame" is the window's frame. Sources (e.g. the package the content comes from) load
// before the first show. Hooks, in order: first show, once every source is loaded: onInit then
// doShowAnimation; later shows: doShowAnimation. doShowAnimation calls onShown by default.
// hide() of a showing window calls doHideAnimation, which hides at once by default; leaving the
// root calls onHide. dispose() releases the window and its content.
#include <functional>
#include <memory>
#include <vector>

#include "platform/gui/panel.h"

namespace eng::gui {

// Something a window needs before its first show.
class UiSource {
public:
    virtual ~UiSource() = default;
    virtual bool loaded() const = 0;
    // Calls done once loaded (may be at once).
    virtual void load(std::function<void()> done) = 0;
    virtual void cancel() {}
};

class Window : public Panel {
public:
    Window();
    ~Window() override;

    Widget* contentPane() const { return content_.get(); }
    // Takes the content (any widget); a panel content's "frame" child becomes the frame.
    void setContentPane(Widget* content);
    Panel* frame() const { return frame_.get(); }

    void addUiSource(std::unique_ptr<UiSource> source);
    const std::vector<std::unique_ptr<UiSource>>& uiSources() const { return sources_; }

    // A black layer at the stage's modal alpha lies under the topmost modal window and takes the
    // touches aimed below it.
    bool modal = false;
    // A click on the window brings it to the top of the root.
    bool bringToFrontOnClick = false;

    void show();
    void hide();
    void hideImmediately();
    // On the root.
    bool isShowing() const;
    bool isTop() const;
    bool initialized() const { return inited_; }
    // Waiting for its sources before its first show.
    bool loading() const { return loading_; }

    // Centre on the root, or fill it; kept so when the root resizes.
    void centerOn(Panel& root, bool keep = true);
    void makeFullScreen(Panel& root, bool keep = true);

    void dispose() override;

protected:
    virtual void onInit() {}
    virtual void onShown() {}
    virtual void onHide() {}
    virtual void doShowAnimation() { onShown(); }
    virtual void doHideAnimation() { hideImmediately(); }

private:
    friend class Stage;
    void startShow();
    void afterAdded();
    void removedFromRoot();

    Handle<Widget> content_;
    Handle<Panel> frame_;
    std::vector<std::unique_ptr<UiSource>> sources_;
    bool inited_ = false, loading_ = false;
};

}  // namespace eng::gui
