/*
 * Turns raw goods from a shelf's material side into products on its sale side. In each frame the
 * table does one of three things: retry a finished product that found no room, count down the
 * running conversion, or try to start a new one. Characters on the spot are kept in a list, and a
 * table that needs a human counts down only while one of them stands still. Manual tables never
 * start by themselves; for them the area trigger opens a window.
 */
#include "mart/ConvertTableControl.h"

#include <algorithm>

#include "foundation/qel_tags.h"
#include "foundation/time_manager.h"
#include "mart/GameTool.h"
#include "mart/MartLaterSteps.h"
#include "mart/MartPlayer.h"
#include "mart/ShelfControl.h"
#include "mart/TriggerDelegate.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/tween/tweens.h"
#include "state/MartModel.h"

namespace {

// Animator "state" of the table.
constexpr int kAnimDone = 0;
constexpr int kAnimConverting = 1;
constexpr int kAnimWaitOperator = 2;

bool IsPlayer(eng::Collider& c) { return c.gameObject().compareTag(QelTags::Player); }

}  // namespace

void ConvertTableControl::onCreate() {
    nextConvTime = 0;
    stateHash = eng::Animator::stringToHash("state");
    lstChars.clear();
    opLeftTime = 0;
    _openedConvertItemWindow = false;
    SetProgressVisible(false);
    if (TriggerDelegate* t = enterTrigger.get()) {
        t->onEnter += calleeOf(this, &ConvertTableControl::OnCharacterEnter);
        t->onExit += calleeOf(this, &ConvertTableControl::OnCharacterExit);
    }
    if (TriggerDelegate* t = areaTriggerDelegate.get()) {
        t->onEnter += calleeOf(this, &ConvertTableControl::OnAreaTriggerEnter);
        t->onStay += calleeOf(this, &ConvertTableControl::OnAreaTriggerStay);
        t->onExit += calleeOf(this, &ConvertTableControl::OnAreaTriggerExit);
    }
}

void ConvertTableControl::onDestroy() {
    if (TriggerDelegate* t = enterTrigger.get()) {
        t->onEnter -= calleeOf(this, &ConvertTableControl::OnCharacterEnter);
        t->onExit -= calleeOf(this, &ConvertTableControl::OnCharacterExit);
    }
    if (TriggerDelegate* t = areaTriggerDelegate.get()) {
        t->onEnter -= calleeOf(this, &ConvertTableControl::OnAreaTriggerEnter);
        t->onStay -= calleeOf(this, &ConvertTableControl::OnAreaTriggerStay);
        t->onExit -= calleeOf(this, &ConvertTableControl::OnAreaTriggerExit);
    }
    TimeManager::Remove(TimerTarget(this));
    // The flights of raw goods were started with this table as their target, so this reaches them
    // as well as the table's own tweens.
    eng::killTweens(*this);
}

// The cooldown between conversions is measured on this real-time clock, while the conversion
// itself adds up frame times.
double ConvertTableControl::Now() const { return world().time().realtimeSinceStartup(); }

void ConvertTableControl::onUpdate() {
    // While a product waits, no new conversion starts, so the table never owes more than one.
    if (_productWaiting) {
        // A product finished while the product side was full goes on as soon as there is room.
        if (AddConvertItem(1) == 1) _productWaiting = false;
        return;
    }
    if (opLeftTime > 0)
        ProgressItemConvert(world().time().deltaTime);
    else
        TryStartItemConvert();
}

bool ConvertTableControl::IsManualConvert() const {
    const ShelfControl* s = shelfCtrl.get();
    return s && (s->buildingId == MartBuilding::PRODUCT_CANNED_TOMATO || s->buildingId == MartBuilding::PRODUCT_FRIED_EGG);
}

// All conditions are tested before a raw good is popped, because nothing here puts it back.
void ConvertTableControl::TryStartItemConvert() {
    ShelfControl* s = shelfCtrl.get();
    if (!s || IsManualConvert()) return;
    GamePackageBase* sale = s->salePackage.get();
    GamePackageBase* mat = s->matPackage.get();
    if (!sale || !mat) return;
    if (Now() < nextConvTime) return;
    // A listed character is enough to start, even one still walking; the countdown then waits
    // until it stands.
    if (needHuman && lstChars.empty()) return;
    // The count and the pop below use the same LANDED_SECONDS, so they judge the goods alike. A
    // side that is not empty may still have none to give.
    if (sale->Full() || mat->Empty() || mat->GetItemCntNoTween("", LANDED_SECONDS) <= 0) return;

    eng::Transform* raw = mat->PopBackNoTween("", LANDED_SECONDS);
    if (!raw) return;
    const eng::Vec3 to = convPos ? convPos->position() : transform().position();
    // The good may be destroyed during its flight, so the completion looks it up again through a
    // handle.
    eng::Handle<eng::GameObject> rawObj(&raw->gameObject());
    eng::tweenMove(*raw, to, TAKE_FLY_SECONDS).setTarget(eng::TweenTarget(this)).onComplete([rawObj] {
        if (eng::GameObject* go = rawObj.get()) go->world().destroy(go);
    });

    SetAnimState(kAnimConverting);
    // The full length is kept beside the running time, since the progress bar needs both.
    opLeftTime = _lastConvDuration = MartModel::inst().GetUpItemConvertTime(s->itemId);
    SetProgressVisible(true);
    UpdateUIProgress();
}

