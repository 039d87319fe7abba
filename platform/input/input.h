#pragma once
// Input in one include, and the registration of its components for scene data.
#include "platform/input/input_script.h"
#include "platform/input/input_system.h"
#include "platform/input/keys.h"
#include "platform/input/virtual_joystick.h"

namespace eng {

// Registers "VirtualJoystick". Safe to call more than once.
void registerInputComponents();

}  // namespace eng
