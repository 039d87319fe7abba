#pragma once
// Animator: plays the states of a controller (platform/anim/anim_controller.h), moves between them
// as its parameters change, and calls named methods on its object's components when a clip reaches
// an event (AnimationEventReceiver). Nothing is drawn here: the animator keeps time and state, and
// the look of a state belongs to whoever renders the model.
//
// Each update (onUpdate, while enabled): the first transition in listed order whose source matches
// (or any state), whose exit time is reached and whose conditions hold is taken (one per update;
// the triggers it tests are consumed), then the current clip advances by
// deltaTime x speed x the state's speed x its speed parameter and fires the events it passes.
// A clip that does not loop stops at its end and fires its end events once; a looping clip fires
// its events on every loop. Disabling keeps the state and time; enabling goes on from there.
//
// Fields: "controller" (an assets path such as "Anim/Character", or the controller data inline),
// "speed" (1), "unscaledTime" (false: game time).
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/anim_controller.h"
#include "platform/core/component.h"
#include "platform/core/component_registry.h"

namespace eng {

// The "controller" field: a parsed, shared controller.
struct AnimControllerRef {
    std::shared_ptr<const AnimController> controller;
    std::string path;  // empty for inline data
};

template <>
struct FieldCodec<AnimControllerRef> {
    static void read(const Json& j, AnimControllerRef& out, LoadContext& ctx);
};

class Animator : public Component {
public:
    static int stringToHash(std::string_view name) { return animNameHash(name); }

    // Loads a controller by assets path; false, with an error line, when it is missing or malformed.
    bool setController(const std::string& path);
    void setController(std::shared_ptr<const AnimController> controller);
    const AnimController* controller() const { return controller_.controller.get(); }

    // Parameters, by name or by stringToHash(name). Unknown names and type mismatches are warned
    // about once per animator and change nothing; getters then answer 0 / false.
    void setInteger(std::string_view name, int value);
    void setInteger(int hash, int value);
    int getInteger(std::string_view name) const;
    int getInteger(int hash) const;
    void setFloat(std::string_view name, float value);
    void setFloat(int hash, float value);
    float getFloat(std::string_view name) const;
    float getFloat(int hash) const;
    void setBool(std::string_view name, bool value);
    void setBool(int hash, bool value);
    bool getBool(std::string_view name) const;
    bool getBool(int hash) const;
    // A trigger stays set until a transition that tests it is taken, or until reset.
    void setTrigger(std::string_view name);
    void setTrigger(int hash);
    void resetTrigger(std::string_view name);
    void resetTrigger(int hash);
    bool getTrigger(std::string_view name) const;
    bool hasParameter(std::string_view name) const;

    // Enters a state at once (at a normalized time in [0, 1]); an unknown state logs and changes nothing.
    void play(std::string_view state, float normalizedTime = 0);
    void play(int stateHash, float normalizedTime = 0);

    // Empty without a controller.
    const std::string& currentStateName() const;
    int currentStateHash() const;
    bool isInState(std::string_view state) const;
    // Elapsed / clip length: goes past 1 on looping clips (the whole part counts loops), holds at 1
    // at the end of one that does not loop.
    float normalizedTime() const;
    // Seconds into the current loop of the clip.
    float stateTime() const { return static_cast<float>(time_); }
    // A clip that does not loop has reached its end.
    bool isStateFinished() const { return finished_; }

    float speed() const { return speed_; }
    // Negative speeds are held at 0 (clips do not play backwards).
    void setSpeed(float s) { speed_ = s < 0 ? 0 : s; }

    // One step of the state machine and the clip by `dt` seconds (onUpdate calls it with the frame's
    // time); works whatever the enabled switch says, for tools and tests.
    void update(float dt);

    void onCreate() override;
    void onUpdate() override;

    // Field targets.
    AnimControllerRef controller_;
    float speed_ = 1;
    bool unscaledTime_ = false;

private:
    bool ensureReady() const;
    int param(int hash, std::string_view name, AnimParamType type, const char* op) const;
    void setValue(int hash, std::string_view name, AnimParamType type, float v, const char* op);
    float value(int hash, std::string_view name, AnimParamType type, const char* op) const;
    void enter(int state, float normalizedTime);
    bool evaluateTransitions();
    void advance(double delta);
    bool fireEvents(const AnimState& st, double from, double to, bool inclusive, unsigned generation);
    void dispatch(const std::string& method);
    void warnOnce(const std::string& key, const std::string& text) const;

    // Runtime state, rebuilt whenever the controller changes.
    mutable const AnimController* readyFor_ = nullptr;
    mutable std::vector<float> values_;
    mutable int state_ = -1;
    mutable double time_ = 0;
    mutable int loops_ = 0;
    mutable bool advanced_ = false;  // the state has advanced once since it was entered
    mutable bool finished_ = false;
    mutable unsigned generation_ = 0;  // bumped on every state entry
    mutable std::set<std::string, std::less<>> warned_;
};

// Registers the "Animator" component type with its fields.
void registerAnimComponents();

}  // namespace eng
