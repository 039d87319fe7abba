// Every subsystem's component types and engine facilities, wired in one place.
#include "app/register_game.h"
#include "foundation/register_components.h"
#include "foundation/register_loading_sound.h"
#include "foundation/register_scene_helpers.h"
#include "mart/register_convert_table.h"
#include "mart/register_customers.h"
#include "mart/register_guide.h"
#include "mart/register_mart_components.h"
#include "mart/register_slots.h"
#include "mart/register_staff.h"
#include "mart/register_truck.h"
#include "platform/anim/animator.h"
#include "platform/gui/world_panel.h"
#include "platform/audio/media.h"
#include "platform/bt/behaviour_tree.h"
#include "platform/camera/camera.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/path/path.h"
#include "platform/physics/physics.h"
#include "screens/register_convert_controls.h"
#include "screens/register_windows.h"
#include "runner/register_runner_components.h"
#include "services/register_services_components.h"
#include "state/register_state_components.h"
#include "platform/gui/label.h"
#include "platform/gui/gui_system.h"
#include "ui/QelWorldUIProbe.h"

// Fills the engine's registry of component types, which belongs to the process and not to one
// world. Tests may build several worlds and call this each time; the static flag turns later calls
// into nothing.
void registerAllComponents() {
    static bool done = false;
    if (done) return;
    // Set before the calls below, so a registration that came back here would return at once.
    done = true;
    // Engine types go in first, then the game's own. A new subsystem adds its call to this list,
    // because setUp makes the world right after this one function.
    eng::registerPhysicsComponents();
    eng::registerAnimComponents();
    eng::registerBtComponents();
    eng::registerCameraComponents();
    eng::registerInputComponents();
    eng::gui::registerGuiComponents();
    eng::registerPathComponents();
    eng::registerMediaComponents();
    registerFoundationComponents();
    registerStateComponents();
    registerServicesComponents();
    registerFoundationSceneHelpers();
    registerFoundationLoadingSound();
    registerMartComponents();
    registerMartCustomerComponents();
    registerMartSlotComponents();
    registerMartTruckComponents();
    registerMartConvertTableComponents();
    registerWorldUIComponents();
    registerScreenWindows();
    registerConvertControlComponents();
    registerMartStaffComponents();
    registerMartGuideComponents();
    registerRunnerComponents();
}

// Called once for each new world, unlike the registration above. The order of the two lines is the
// order in which the facilities are added, so new ones belong after input. setUp asks for both
// again to give them the screen size.
void addEngineSystems(eng::World& world) {
    // Input comes first in every frame; the other facilities add themselves when first used.
    world.ensureSystem<eng::InputSystem>();
    // The UI takes the pointers that land on it before the game sees them.
    eng::gui::stageOf(world);
}
