/*
 * Animates a widget's alpha, scale or position by giving the world's TweenSystem a getter, a
 * setter, an end value and a duration. The getters and setters hold a Handle instead of the
 * widget, so a tween that outlives its widget finds nothing to write to. Each tween is tagged with
 * the widget as its target, and killTweens searches by that same tag.
 */
#include "platform/gui/tweens.h"

#include "platform/core/world.h"
#include "platform/gui/stage.h"
#include "platform/tween/tween_system.h"

namespace eng::gui {

namespace {
// Null when the widget has no stage or the stage has no world, so callers test the result first.
TweenSystem* tweensOf(Widget& w) {
    World* world = w.stage() ? w.stage()->world() : nullptr;
    return world ? &world->ensureSystem<TweenSystem>() : nullptr;
}

TweenRef vec2Tween(Widget& w, Vec2 to, float duration, Vec2 (*get)(const Widget&), void (*set)(Widget&, Vec2)) {
    TweenSystem* ts = tweensOf(w);
    if (!ts) {
        set(w, to);
        return {};
    }
    Handle<Widget> h(&w);
    // The value travels as a Vec3 with z held at 0.
    TweenRef t = ts->value([h, get] { return h ? Vec3{get(*h).x, get(*h).y, 0} : Vec3{}; },
                           [h, set](Vec3 v) {
                               // A disposed widget can still be reached through its handle until
                               // it is freed, hence the second test.
                               if (Widget* p = h.get(); p && !p->disposed()) set(*p, {v.x, v.y});
                           },
                           Vec3{to.x, to.y, 0}, duration);
    // The target is the EngineObject base pointer; killTweens must build it the same way to match.
    t.setTarget(TweenTarget(static_cast<const EngineObject*>(&w)));
    return t;
}
}  // namespace

TweenRef tweenAlpha(Widget& w, float to, float duration) {
    TweenSystem* ts = tweensOf(w);
    if (!ts) {
        w.setAlpha(to);
        return {};
    }
    Handle<Widget> h(&w);
    TweenRef t = ts->value([h] { return h ? h->alpha() : 0.0f; },
                           [h](float v) {
                               if (Widget* p = h.get(); p && !p->disposed()) p->setAlpha(v);
                           },
                           to, duration);
    t.setTarget(TweenTarget(static_cast<const EngineObject*>(&w)));
    return t;
}

TweenRef tweenScale(Widget& w, Vec2 to, float duration) {
    return vec2Tween(w, to, duration, [](const Widget& x) { return x.scale(); }, [](Widget& x, Vec2 v) { x.setScale(v); });
}

TweenRef tweenPosition(Widget& w, Vec2 to, float duration) {
    return vec2Tween(w, to, duration, [](const Widget& x) { return x.position(); }, [](Widget& x, Vec2 v) { x.setPosition(v); });
}

int killTweens(Widget& w, bool complete) {
    TweenSystem* ts = tweensOf(w);
    return ts ? ts->killAll(TweenTarget(static_cast<const EngineObject*>(&w)), complete) : 0;
}

}  // namespace eng::gui
