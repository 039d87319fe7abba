#pragma once
// On every leg cube: reacts to what the cube touches. A gate applies its group to both legs once, a
// wall knocks the cube out, a pickup group adds its cubes to the leg. Knocked-off cubes become dead
// cubes: physics copies that tumble and vanish after a few seconds.
#include "platform/core/component.h"
#include "platform/math/math.h"
#include "runner/RunnerEnums.h"

namespace eng {
class GameObject;
class Collider;
}  // namespace eng

class PlayerCubeControl;

class LegCubeTrigger : public eng::Component {
public:
    bool hitWall = false;

    eng::GameObject* CreateDeadCube(float delayDestroy);
    void CreateDeadCubeWithForce(float delayDestroy, eng::Vec3 direction, float addForce);
    void CreateWaterDeadCube();
    void TriggerCubeWall(eng::Collider& wall);
    void TriggerCubeHp(eng::Collider& pickup);
    void TriggerDoor(eng::Collider& door);

    void onStart() override { hitWall = false; }
    void onTriggerEnter(eng::Collider& other) override;

private:
    PlayerCubeControl* Stack() const;
};
