#pragma once
// How a step-on area sees the player. The player has more than one collider (its character
// controller and its trigger box), and each enters, stays and leaves on its own; an area that
// counted every call would run its delays once per collider. This counts the player once: it
// enters with its first collider, leaves with its last, and stays once per physics step.
#include "foundation/qel_tags.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"

class PlayerPresence {
public:
    static bool IsPlayer(const eng::Collider& c) { return c.gameObject().compareTag(QelTags::Player); }

    // True when this collider brings the player in.
    bool Enter() { return ++_contacts == 1; }
    // True when the player's last collider has gone.
    bool Exit() {
        if (_contacts <= 0) return false;
        return --_contacts == 0;
    }
    // True for the first stay call of a physics step.
    bool Stay(const eng::World& world) {
        const double step = world.time().fixedTime;
        if (_lastStep == step) return false;
        _lastStep = step;
        return true;
    }
    bool Inside() const { return _contacts > 0; }
    // An area that is switched off hears no exits; it starts again from nobody.
    void Reset() {
        _contacts = 0;
        _lastStep = -1;
    }

private:
    int _contacts = 0;
    double _lastStep = -1;
};
