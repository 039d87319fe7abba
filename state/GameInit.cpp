/*
 * Sets up the application once: the first instance to be created claims the static handle and
 * survives world changes, and its onStart applies the engine settings, records the login and
 * prepares sound, configuration defaults and UI hooks.
 */
#include "state/GameInit.h"

#include "platform/app/application.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "state/BootLaterSteps.h"
#include "state/DailyResetModel.h"
#include "state/RmtCfgDef.h"

void GameInit::onCreate() {
    if (_inst && _inst.get() != this) {
        // A copy of the boot object: keep exactly one.
        world().destroy(&gameObject());
        return;
    }
    _inst = this;
    world().dontDestroyOnLoad(&gameObject());
}

void GameInit::onStart() {
    // A duplicate that still gets here must not repeat the login and setup.
    if (_inst.get() != this) return;
    eng::Application::setTargetFrameRate(60);
    eng::Application::setOrientation(eng::Orientation::Portrait);
    eng::Application::setSleepTimeoutNever(true);
    eng::Application::setMultiTouchEnabled(false);
    DailyResetModel::inst().Login();
    BootLaterSteps::InitSound();
    RmtCfgDef::InitDefault();
    BootLaterSteps::InitUiToolkitHooks();
}
