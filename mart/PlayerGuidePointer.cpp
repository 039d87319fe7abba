/*
 * Aims a guide arrow from the player towards a fixed or moving target. Guide2Pos and Guide2 set
 * the aim, and onLateUpdate refreshes the target, moves the pointer to the player and decides
 * whether the arrow shows.
 */
#include "mart/PlayerGuidePointer.h"

#include "mart/GuideCamProbe.h"
#include "mart/MartWorldUI.h"
#include "mart/MartPlayer.h"
#include "platform/camera/camera.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/gui/widget.h"

#include <cmath>

namespace {

// Turns the arrow's screen widget (drawn pointing down) so that it points along `dir` from `at` as
// the main camera shows it.
void AimWidget(eng::World& world, eng::GameObject& arrow, eng::Vec3 at, eng::Vec3 dir) {
    eng::gui::Widget* w = MartWorldUI::WidgetOf(arrow);
    eng::Camera* cam = eng::Camera::main(world);
    if (!w || !cam) return;
    const eng::Vec3 a = cam->worldToScreenPoint(at);
    const eng::Vec3 b = cam->worldToScreenPoint(at + dir);
    const float dx = b.x - a.x;
    const float dyDown = a.y - b.y;  // screen pixels count y up
    // With both points on nearly the same pixel there is no direction to take, so the last
    // rotation stays.
    if (std::fabs(dx) + std::fabs(dyDown) < 1e-4f) return;
    const float degrees = std::atan2(dyDown, dx) * 57.29578f;
    // The quarter turn is there because the art points down: a target straight below gives 90 - 90
    // = 0, one to the right gives 0 - 90 = -90.
    w->setRotation(degrees - 90.0f);
}

}  // namespace

void PlayerGuidePointer::Guide2Pos(eng::Vec3 posTgt) {
    gameObject().setActive(true);
    _posTarget = posTgt;
    _followed.reset();
}

void PlayerGuidePointer::Guide2(eng::Transform& target) {
    Guide2Pos(target.position());
    // Set after Guide2Pos, which clears the followed target.
    _followed = eng::Handle<eng::Transform>(&target);
}

bool PlayerGuidePointer::arrowShown() const {
    eng::GameObject* arrow = _objArrow.get();
    return arrow && arrow->activeSelf() && gameObject().activeSelf();
}

// Squared once so that each frame can compare squared lengths without a root: 3 becomes 9.
void PlayerGuidePointer::onStart() { _minShowDir *= _minShowDir; }

void PlayerGuidePointer::onLateUpdate() {
    MartPlayer* player = MartPlayer::inst();
    if (!player) return;
    // If the followed object is gone, its last known position stays the target.
    if (eng::Transform* t = _followed.get()) _posTarget = t->position();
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
    if (show) AimWidget(world(), *arrow, at, dir);
}
