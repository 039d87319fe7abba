// The truck steps the scene manager takes (MartLaterSteps): restart and finished-unloading check.
#include "mart/MartLaterSteps.h"
#include "mart/MartTruck.h"

namespace MartLaterSteps {

void InitTruck() {
    if (MartTruck* truck = MartTruck::inst.get()) truck->Init();
}

// No truck: nothing to restart.
bool TruckFinishedUnloading() {
    MartTruck* truck = MartTruck::inst.get();
    return truck && truck->IsFinishedUnloading();
}

}  // namespace MartLaterSteps
