#pragma once
// A gate of a gate group ("NODoor..."): the group's children "DoorL", "DoorR" or "DoorM" each carry
// a Gate, a box volume and the tag "Door". The first leg cube to touch any gate of a group applies
// the whole group once (LegCubeTrigger::TriggerDoor).
//
// Scene data fields: "optValue" (GateOperator as a number), "num".
#include <vector>

#include "platform/core/component.h"
#include "runner/RunnerEnums.h"

class Gate : public eng::Component {
public:
    GateOperator optValue = GateOperator::Add;
    int num = 0;
    bool passed = false;

    // Marks every gate of the group passed and switches off their volumes.
    void OnPassGate();
    DoorType GetDoorType() const;
    // The sibling gate of that kind; none when the group lacks it.
    Gate* GetGate(DoorType doorType) const;
    // The editor's operator labels, in operator order.
    static std::vector<const char*> GetOptValues() { return {"+", "-", "x", "\\"}; }
    void OnNumberChangedCallback() {}

    void onStart() override { passed = false; }
};
