/*
 * Turns a transform from one orientation to another about a single fixed axis. Capturing or
 * rebasing settles the two end orientations and then derives the axis and angle between them.
 * Applying a progress scales that angle, so one of those two steps has to come first.
 */
#include "platform/tween/tween_driver.h"

namespace eng::tween_detail {

void ShortestRotationDriver::capture(bool relative) {
    Vec3 startEuler = hasFrom_ ? fromEuler_ : current().eulerAngles();
    from_ = hasFrom_ ? Quat::euler(fromEuler_) : current();
    // Added as plain angles: a start of 350 and an offset of 20 give 370, the same orientation as
    // 10.
    if (relative) toEuler_ = startEuler + toEuler_;
    to_ = Quat::euler(toEuler_);
    prepare();
}

void ShortestRotationDriver::prepare() {
    Quat delta = (to_ * from_.inverse()).normalized();
    // q and -q are the same orientation; the one with w >= 0 is the turn of at most 180 degrees.
    if (delta.w < 0) delta = {-delta.x, -delta.y, -delta.z, -delta.w};
    float sinHalf = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
    // atan2 stays accurate for tiny turns, where acos of a w close to 1 loses precision.
    angle_ = 2.0f * std::atan2(sinHalf, delta.w);
    axis_ = sinHalf > 1e-7f ? Vec3{delta.x / sinHalf, delta.y / sinHalf, delta.z / sinHalf} : Vec3{0, 1, 0};
}

void ShortestRotationDriver::apply(float s) {
    if (s == 0.0f) return write(from_);
    if (s == 1.0f) return write(to_);
    // Progress past 1 turns on about the same axis: with a 90 degree turn, s = 2 ends 180 degrees
    // from the start.
    write(Quat::angleAxis(angle_ * s * kRad2Deg, axis_) * from_);
}

bool ShortestRotationDriver::setFrom(const TweenValue& v, bool applyNow) {
    const Vec3* p = std::get_if<Vec3>(&v);
    if (!p) return false;
    fromEuler_ = *p;
    hasFrom_ = true;
    if (applyNow && link_.alive()) write(Quat::euler(fromEuler_));
    return true;
}

bool ShortestRotationDriver::setEnd(const TweenValue& v) {
    const Vec3* p = std::get_if<Vec3>(&v);
    if (!p) return false;
    toEuler_ = *p;
    return true;
}

bool ShortestRotationDriver::rebase(const TweenValue& end) {
    const Vec3* p = std::get_if<Vec3>(&end);
    if (!p) return false;
    toEuler_ = *p;
    from_ = current();
    to_ = Quat::euler(toEuler_);
    prepare();
    return true;
}

}  // namespace eng::tween_detail
