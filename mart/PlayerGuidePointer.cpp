#include "mart/PlayerGuidePointer.h"

#include "mart/GuideCamProbe.h"
#include "mart/GuideLaterSteps.h"
#include "mart/MartPlayer.h"
#include "platform/core/transform.h"

void PlayerGuidePointer::Guide2Pos(eng::Vec3 posTgt) {
    gameObject().setActive(true);
    _posTarget = posTgt;
}

bool PlayerGuidePointer::arrowShown() const {
    eng::GameObject* arrow = _objArrow.get();
    return arrow && arrow->activeSelf() && gameObject().activeSelf();
}

void PlayerGuidePointer::onStart() { _minShowDir *= _minShowDir; }

void PlayerGuidePointer::onLateUpdate() {
    MartPlayer* player = MartPlayer::inst();
    if (!player) return;
    const eng::Vec3 at = player->transform().position();
    transform().setPosition(at);
    const eng::Vec3 d = _posTarget - at;
    const float sqr = d.x * d.x + d.y * d.y + d.z * d.z;
    const bool show = sqr > _minShowDir && !GuideCamProbe::IsTargetInScreen(world(), _posTarget);
    eng::GameObject* arrow = _objArrow.get();
    const eng::Vec3 dir = d.length() > 0.00001f ? d.normalized() : eng::Vec3{};
    if (show && dir.length() > 0) transform().setForward(dir);
    if (!arrow) return;
    arrow->setActive(show);
    GuideLaterSteps::DrawGuidePointerWidget(arrow->transform(), show, dir);
}
