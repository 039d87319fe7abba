#pragma once
// The tween library in one include, and the short way to use it from game code:
//
//     tweenMove(transform(), target, 0.4f).setEase(Ease::OutBack).onComplete([this] { arrive(); });
//     tweenScale(holder, {s.x, s.y * 1.07f, s.z}, 0.15f).setEase(Ease::OutCirc);
//     killTweens(*this);          // every tween whose target is this component
//     if (!isTweening(item)) ...  // nothing is moving the item
//
// Each function finds the world through its object (the active world for plain values) and adds
// the world's TweenSystem on first use.
#include "platform/tween/ease.h"
#include "platform/tween/fadeable.h"
#include "platform/tween/sequence_ref.h"
#include "platform/tween/tween_ref.h"
#include "platform/tween/tween_system.h"
#include "platform/tween/tween_target.h"

namespace eng {

TweenSystem& tweens(World& world);

TweenRef tweenMove(Transform& t, Vec3 to, float duration);
TweenRef tweenMoveLocal(Transform& t, Vec3 to, float duration);
TweenRef tweenRotate(Transform& t, Vec3 eulerTo, float duration, RotateMode mode = RotateMode::Shortest);
TweenRef tweenRotateLocal(Transform& t, Vec3 eulerTo, float duration, RotateMode mode = RotateMode::Shortest);
TweenRef tweenScale(Transform& t, Vec3 to, float duration);
TweenRef tweenScale(Transform& t, float uniformTo, float duration);
// The world of a Fadeable that is a component is its own; otherwise the active world.
TweenRef tweenFade(Fadeable& target, float to, float duration);
TweenRef tweenValue(World& world, std::function<float()> get, std::function<void(float)> set, float to, float duration);
TweenRef tweenValue(World& world, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float duration);
TweenRef tweenValue(World& world, std::function<Color()> get, std::function<void(Color)> set, Color to, float duration);
SequenceRef tweenSequence(World& world);

// By target, in the object's world.
int killTweens(const GameObject& target, bool complete = false);
int killTweens(const Component& target, bool complete = false);
bool isTweening(const GameObject& target);
bool isTweening(const Component& target);

}  // namespace eng