void ConvertTableControl::ProgressItemConvert(float deltaTime) {
    GameCharacter* op = nullptr;
    if (needHuman) {
        op = GetConvertChar();
        // With no standing operator the method returns before opLeftTime is touched: the work
        // pauses and later resumes where it stopped.
        if (!op) {
            SetAnimState(kAnimWaitOperator);
            SetProgressVisible(false);
            return;
        }
        const MartPlayerState pose = GetConvCharState();
        // The operator's own state shows whether it has been set up. Pose, hands, turn and bar are
        // handled once when it differs, as with a new operator or one that took another state in
        // between, and not in each frame.
        if (op->GetCurState() != pose) {
            op->ChangeState(pose);
            op->HideHandPackage();
            if (playerPos) eng::tweenRotate(op->transform(), playerPos->eulerAngles(), OPERATOR_TURN_SECONDS);
            SetProgressVisible(true);
            SetAnimState(kAnimConverting);
        }
    }
    opLeftTime -= deltaTime;
    if (opLeftTime <= 0) {
        opLeftTime = 0;
        // The cooldown starts at the end of a conversion: finished at 100 with a convCD of 2, the
        // next may start at 102.
        nextConvTime = Now() + convCD;
        SetProgressVisible(false);
        SetAnimState(kAnimDone);
        if (op) {
            op->ChangeState(MartPlayerState::IDLE);
            op->ShowHandPackage();
        }
        // The raw good is already used up, so a product that could not be placed is remembered and
        // retried by onUpdate.
        if (AddConvertItem(1) == 0) _productWaiting = true;
    }
    UpdateUIProgress();
}

// Returns the number of products really placed, which may be less than asked for: 3 asked with 8
// of 10 places taken gives 2. A failure on the way returns those placed before it.
int ConvertTableControl::AddConvertItem(int addItemCount) {
    ShelfControl* s = shelfCtrl.get();
    GamePackageBase* side = s ? s->salePackage.get() : nullptr;
    if (!side) return 0;
    // Room first: a product made for a full side would be lost.
    const int n = std::min(addItemCount, std::max(side->GetMaxCnt() - side->GetItemCnt(), 0));
    for (int i = 0; i < n; ++i) {
        eng::Transform* product = s->CreateItem();
        if (!product) return i;
        if (convPos) {
            product->setPosition(convPos->position());
            product->setRotation(convPos->rotation());
        }
        GamePackageBase* sale = s->salePackage.get();
        // The delay grows with i, so several products fly in one after another. A refused product
        // belongs to no package and is destroyed.
        if (!sale || sale->Push(product, PushStyle::LINEAR, PRODUCT_INTERVAL * static_cast<float>(i)) < 0) {
            world().destroy(&product->gameObject());
            return i;
        }
        // Saved after each product, so an early return still leaves the earlier ones recorded.
        s->SaveItemInfo();
    }
    return n;
}

// Takes a raw good off at once but runs onComplete when its flight ends. The callback is copied
// into the tween, so the caller's own need not live that long.
void ConvertTableControl::PopMaterialItem(const calleeVoid& onComplete) {
    ShelfControl* s = shelfCtrl.get();
    GamePackageBase* mat = s ? s->matPackage.get() : nullptr;
    eng::Transform* raw = mat ? mat->PopBack("") : nullptr;
    // No raw good: no product either, so the caller's step is not run.
    if (!raw) {
        eng::Log::warning("@ConvertTableControl \"" + gameObject().name() + "\" has no raw good to take");
        return;
    }
    const eng::Vec3 to = convertStartPos ? convertStartPos->position() : transform().position();
    eng::Handle<eng::GameObject> rawObj(&raw->gameObject());
    eng::tweenMove(*raw, to, MartModel::inst().ITEM_FLY_DURATION)
        .setTarget(eng::TweenTarget(this))
        .onComplete([rawObj, onComplete] {
            // The good is destroyed before the callback runs, and the callback runs even if the
            // good vanished on the way.
            if (eng::GameObject* go = rawObj.get()) go->world().destroy(go);
            if (onComplete) onComplete();
        });
}

// Makes a new raw good, because PopMaterialItem destroys the one it took. False means that nothing
// was given back.
bool ConvertTableControl::ReturnMaterialItem() {
    ShelfControl* s = shelfCtrl.get();
    GamePackageBase* mat = s ? s->matPackage.get() : nullptr;
    if (!mat || mat->Full()) {
        eng::Log::warning("@ConvertTableControl \"" + gameObject().name() + "\" has no room to take a raw good back");
        return false;
    }
    eng::Transform* raw = GameTool::CreateItemObject(s->matItemId);
    if (!raw) return false;
    if (convertStartPos) raw->setPosition(convertStartPos->position());
    if (mat->Push(raw, PushStyle::LINEAR, 0.0f) < 0) {
        world().destroy(&raw->gameObject());
        return false;
    }
    s->SaveItemInfo();
    return true;
}

