/*
 * Each component binds named animation events to its own handlers when it is created; the egg and
 * tomato handlers give a haptic pulse, while the one for OnConvertComplete hands over to a
 * callback.
 */
#include "screens/ConvertAnimatorEventTriggers.h"

#include "mart/GameTool.h"

void EggBreakAnimatorEventTrigger::onCreate() {
    registerAnimationEvent("OnEggBreak", [this] { OnEggBreak(); });
}
void EggBreakAnimatorEventTrigger::OnEggBreak() { GameTool::Vibrate(1); }

void FriedEggAnimatorEventTrigger::onCreate() {
    registerAnimationEvent("OnEggFlyStart", [this] { OnEggFlyStart(); });
    registerAnimationEvent("OnEggFlyEnd", [this] { OnEggFlyEnd(); });
    registerAnimationEvent("OnConvertComplete", [this] { OnConvertComplete(); });
}
void FriedEggAnimatorEventTrigger::OnEggFlyStart() { GameTool::Vibrate(1); }
void FriedEggAnimatorEventTrigger::OnEggFlyEnd() { GameTool::Vibrate(1); }
void FriedEggAnimatorEventTrigger::OnConvertComplete() {
    // With no callback set, the end of the animation passes without effect.
    if (onConvertComplete) onConvertComplete();
}

void TomatoLumpsAnimatorEventTrigger::onCreate() {
    registerAnimationEvent("OnCutStart", [this] { OnCutStart(); });
}
void TomatoLumpsAnimatorEventTrigger::OnCutStart() { GameTool::Vibrate(1); }
