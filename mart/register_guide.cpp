/*
 * Connects the guide to the boot sequence and to scene data: it installs a loader hook, registers
 * the guide's tasks and then its three component types.
 */
#include "mart/register_guide.h"

#include "mart/GuideCamProbe.h"
#include "mart/GuideManager.h"
#include "mart/GuideModel.h"
#include "mart/GuideTasks.h"
#include "mart/PlayerGuidePointer.h"
#include "platform/core/component_registry.h"
#include "state/BootLaterSteps.h"

void registerMartGuideComponents() {
    // Nothing is loaded here. The lambda looks up GuideModel when it is invoked, so this must run
    // before the boot step that calls the hook.
    BootLaterSteps::guideModelLoader = [] { GuideModel::inst().LoadData(); };
    registerGuideTasks();
    auto& registry = eng::ComponentRegistry::instance();
    registry.add<GuideManager>("GuideManager")
        .field("objGuideArrow", &GuideManager::_objGuideArrow)
        .field("pointer", &GuideManager::_pointer)
        .field("probeCamGuide", &GuideManager::probeCamGuide);
    registry.add<GuideCamProbe>("GuideCamProbe")
        .field("speed", &GuideCamProbe::_speed)
        .field("maxDur", &GuideCamProbe::_maxDur)
        .field("easeMover", &GuideCamProbe::_easeMover)
        .field("delay", &GuideCamProbe::_delay);
    registry.add<PlayerGuidePointer>("PlayerGuidePointer")
        .field("minShowDir", &PlayerGuidePointer::_minShowDir)
        .field("objArrow", &PlayerGuidePointer::_objArrow);
}
