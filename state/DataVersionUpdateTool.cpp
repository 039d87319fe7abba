/*
 * Runs the save-format steps that a save has not yet been through. RunSteps compares the stored
 * version with each step's number, calls the step and stores its number before going on, while
 * OnFirstLogin skips the work by storing the newest number. Both rely on the list being in
 * ascending order.
 */
#include "state/DataVersionUpdateTool.h"

#include <exception>
#include <string>

#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "state/DataVersionUpdates.h"
#include "state/PrefsDef.h"

const std::vector<UpdateStruct>& DataVersionUpdateTool::_lstUpdateStructs() {
    // New steps go at the end with a higher number: LatestNumber takes the last entry, and a lower
    // number after a higher one would be skipped.
    static const std::vector<UpdateStruct> steps = {
        UpdateStruct(1, calleeVoid(&DataVersionUpdate1::Update)),
        UpdateStruct(2, calleeVoid(&DataVersionUpdate2::Update)),
        UpdateStruct(3, calleeVoid(&DataVersionUpdate3::Update)),
    };
    return steps;
}

void DataVersionUpdateTool::DoDataUpdate() { RunSteps(_lstUpdateStructs()); }

void DataVersionUpdateTool::OnFirstLogin() {
    eng::Prefs::instance().setInt(PrefsDef::DATA_UPDATE_VERSION, LatestNumber(_lstUpdateStructs()));
}

int DataVersionUpdateTool::LatestNumber(const std::vector<UpdateStruct>& steps) {
    return steps.empty() ? DefaultNumber : steps.back()._number;
}

void DataVersionUpdateTool::RunSteps(const std::vector<UpdateStruct>& steps) {
    auto& prefs = eng::Prefs::instance();
    if (!prefs.hasKey(PrefsDef::DATA_UPDATE_VERSION)) prefs.setInt(PrefsDef::DATA_UPDATE_VERSION, DefaultNumber);
    int version = prefs.getInt(PrefsDef::DATA_UPDATE_VERSION, DefaultNumber);
    for (const auto& step : steps) {
        // With a stored version of 1, step 1 is passed over and steps 2 and 3 run; at 3 nothing
        // runs.
        if (version >= step._number) continue;
        eng::Log::info("@DataVersionUpdateTool save data " + std::to_string(version) + " -> " +
                       std::to_string(step._number));
        try {
            step._func();
        } catch (const std::exception& e) {
            // Leave the version where it is: this step is retried at the next start and nothing
            // it has not finished is taken as done.
            eng::Log::error("@DataVersionUpdateTool step " + std::to_string(step._number) + " failed: " + e.what());
            return;
        }
        version = step._number;
        prefs.setInt(PrefsDef::DATA_UPDATE_VERSION, version);
    }
}
