/*
 * Forwards free-function calls to the TweenSystem of the right world, so callers need not hold the
 * system themselves. The world comes from the driven object, from an argument or, for some fades,
 * from the active world. Every route goes through tweens(), so even a query or a kill creates the
 * system when the world has none yet.
 */
#include "platform/tween/tweens.h"

#include "platform/log/log.h"

namespace eng {

TweenSystem& tweens(World& world) { return world.ensureSystem<TweenSystem>(); }

TweenRef tweenMove(Transform& t, Vec3 to, float duration) { return tweens(t.world()).move(t, to, duration); }
TweenRef tweenMoveLocal(Transform& t, Vec3 to, float duration) { return tweens(t.world()).moveLocal(t, to, duration); }
TweenRef tweenRotate(Transform& t, Vec3 eulerTo, float duration, RotateMode mode) {
    return tweens(t.world()).rotate(t, eulerTo, duration, mode);
}
TweenRef tweenRotateLocal(Transform& t, Vec3 eulerTo, float duration, RotateMode mode) {
    return tweens(t.world()).rotateLocal(t, eulerTo, duration, mode);
}
TweenRef tweenScale(Transform& t, Vec3 to, float duration) { return tweens(t.world()).scale(t, to, duration); }
TweenRef tweenScale(Transform& t, float uniformTo, float duration) {
    return tweens(t.world()).scale(t, {uniformTo, uniformTo, uniformTo}, duration);
}

TweenRef tweenFade(Fadeable& target, float to, float duration) {
    World* world = nullptr;
    // Fadeable need not be a component, so the cast looks across to the object's other base and
    // gives null when there is none.
    if (auto* c = dynamic_cast<Component*>(&target)) world = &c->world();
    else world = World::active();
    if (!world) {
        Log::error("tween: a fade was asked for with no world to run it; ignored");
        // The caller gets an empty reference and nothing is scheduled, so the fade value stays as
        // it was.
        return {};
    }
    return tweens(*world).fade(target, to, duration);
}

TweenRef tweenValue(World& world, std::function<float()> get, std::function<void(float)> set, float to, float duration) {
    return tweens(world).value(std::move(get), std::move(set), to, duration);
}
TweenRef tweenValue(World& world, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float duration) {
    return tweens(world).value(std::move(get), std::move(set), to, duration);
}
TweenRef tweenValue(World& world, std::function<Color()> get, std::function<void(Color)> set, Color to, float duration) {
    return tweens(world).value(std::move(get), std::move(set), to, duration);
}

SequenceRef tweenSequence(World& world) { return tweens(world).sequence(); }

int killTweens(const GameObject& target, bool complete) { return tweens(target.world()).killAll(target, complete); }
int killTweens(const Component& target, bool complete) { return tweens(target.world()).killAll(target, complete); }
// Leaves includePaused at false, so an object whose tweens are all paused reads as not tweening.
bool isTweening(const GameObject& target) { return tweens(target.world()).isTweening(target); }
bool isTweening(const Component& target) { return tweens(target.world()).isTweening(target); }

}  // namespace eng
