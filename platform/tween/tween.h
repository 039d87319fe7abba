#pragma once
// One tween, sequence or sequence callback, and the rendering of its timeline. Internal to the tween
// library: game code holds TweenRef / SequenceRef and never a Tween.
//
// Timeline of a tween: [delay][loop 1][loop 2]...; `time` runs over all of it. Every state (value,
// loop, callbacks due) is worked out from the position on the timeline, so a sequence can place its
// children anywhere, play them backwards in a yoyo and rewind them for a restart.
#include <limits>
#include <memory>
#include <vector>

#include "platform/tween/ease.h"
#include "platform/tween/tween_driver.h"
#include "platform/tween/tween_target.h"
#include "platform/tween/tween_types.h"

namespace eng {

class TweenSystem;

enum class TweenKind : std::uint8_t { Value, Sequence, Callback };

class Tween {
public:
    Tween(TweenSystem& system, TweenKind kind);
    ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // --- identity
    TweenId id;
    TweenSystem* system;
    TweenKind kind;
    Tween* parent = nullptr;  // the sequence holding it
    TweenTarget target;

    // --- options
    double delay = 0;
    double duration = 0;  // one loop; for a speed-based tween the speed until it starts
    int loops = 1;        // -1: endless
    LoopMode loopMode = LoopMode::Restart;
    Easing ease;
    bool relative = false;
    bool speedBased = false;
    bool unscaled = false;
    bool paused = false;
    TweenCallback onStart, onUpdate, onStepComplete, onComplete, onKill;
    TweenCallback action;  // a sequence callback
    std::unique_ptr<TweenDriver> driver;

    // --- sequence content, sorted by start time (equal times keep insertion order)
    std::vector<std::unique_ptr<Tween>> children;
    double at = 0;            // start inside the parent sequence
    double lastInsertAt = 0;  // where join() places the next tween
    double contentEnd = 0;    // end of the last child or interval

    // --- state
    double time = 0;
    bool captured = false;   // start value taken (once per tween, kept across sequence loops)
    bool entered = false;    // onStart ran in this pass of the parent's timeline
    bool completed = false;  // at the end of its timeline
    bool dead = false;       // finished, killed or its target died; the slot is free
    bool rendering = false;  // a root inside its own update
    bool completePending = false;
    std::uint32_t rebaseCount = 0;     // bumped by changeEndValue
    std::uint32_t callbackWrites = 0;  // bumped whenever a callback is replaced
    int seqCycle = 0;   // sequences: the loop the content is in
    double seqPos = 0;  // sequences: the content position last rendered

    // --- timeline
    bool endless() const { return loops < 0; }
    // Delay plus every loop; infinite for endless tweens and for speed-based ones not yet started.
    double span() const;
    double playSpan() const;  // span without the delay
    int cyclesDone(double p) const;
    Tween& root();
    bool rootDead() { return root().dead; }
    // The driven object and the target are still there.
    bool linksAlive() const;

    // Renders at time t of its own timeline. `live` lets callbacks run (rewinds are silent).
    // Returns false when a callback killed this tween's root.
    bool render(double t, bool live);
    // Back to the start of the timeline without callbacks, start values restored (restart loops).
    void rewind();

    // Runs a callback, catching what it throws. False when the root died meanwhile.
    bool fire(TweenCallback& callback, const char* name);

private:
    bool renderContent(double p, bool live);
    bool renderChildren(double pos, bool live);
    bool renderChild(Tween& child, double pos, bool forward, bool live);
    float cycleProgress(double p, int& cycle) const;
};

// The slot table behind TweenId, shared by every world (handles stay checkable after a world goes).
class TweenTable {
public:
    static TweenId add(Tween* tween);
    static void remove(TweenId id);
    static Tween* get(TweenId id);
};

}  // namespace eng
