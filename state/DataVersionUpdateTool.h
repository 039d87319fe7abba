#pragma once
// Brings saves of earlier versions up to the current format at boot, before any model loads. Each
// step is numbered by the save version it produces; "DataUpdateVersion" holds the number of the last
// step applied, written after every step so an interrupted start resumes with the next one.
#include <vector>

#include "foundation/delegate_def.h"
#include "foundation/singleton_base.h"

struct UpdateStruct {
    int _number = 0;  // the save version this step produces
    calleeVoid _func;

    UpdateStruct(int number, calleeVoid func) : _number(number), _func(std::move(func)) {}
};

class DataVersionUpdateTool : public SingletonBase<DataVersionUpdateTool> {
    friend class SingletonBase<DataVersionUpdateTool>;

public:
    // The version assumed when none is stored.
    static constexpr int DefaultNumber = 0;

    // The steps in the order they run.
    static const std::vector<UpdateStruct>& _lstUpdateStructs();

    // An earlier install: runs every step newer than the stored version, in order.
    void DoDataUpdate();
    // A fresh install: nothing to migrate, so the save starts at the newest version.
    void OnFirstLogin();

    // DoDataUpdate over any list of steps (the real list, or a test's).
    static void RunSteps(const std::vector<UpdateStruct>& steps);
    // The number of the last step in the list, DefaultNumber for none.
    static int LatestNumber(const std::vector<UpdateStruct>& steps);

private:
    DataVersionUpdateTool() = default;
};