void ConvertTableControl::AddCharacter(GameCharacter* character) {
    if (!character) return;
    // A character already listed is not added again, so several enter events still need just one
    // removal.
    for (const auto& c : lstChars)
        if (c.get() == character) return;
    lstChars.emplace_back(character);
}

void ConvertTableControl::RemoveCharacter(GameCharacter* character) {
    // Also sweeps out handles whose character no longer exists.
    std::erase_if(lstChars, [character](const eng::Handle<GameCharacter>& c) { return !c || c.get() == character; });
}

// List order decides: of several standing characters, the one added first operates the table.
GameCharacter* ConvertTableControl::GetConvertChar() {
    for (const auto& h : lstChars)
        if (GameCharacter* c = h.get(); c && !c->moving) return c;
    return nullptr;
}

// Goods without a pose of their own get OPERATE, and so does NONE, which GetConvCharState passes
// when there is no shelf.
MartPlayerState ConvertTableControl::ConvCharStateOf(MartItem rawGood) {
    switch (rawGood) {
        case MartItem::EGG:
        case MartItem::SPAGHETTI: return MartPlayerState::FRIED_EGG;
        case MartItem::STEAK: return MartPlayerState::FRIED_STEAK;
        case MartItem::FLOUR: return MartPlayerState::USE_ROASTER;
        case MartItem::CHICKEN: return MartPlayerState::FRIED_CHICKEN;
        case MartItem::LETTUCE: return MartPlayerState::CUT_LETTUCE;
        default: return MartPlayerState::OPERATE;
    }
}

MartPlayerState ConvertTableControl::GetConvCharState() const {
    const ShelfControl* s = shelfCtrl.get();
    return ConvCharStateOf(s ? s->matItemId : MartItem::NONE);
}

void ConvertTableControl::UpdateUIProgress() {
    // With a length of 8 seconds and 2 left, the fill is 1 - 2/8 = 0.75. Before the first
    // conversion the length is not positive, and the fill is 0 instead of a division by it.
    progressFill = _lastConvDuration > 0 ? std::clamp(1.0f - opLeftTime / _lastConvDuration, 0.0f, 1.0f) : 0.0f;
    if (progress) MartLaterSteps::SetOpProgressFill(*progress, progressFill);
}

void ConvertTableControl::CheckOpenConvertItemWindow() {
    // Stay events keep calling this, so the flag limits it to one opening per visit to the area.
    if (_openedConvertItemWindow) return;
    if (!MartLaterSteps::ConvertItemWindowOpenOrOpening()) {
        if (!IsManualConvert()) return;
        // IsManualConvert is true only with a shelf present, so the pointer needs no test of its
        // own.
        ShelfControl* s = shelfCtrl.get();
        GamePackageBase* mat = s->matPackage.get();
        MartPlayer* player = MartPlayer::inst();
        // Carried raw goods hold the window back only while the material side has room; with a
        // full side the player could not put them down, and the window opens anyway.
        IPackage* hand = player ? player->HandPackage() : nullptr;
        // The player first puts the raw goods down.
        if (mat && !mat->Full() && hand && hand->GetItemCnt(GameTool::ItemIdToTag(s->matItemId)) > 0) return;
        MartLaterSteps::OpenConvertItemWindow(*this);
    }
    _openedConvertItemWindow = true;
}

void ConvertTableControl::OnCharacterEnter(eng::Collider& collider) {
    if (!IsPlayer(collider)) return;
    // AddCharacter ignores a null player, so no test is needed here.
    AddCharacter(MartPlayer::inst());
}

void ConvertTableControl::OnCharacterExit(eng::Collider& collider) {
    if (!IsPlayer(collider)) return;
    MartPlayer* player = MartPlayer::inst();
    RemoveCharacter(player);
    // ProgressItemConvert hides the operator's hand package; a player leaving in the middle of a
    // conversion gets it back here.
    if (player) player->ShowHandPackage();
}

void ConvertTableControl::OnAreaTriggerEnter(eng::Collider& collider) {
    if (IsPlayer(collider)) CheckOpenConvertItemWindow();
}

// Tries again while the player stays, because on entering it may still have carried raw goods that
// held the window back.
void ConvertTableControl::OnAreaTriggerStay(eng::Collider& collider) {
    if (IsPlayer(collider)) CheckOpenConvertItemWindow();
}

void ConvertTableControl::OnAreaTriggerExit(eng::Collider& collider) {
    if (!IsPlayer(collider)) return;
    MartLaterSteps::CloseConvertItemWindow();
    // Clearing the flag lets the next visit open the window again.
    _openedConvertItemWindow = false;
}

void ConvertTableControl::SetAnimState(int value) {
    if (eng::Animator* a = animator.get()) a->setInteger(stateHash, value);
}

void ConvertTableControl::SetProgressVisible(bool on) {
    if (eng::Transform* p = progress.get()) p->gameObject().setActive(on);
}
