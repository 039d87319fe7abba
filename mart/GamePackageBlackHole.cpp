/*
 * Pushing sends the item on a tween to this container's position and destroys it just after it
 * lands, while the slot arrays stay empty.
 */
#include "mart/GamePackageBlackHole.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/tween/tweens.h"
#include "state/MartModel.h"

void GamePackageBlackHole::InitSlots() {
    _arrGridItem.clear();
    _arrTweenEndTime.clear();
    _itemCnt = 0;
}

int GamePackageBlackHole::Push(eng::Transform* item, PushStyle, float delayAni) {
    if (!item) return -1;
    eng::killTweens(item->gameObject());
    const float fly = MartModel::inst().MONEY_FLY_DURATION;
    const float wait = delayAni > 0 ? delayAni : 0.0f;
    eng::Handle<eng::GameObject> victim = item->gameObject().handle();
    eng::SequenceRef seq = eng::tweenSequence(world());
    if (wait > 0) seq.appendInterval(wait);
    seq.append(eng::tweenMove(*item, transform().position(), fly));
    // The object is looked up through its handle when this fires, so one destroyed earlier is
    // skipped. With a wait of 1 and a flight of 0.5 it fires at 1.52.
    seq.insertCallback(wait + fly + 0.02f, [victim] {
        if (eng::GameObject* go = victim.get()) go->world().destroy(go);
    });
    seq.setTarget(eng::TweenTarget(item));
    return -1;
}
