/*
 * Relays the engine's trigger callbacks to the matching multicast field; the empty test lets
 * contacts without a handler pass.
 */
#include "mart/TriggerDelegate.h"

#include "platform/physics/collider.h"

void TriggerDelegate::onTriggerEnter(eng::Collider& other) {
    if (!onEnter.empty()) onEnter(other);
}

void TriggerDelegate::onTriggerStay(eng::Collider& other) {
    if (!onStay.empty()) onStay(other);
}

void TriggerDelegate::onTriggerExit(eng::Collider& other) {
    if (!onExit.empty()) onExit(other);
}
