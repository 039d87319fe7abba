/*
 * Registers the joystick component and its four scene-data fields with the component registry; a
 * static flag makes later calls return before adding it a second time.
 */
#include "platform/core/component_registry.h"
#include "platform/input/input.h"

namespace eng {

void registerInputComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    ComponentRegistry::instance()
        .add<VirtualJoystick>("VirtualJoystick")
        .field("radius", &VirtualJoystick::radius)
        .field("deadZone", &VirtualJoystick::deadZone)
        .field("useKeyboard", &VirtualJoystick::useKeyboard)
        .field("startShown", &VirtualJoystick::startShown);
}

}  // namespace eng
