/*
 * Moves goods for a hired assistant: from a shelf into the hand, from the hand onto a stand or
 * table, and back to the truck when they cannot be delivered. onTriggerStay picks the direction
 * from the area's tag, and the tree variable targetProductBuild names the destination. Both
 * directions share the pushTakeTime cooldown, and _pushItemWaitTime measures a blocked delivery.
 * Every change of the hand here is followed by a save, except restoring it, which has to happen
 * before Init enables the tree.
 */
#include "mart/MartEmployee.h"

#include <algorithm>
#include <map>
#include <string>

#include "foundation/qel_tags.h"
#include "foundation/qel_transform_ext.h"
#include "foundation/time_manager.h"
#include "mart/CheckoutControl.h"
#include "mart/GameTool.h"
#include "mart/MartLaterSteps.h"
#include "mart/MartSceneManager.h"
#include "mart/ShelfControl.h"
#include "platform/bt/behaviour_tree.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/path/path_follower.h"
#include "platform/physics/collider.h"
#include "platform/tween/tweens.h"
#include "state/MartModel.h"

namespace {

// The destination container of a stand or table: the raw side of a table, the sale side of a stand.
GamePackageBase* destinationOf(ShelfControl& product, MartItem& good) {
    // The good is written on both paths, so the caller's initial value does not matter. The
    // returned container can be null and has to be checked.
    if (GameTool::IsConvertedItem(product.itemId)) {
        good = product.matItemId;
        return product.matPackage.get();
    }
    good = product.itemId;
    return product.salePackage.get();
}

// The trigger area is a child object; the building's component sits on its parent.
ShelfControl* shelfOfArea(eng::GameObject& area) {
    eng::Transform* parent = area.transform().parent();
    return parent ? parent->gameObject().getComponent<ShelfControl>() : nullptr;
}

}  // namespace

double MartEmployee::Now() const { return world().time().realtimeSinceStartup(); }

void MartEmployee::onCreate() {
    GameCharacter::onCreate();
    _righAI = eng::Handle<eng::PathFollower>(getComponent<eng::PathFollower>());
    _behaviorTree = eng::Handle<eng::BehaviourTree>(getComponent<eng::BehaviourTree>());
    charType = MartCharacterType::EMPLOYEE;
    speed = MartModel::inst().GetCurUpSpeed(speedUpgradeType);
    if (eng::PathFollower* f = _righAI.get()) f->maxSpeed = speed;
}

void MartEmployee::onStart() {
    GameCharacter::onStart();
    pushTakeTime = 0;
    _pushItemWaitTime = 0;
}

void MartEmployee::onDestroy() {
    // Drops the packing timer, which is registered under this same target.
    TimeManager::Remove(TimerTarget(this));
    GameCharacter::onDestroy();
}

void MartEmployee::onUpdate() {
    // While packing, UpdateAnimation is skipped so that it cannot replace the OPERATE pose before
    // the timer ends it.
    if (packing || !_inited) return;
    OnMoving();
    UpdateAnimation();
}

void MartEmployee::Init() {
    ShowPackage(false);
    // Set before the tree is looked up, so an employee without a tree still animates and reacts to
    // areas.
    _inited = true;
    eng::BehaviourTree* tree = behaviorTree();
    if (!tree) {
        eng::Log::warning(gameObject().name() + ": an employee without its behaviour tree stays where it is");
        return;
    }
    tree->setVariable("moveSpeed", speed);
    tree->setVariable("EnteredMart", enteredMart);
    // Not every tree declares this variable, so it is written where it exists.
    if (tree->hasVariable("homeBuild")) tree->setVariable("homeBuild", static_cast<int>(HomeBuilding()));
    tree->setEnabled(true);
}

void MartEmployee::OnMoving() { UpdateMovingOn(_righAI.get()); }

void MartEmployee::SetSpeed(float newSpeed) { SetSpeedOn(newSpeed, _righAI.get(), behaviorTree()); }

void MartEmployee::RefreshSpeed() { SetSpeed(MartModel::inst().GetCurUpSpeed(speedUpgradeType)); }

int MartEmployee::GetHandStackMax() { return MartModel::inst().GetCurUpCarry(carryUpgradeType); }

MartBuilding MartEmployee::HomeBuildingOf(int index) {
    switch (index) {
        case 0: return MartBuilding::AREA_HIRE_EMPLOYEE;
        case 1: return MartBuilding::AREA_HIRE_EMPLOYEE2;
        case 2: return MartBuilding::AREA_HIRE_EMPLOYEE3;
        // Any index other than 0, 1 or 2, negative ones included, lands here.
        default: return MartBuilding::AREA_HIRE_EMPLOYEE4;
    }
}

MartBuilding MartEmployee::HomeBuilding() const { return HomeBuildingOf(employeeIndex); }

