// The boot's calls into the window framework (BootLaterSteps).
#include <memory>

#include "foundation/sound_cache.h"
#include "foundation/sound_tool.h"
#include "platform/gui/label.h"
#include "platform/gui/stage.h"
#include "state/ABConfig.h"
#include "state/BootLaterSteps.h"
#include "ui/BrUBBParser.h"
#include "ui/UIStacker.h"
#include "ui/UITool.h"
#include "ui/WinTool.h"
#include "ui/WindowExtend.h"
#include "ui/WindowManager.h"

namespace BootLaterSteps {

void RegisterWindows() {
    // Set first, so the folder is already known when the windows are registered.
    UITool::UI_DIR = "UI/";
    WinTool::RegisterWindows();
}

void LoadPreloadPackage() {
    // The windows open from the load callback, so the package is there whether loading ends at
    // once or later.
    UITool::LoadUIPackage("Preload", calleeVoid([] {
        if (ABConfig::USE_BANNER) WindowManager::Open(WindowId::FULL_ROOT);
        WindowManager::Open(WindowId::PRELOAD);
    }), false);
}

void InitUiToolkitHooks() {
    eng::gui::UbbParser::install(std::make_shared<BrUBBParser>());
    WindowExtend::calleeWindowOpen = calleeVoid(&UIStacker::OnWindowOpen);
    WindowExtend::calleeWindowClose = calleeVoid(&UIStacker::OnWindowClose);
    // Without an active stage the click sound is not hooked up, so the stage has to exist first.
    if (eng::gui::Stage* stage = eng::gui::Stage::active())
        stage->onButtonClick = [](eng::gui::Widget&) {
            // Tested at each click because InitSound's load may not have delivered the clip yet;
            // until then clicks are silent.
            if (SoundCache::click) SoundTool::inst().PlaySoundEffect(SoundCache::click);
        };
}

}  // namespace BootLaterSteps
