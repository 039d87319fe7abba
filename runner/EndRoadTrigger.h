#pragma once
// The volume at the start of the end road: the first leg cube to enter it during a run sets the end
// road's kind and tells the manager.
//
// Scene data fields: "endRoadMode" (0 CLIMB, 1 SPRINT).
#include "platform/core/component.h"
#include "state/ParkourModel.h"

class EndRoadTrigger : public eng::Component {
public:
    EndRoadMode endRoadMode = EndRoadMode::SPRINT;
    void onTriggerEnter(eng::Collider& other) override;
};

// The chest at the top of a climbing end road: the first leg cube to reach it wins the run and
// opens the chest.
//
// Scene data fields: "chest" (ref).
class OpenChestTrigger : public eng::Component {
public:
    eng::Handle<eng::GameObject> chest;
    void OpenChest();
    void onTriggerEnter(eng::Collider& other) override;
};
