#pragma once
// A transition: a named timeline of keyed changes to the owning panel and its children
// (position, size, scale, rotation, alpha, colour, visibility, a controller's page), played by
// name once, several times or endlessly, paused, stopped.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/geometry.h"
#include "platform/tween/ease.h"

namespace eng::gui {

class Panel;
class Widget;

// Hook: a named point of the timeline that calls the handler set with setHook (no property changes).
enum class TransitionProperty : std::uint8_t { XY, Size, Scale, Rotation, Alpha, Color, Visible, Pivot, Controller, Hook };

struct TransitionItem {
    float time = 0;        // start, seconds from the transition's start
    float duration = 0;    // 0: the "to" value is set at `time`
    std::string target;    // child name; empty: the owning panel
    TransitionProperty property = TransitionProperty::XY;
    std::vector<float> from, to;  // XY, Size, Scale, Pivot: 2; Rotation, Alpha: 1; Color: 4; Visible: 1 (0/1)
    bool hasFrom = false;         // without it a tween starts from the value it finds
    std::string page;             // Controller: the controller name is `controllerName`, page the page
    std::string controllerName;
    std::string label;            // Hook: its name
    Ease ease = Ease::OutQuad;
};

class Transition {
public:
    Transition(Panel* owner, std::string name);

    const std::string& name() const { return name_; }
    void addItem(TransitionItem item);
    const std::vector<TransitionItem>& items() const { return items_; }
    // Longest end time of its items.
    float totalDuration() const;

    // times: number of plays, -1 endless. onComplete runs after the last play (not on stop unless
    // asked). Playing again while playing restarts.
    void play(std::function<void()> onComplete = {}, int times = 1, float delay = 0);
    // setToComplete: jump to the end values; processCallback: run onComplete.
    void stop(bool setToComplete = true, bool processCallback = false);
    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }
    bool playing() const { return playing_; }
    // Runs on real time, unaffected by the engine's time scale.
    bool ignoreEngineTimeScale = false;
    float timeScale = 1;
    // Played when the owner is built (package data).
    bool autoPlay = false;
    int autoPlayTimes = 1;
    float autoPlayDelay = 0;

    // The handler of the hook items named `label` (an empty handler removes it); it runs once each
    // play when the timeline reaches the hook, after that step's values are applied.
    void setHook(const std::string& label, std::function<void()> fn);
    // Advances by the frame's step (called by the owner panel).
    void update(float dt, float unscaledDt);

private:
    struct Runtime {
        bool started = false, done = false;
        std::vector<float> start;
    };
    void applyAt(float t, bool finalStep);
    Widget* resolve(const std::string& target) const;
    void captureStart(TransitionItem& item, Runtime& rt, Widget* w);

    Panel* owner_;
    std::string name_;
    std::vector<TransitionItem> items_;
    std::vector<Runtime> runtime_;
    std::function<void()> onComplete_;
    std::vector<std::pair<std::string, std::function<void()>>> hooks_;
    std::vector<std::string> dueHooks_;
    void runDueHooks();
    bool playing_ = false, paused_ = false;
    int timesLeft_ = 0;
    float elapsed_ = 0, delay_ = 0;
};

}  // namespace eng::gui