void MartEmployee::PlayPackAnimation() {
    // A call during the pose is ignored: it neither restarts nor lengthens it.
    if (packing) return;
    packing = true;
    ChangeState(MartPlayerState::OPERATE);
    TimeManager::Add(CheckoutControl::lastPackItemTime, calleeVoid::guarded(this, [this] {
                         ChangeState(MartPlayerState::IDLE);
                         packing = false;
                     }),
                     false, TimerTarget(this));
}

std::vector<int> MartEmployee::GetHandItems() { return HandItemIds(); }

void MartEmployee::RecoverHandPackage(const std::vector<int>& items) {
    IPackage* hand = package.get();
    if (!hand) return;
    for (int id : items) {
        eng::Transform* good = GameTool::CreateItemObject(static_cast<MartItem>(id));
        if (!good) continue;  // logged by GameTool
        // The first refusal ends the restore, and the remaining saved goods are dropped. A good
        // that could not be created is merely skipped above.
        if (hand->Push(good, PushStyle::NONE, 0) < 0) {
            world().destroy(&good->gameObject());
            eng::Log::warning(gameObject().name() + ": the hand holds fewer goods than were saved");
            break;
        }
    }
}

void MartEmployee::SaveHands() {
    if (MartSceneManager* mgr = MartSceneManager::inst()) mgr->SaveEmployeeHandItems();
}

bool MartEmployee::Standing() const {
    // Read live: the tree may have switched the follower since this frame's update.
    eng::PathFollower* f = _righAI.get();
    return !moving && !(f && f->canMove);
}

// ---------------------------------------------------------------------------------------------
// Trigger areas

void MartEmployee::onTriggerStay(eng::Collider& other) {
    if (!_inited || !other.isTrigger) return;
    eng::GameObject& area = other.gameObject();
    const std::string& tag = area.tag();
    const bool shelfArea = tag == QelTags::ShelfArea;
    if (!shelfArea && tag != QelTags::ProductArea) return;
    // Comes after the tag test, so areas of other kinds do not reach it.
    if (!FirstStayThisStep(area)) return;
    if (!Standing()) return;
    ShelfControl* building = shelfOfArea(area);
    if (!building) return;
    if (shelfArea) TakeFromShelf(*building);
    else PutOnProduct(*building);
}

// Takes one good per call. A shelf with a limit of -1 creates goods on demand; the others give
// them out of their last box.
void MartEmployee::TakeFromShelf(ShelfControl& shelf) {
    const double now = Now();
    if (now < pushTakeTime) return;
    eng::BehaviourTree* tree = behaviorTree();
    const int* target = tree ? tree->findVariable<int>("targetProductBuild") : nullptr;
    ShelfControl* product = target ? ShelfControl::GetShelfControl(static_cast<MartBuilding>(*target)) : nullptr;
    IPackage* hand = package.get();
    // A shelf that is itself the destination is not a source, or goods would circle between it and
    // the hand.
    if (!product || !hand || product == &shelf) return;
    MartItem good = MartItem::NONE;
    GamePackageBase* dest = destinationOf(*product, good);
    if (!dest) return;
    // Goods of this shelf already in hand count as delivered: 10 slots with 6 filled and 3 in hand
    // leave room for 1, and after that take the result is 0 and collecting stops.
    const int room = dest->GetMaxCnt() - dest->GetItemCnt() - hand->GetItemCnt(GameTool::ItemIdToTag(shelf.itemId));
    const int limit = MartModel::inst().GetUpShelfBoxCount(shelf.buildingId);
    if (hand->GetItemCnt() >= GetHandStackMax() || hand->Full() || room <= 0) return;
    if (limit != -1 && shelf.GetShelfItemBoxCnt() <= 0) return;

    if (limit == -1) {
        eng::Transform* item = GameTool::CreateItemObject(shelf.itemId);
        if (!item) return;
        // Puts the new good at the shelf model first, so its jump into the hand starts there.
        if (eng::GameObject* model = shelf.saleShelf.get())
            QelTransformExt::SyncGlobalPosAndFacing(*item, model->transform());
        if (hand->Push(item, PushStyle::JUMP, 0) < 0) {
            world().destroy(&item->gameObject());
            return;
        }
        SaveHands();
        pushTakeTime = now + MartModel::inst().ITEM_PUT_TAKE_CD;
        return;
    }

    eng::Transform* box = shelf.GetLastBoxItem();
    if (!box) return;
    // Handles, because the step may run later, when the shelf or the box may already be destroyed.
    eng::Handle<ShelfControl> shelfRef(&shelf);
    eng::Handle<eng::Transform> boxRef(box);
    calleeVoid takeStep = calleeVoid::guarded(this, [this, shelfRef, boxRef, now] { TakeFromBox(shelfRef, boxRef, now); });
    if (MartLaterSteps::DeferUntilBoxOpen(*box, takeStep)) {
        // Keeps further stays from asking for another take while the box opens. TakeFromBox
        // replaces this time with the normal cooldown once a good is in hand.
        pushTakeTime = now + BOX_OPENING_WAIT;
        return;
    }
    TakeFromBox(shelfRef, boxRef, now);
}

