#include "mart/register_guide.h"

#include "mart/GuideModel.h"
#include "state/BootLaterSteps.h"

void registerMartGuideComponents() {
    BootLaterSteps::guideModelLoader = [] { GuideModel::inst().LoadData(); };
}
