#pragma once
// The tween system of a world: owns every tween and advances them once per frame, after the
// routines (World::frame step 5). Game code normally reaches it through tweens(world) or the free
// functions of tweens.h, which add it on first use.
//
// Rules the game relies on:
//  - A tween made during an update (in a callback) starts with the next update.
//  - Killing, completing or making tweens inside callbacks is safe.
//  - A tween whose driven object or object target is destroyed (or being destroyed) stops
//    silently at its next step: no callback runs after its target died.
//  - A finished or killed tween's handle reads as inactive at once.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/world.h"
#include "platform/tween/fadeable.h"
#include "platform/tween/sequence_ref.h"
#include "platform/tween/tween_ref.h"

namespace eng {

class Tween;
class TweenDriver;
enum class TweenKind : std::uint8_t;

class TweenSystem final : public System {
public:
    explicit TweenSystem(World& world);
    ~TweenSystem() override;

    void onAfterRoutines() override;
    // Advances every tween by the given steps; the frame calls this with the world's clocks.
    void update(float deltaTime, float unscaledDeltaTime);

    // --- making tweens (the default target is the driven object; the default ease OutQuad)
    TweenRef move(Transform& t, Vec3 to, float duration);
    TweenRef moveLocal(Transform& t, Vec3 to, float duration);
    TweenRef rotate(Transform& t, Vec3 eulerTo, float duration, RotateMode mode = RotateMode::Shortest);
    TweenRef rotateLocal(Transform& t, Vec3 eulerTo, float duration, RotateMode mode = RotateMode::Shortest);
    TweenRef scale(Transform& t, Vec3 to, float duration);
    TweenRef fade(Fadeable& target, float to, float duration);
    // Plain values through a getter and a setter; no target unless one is set.
    TweenRef value(std::function<float()> get, std::function<void(float)> set, float to, float duration);
    TweenRef value(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float duration);
    TweenRef value(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration);
    SequenceRef sequence();

    // --- by target (tweens inside sequences are addressed through their sequence)
    // Kills every tween of the target, completing each first when asked; returns how many.
    int killAll(TweenTarget target, bool complete = false);
    // Every tween of this world.
    int killEveryTween(bool complete = false);
    // Some tween of the target is active (and not paused, unless `includePaused`).
    bool isTweening(TweenTarget target, bool includePaused = false) const;
    // The target's active, unpaused tweens.
    std::vector<TweenRef> playingTweens(TweenTarget target) const;
    // Active top-level tweens and sequences.
    int activeCount() const;

private:
    friend class Tween;
    friend class TweenRef;
    friend class SequenceRef;

    Tween& create(TweenKind kind);
    TweenRef make(std::unique_ptr<TweenDriver> driver, TweenTarget target, float duration);
    template <class F> void forEachRoot(F&& fn) const;
    void step(Tween& t, double dt);
    void kill(Tween& t, bool complete);
    void completeNow(Tween& t);
    void finish(Tween& t);          // marks it and its children dead, then runs their onKill
    void dropSilently(Tween& t);    // the same without callbacks
    void changeEnd(Tween& t, const TweenValue& value, float newRemainingDuration, bool keepRemaining);
    bool adopt(Tween& sequence, Tween& child, double at);
    void addCallback(Tween& sequence, double at, TweenCallback fn);
    void insertChild(Tween& sequence, std::unique_ptr<Tween> child, double at);

    std::vector<std::unique_ptr<Tween>> roots_;
    std::vector<std::unique_ptr<Tween>> pending_;  // made since the last update began
    bool updating_ = false;
};

}  // namespace eng