void MartEmployee::TakeFromBox(eng::Handle<ShelfControl> shelfRef, eng::Handle<eng::Transform> boxRef, double stayTime) {
    ShelfControl* shelf = shelfRef.get();
    eng::Transform* box = boxRef.get();
    IPackage* hand = package.get();
    // Checked again because the hand, the shelf and the box may have changed while the box was
    // opening.
    if (!shelf || !box || !hand || hand->Full()) return;
    GamePackageBase* inBox = ShelfControl::BoxPackageOf(box);
    if (!inBox || inBox->Empty()) return;

    MartLaterSteps::SetBoxOpened(*box);
    eng::Transform* item = inBox->PopBack("");
    if (!item) return;
    item->setPosition(box->position());
    if (hand->Push(item, PushStyle::JUMP, 0) < 0) {
        // The hand refused the good, so it returns to the box and no cooldown starts.
        inBox->Push(item, PushStyle::NONE, 0);
        return;
    }
    eng::tweenScale(*item, 1.0f, MartModel::inst().ITEM_FLY_DURATION);
    if (inBox->Empty()) {
        // On a box shelf the sale package holds the boxes. The empty one leaves its slot before it
        // is destroyed and before the shelf is saved.
        if (GamePackageBase* boxes = shelf->salePackage.get()) boxes->PopBack(box);
        world().destroy(&box->gameObject());
    }
    SaveHands();
    shelf->SaveItemInfo();
    // Counted from the stay that asked, not from the opening. Asked at 100 with a cooldown of 0.2,
    // this gives 100.2, so after a box that opened at 101 the next take can follow at once.
    pushTakeTime = stayTime + MartModel::inst().ITEM_PUT_TAKE_CD;
}

void MartEmployee::PutOnProduct(ShelfControl& product) {
    const double now = Now();
    IPackage* hand = package.get();
    if (!hand || now < pushTakeTime || hand->Empty()) return;
    MartItem good = MartItem::NONE;
    GamePackageBase* dest = destinationOf(product, good);
    if (!dest) return;
    const std::string tag = GameTool::ItemIdToTag(good);
    // An empty tag would match any item in the hand, so it has to be ruled out before counting.
    const bool holdsGood = !tag.empty() && hand->GetItemCnt(tag) > 0;
    if (holdsGood && !dest->Full()) {
        eng::Transform* item = hand->PopBack(tag);
        if (!item) return;
        if (dest->Push(item, PushStyle::JUMP, 0) < 0) {
            hand->Push(item, PushStyle::NONE, 0);
            return;
        }
        // Taking a good by tag can leave a gap in the middle of the stack; this closes it.
        hand->Pack();
        SaveHands();
        product.SaveItemInfo();
        // A successful put clears the wait, so it measures blocked time since the last delivery.
        _pushItemWaitTime = 0;
        pushTakeTime = now + MartModel::inst().ITEM_PUT_TAKE_CD;
        return;
    }
    // At the stand or table it was sent to, a full destination, or goods in hand that it does not
    // take (which would hold the employee there for ever): wait, then give them back.
    eng::BehaviourTree* tree = behaviorTree();
    const int* target = tree ? tree->findVariable<int>("targetProductBuild") : nullptr;
    // Standing in the area of another building on the way does not add to the wait.
    if (!target || *target != static_cast<int>(product.buildingId)) return;
    if (_pushItemWaitTime >= PUSH_ITEMS_TO_THUCK_WAIT_TIME) {
        GiveBackToTruck();
        return;
    }
    // Added per blocked stay and tested before adding: at 0.02 a step, about 250 stays reach the 5
    // seconds and the following one gives the goods back.
    _pushItemWaitTime += world().time().deltaTime;
}

void MartEmployee::GiveBackToTruck() {
    MartModel& model = MartModel::inst();
    std::map<MartItem, int> counts;  // ordered by good, so the load changes in a fixed order
    for (int id : GetHandItems()) ++counts[static_cast<MartItem>(id)];
    for (const auto& [good, cnt] : counts) {
        const MartBuilding shelfId = GameTool::GetShelfBuildingIdByItem(good);
        // A good without a shelf building gets 0 and is skipped below, which also avoids dividing
        // by zero.
        const int perBox = shelfId == MartBuilding::NONE ? 0 : model.GetUpShelfCapacity(shelfId);
        if (perBox <= 0) continue;
        // Rounds down: 13 goods at 6 per box return 2 boxes and 1 good is lost; 5 goods return
        // nothing.
        if (const int boxes = cnt / perBox; boxes > 0) GameTool::AddTruckItemCnt(good, boxes);
    }
    model.SaveTruckItemInfo();
    if (MartSceneManager* mgr = MartSceneManager::inst()) mgr->RedriveTruck();
    ClearHandPackage();
    // Saved after clearing, so a restart does not restore goods that are already back on the
    // truck.
    SaveHands();
    _pushItemWaitTime = 0;
}
