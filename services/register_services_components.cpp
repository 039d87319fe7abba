/*
 * Makes the services' components known to the component registry by name and connects the language
 * pick to the ThirdSDK facade.
 */
#include "services/register_services_components.h"

#include "platform/core/component_registry.h"
#include "services/AdAgent.h"
#include "services/ThirdInit.h"
#include "services/ThirdSDK.h"
#include "state/LangueLaterSteps.h"

void registerServicesComponents() {
    auto& r = eng::ComponentRegistry::instance();
    r.add<ThirdInit>("ThirdInit");
    r.add<AdAgent>("AdAgent");
    r.add<AdCamera>("AdCamera");
    // A function is stored, not a value, so the device is asked when the country is needed.
    LangueLaterSteps::CurCountryCodeSource() = [] { return ThirdSdk::ThirdSDK::inst().GetCurCountryCode(); };
}
