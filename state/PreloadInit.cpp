/*
 * Starts the boot in two stages: creation sets up the loader and registers the windows, while the
 * package load waits in the queue for a frame update to drain it.
 */
#include "state/PreloadInit.h"

#include "foundation/code_pipeline.h"
#include "state/BootLaterSteps.h"

namespace {
int gUiPackLoads = 0;
}

void PreloadInit::onCreate() {
    BootLaterSteps::InitLoaderCluster(this);
    BootLaterSteps::RegisterWindows();
    CodePipeline::Push4Invoke(calleeVoid(&PreloadInit::LoadUIPack));
}

void PreloadInit::onUpdate() { CodePipeline::OnMainThreadUpdate(); }

void PreloadInit::LoadUIPack() {
    ++gUiPackLoads;
    BootLaterSteps::LoadPreloadPackage();
}

int PreloadInit::uiPackLoads() { return gUiPackLoads; }
