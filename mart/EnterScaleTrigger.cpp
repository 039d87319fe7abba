/*
 * Swells a set of objects once the player has stayed through the entry delay and shrinks them when
 * the player leaves. onStart records the resting scales, and ScaleAll computes both directions
 * from them.
 */
#include "mart/EnterScaleTrigger.h"

#include "mart/PlayerPresence.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/tween/tweens.h"
#include "state/MartModel.h"

void EnterScaleTrigger::onStart() {
    _originScales.clear();
    // A missing object still gets an entry, because ScaleAll pairs the two lists by index.
    for (auto& h : _affects) _originScales.push_back(h.get() ? h->localScale() : eng::Vec3{1, 1, 1});
    triggerTime = 0;
    sendMsg = false;
}

void EnterScaleTrigger::onDisable() { _player.Reset(); }

void EnterScaleTrigger::onDestroy() { eng::killTweens(*this); }

void EnterScaleTrigger::ScaleAll(bool swollen) {
    // A running tween is dropped first, so that swelling and shrinking never pull on the same
    // object. Targets come from the resting scale, not the current one: 2 with a factor of 1.2
    // swells to 2.4 and returns to 2, however often it repeats.
    eng::killTweens(*this);
    for (size_t i = 0; i < _affects.size() && i < _originScales.size(); ++i) {
        eng::Transform* t = _affects[i].get();
        if (!t) continue;
        const eng::Vec3 o = _originScales[i];
        const eng::Vec3 to = swollen ? eng::Vec3{o.x * scale.x, o.y * scale.y, o.z * scale.z} : o;
        eng::tweenScale(*t, to, SCALE_DURATION).setTarget(this);
    }
}

void EnterScaleTrigger::onTriggerEnter(eng::Collider& other) {
    if (!PlayerPresence::IsPlayer(other) || !_player.Enter()) return;
    triggerTime = MartModel::inst().PLAYER_TRIGGER_DELAY;
}

void EnterScaleTrigger::onTriggerStay(eng::Collider& other) {
    // A triggerTime at or below zero means this visit's swell has already been started.
    if (!PlayerPresence::IsPlayer(other) || !_player.Stay(world()) || triggerTime <= 0) return;
    triggerTime -= world().time().deltaTime;
    if (triggerTime > 0) return;
    ScaleAll(true);
    sendMsg = true;
    if (onTriggerEnterCallback) onTriggerEnterCallback();
}

void EnterScaleTrigger::onTriggerExit(eng::Collider& other) {
    if (!PlayerPresence::IsPlayer(other) || !_player.Exit() || !sendMsg) return;
    ScaleAll(false);
    if (onTriggerExitCallback) onTriggerExitCallback();
}
