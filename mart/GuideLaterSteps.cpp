// The supermarket's named places that the guide fills.
#include "mart/GuideManager.h"
#include "mart/MartLaterSteps.h"

namespace MartLaterSteps {

void InitGuide() {
    if (GuideManager* guide = GuideManager::inst()) guide->Init();
}

bool GuideFlyCameraTo(eng::Transform& target, const calleeVoid& onStay, const calleeVoid& onBack) {
    GuideManager* guide = GuideManager::inst();
    return guide && guide->FlyCameraTo(target, onStay, onBack);
}

}  // namespace MartLaterSteps
