/*
 * Gives a worker its jobs and tells the tree when each is over. DecideWorkContent writes a job as
 * three shared values (state, product building, shelf building); the other steps use such values
 * to find where to stand and to judge whether fetching, delivering, converting or cashiering is
 * done. A job is kept until FinishWorkContent sets the state back to idle. Workers avoid doubling
 * up by reading each other's tree variables. Tables and the checkout hold a reference to the
 * worker serving them, so the steps that sign a worker on also sign it off in onEnd.
 */
#include "mart/EmployeeTasks.h"

#include <algorithm>
#include <string>

#include "mart/CheckoutControl.h"
#include "mart/ConvertTableControl.h"
#include "mart/GameTool.h"
#include "mart/MartSceneManager.h"
#include "mart/PositionArea.h"
#include "mart/ShelfControl.h"
#include "mart/SlotBase.h"
#include "platform/bt/behaviour_tree.h"
#include "platform/bt/bt_task_registry.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "state/MartModel.h"

namespace {

using eng::TaskStatus;
using State = MartEmployeeWorkState;

// The full choice scans buildings and workers, so it runs on one tick in ten.
constexpr int kDecideEvery = 10;

MartEmployee* employeeOf(const eng::BtTask& task) { return task.getComponent<MartEmployee>(); }

// Null without a scene manager or a checkout; callers test for it.
CheckoutControl* checkout() {
    MartSceneManager* mgr = MartSceneManager::inst();
    return mgr ? mgr->checkoutCtrl.get() : nullptr;
}

// A missing variable, or one of another type, counts as not listed, so a tree without the list
// does not allow that job.
bool listed(const eng::BtBlackboard& bb, const char* name, MartBuilding building) {
    const eng::BtVariable* v = bb.find(name);
    const auto* list = v ? v->get<std::vector<MartBuilding>>() : nullptr;
    return list && std::find(list->begin(), list->end(), building) != list->end();
}

bool flag(const eng::BtBlackboard& bb, const char* name) {
    const eng::BtVariable* v = bb.find(name);
    const bool* b = v ? v->get<bool>() : nullptr;
    return b && *b;
}

// Yields 0 for a missing tree or variable.
int intVar(const eng::BehaviourTree* tree, const char* name) {
    const int* v = tree ? tree->findVariable<int>(name) : nullptr;
    return v ? *v : 0;
}

// The side of a stand or table that goods are brought to, and its good.
GamePackageBase* destination(ShelfControl& product, MartItem& good) {
    // A converted product is supplied through its raw side: what is carried there is the raw good,
    // not the product sold. Other stands take their own good on the product side.
    if (GameTool::IsConvertedItem(product.itemId)) {
        good = product.matItemId;
        return product.matPackage.get();
    }
    good = product.itemId;
    return product.salePackage.get();
}

// NONE, a locked building and one without a ShelfControl all come back as null, so callers need a
// single test.
ShelfControl* unlockedShelf(MartBuilding id) {
    return id != MartBuilding::NONE && MartModel::inst().HasBuildingUnlock(id) ? ShelfControl::GetShelfControl(id) : nullptr;
}

eng::Transform* areaOf(ShelfControl& building, const std::string& tag) {
    return building.transform().findDeep([&](eng::Transform& t) { return t.gameObject().compareTag(tag); });
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// DecideWorkContent

TaskStatus DecideWorkContent::onTick() {
    // The counter runs 0 to 9 and wraps. Starting from 0, the first tick decides, the next nine
    // report the state already chosen, and the eleventh decides again.
    const int frame = updateFrame;
    updateFrame = (updateFrame + 1) % kDecideEvery;
    if (frame == 0) return Decide();
    return workState.get() != static_cast<int>(State::IDLE) ? TaskStatus::Success : TaskStatus::Failure;
}

// Sets all three values together, so a state is not left beside the buildings of an earlier job.
void DecideWorkContent::SetJob(State state, int product, int shelf) {
    workState = static_cast<int>(state);
    productBuildId = product;
    shelfBuildId = shelf;
}

TaskStatus DecideWorkContent::Decide() {
    // A job under way is not replaced, even if a more urgent one has come up.
    if (workState.get() != static_cast<int>(State::IDLE)) return TaskStatus::Success;
    MartEmployee* self = employeeOf(*this);
    if (!self) return TaskStatus::Failure;
    MartModel& model = MartModel::inst();
    const eng::BtBlackboard& bb = blackboard();

    // Goods in hand go where they belong first.
    if (IPackage* hand = self->package.get(); hand && !hand->Empty()) {
        // The first live item stands for the whole hand; empty slots are skipped.
        MartItem g = MartItem::NONE;
        for (const auto& slot : hand->GetAllItem())
            if (eng::Transform* item = slot.get()) {
                g = GameTool::ItemTagToId(item->gameObject().tag());
                break;
            }
        // Goods that are not source goods give no delivery job, and the choice goes on below as
        // with empty hands.
        if (GameTool::IsSourceItem(g)) {
            const MartBuilding standId = GameTool::GetProductBuildingIdByItem(g);
            int product = static_cast<int>(standId);
            ShelfControl* stand = ShelfControl::GetShelfControl(standId);
            GamePackageBase* sale = stand ? stand->salePackage.get() : nullptr;
            const int inHand = hand->GetItemCnt(GameTool::ItemIdToTag(g));
            // The stand counts as full when the whole load would not fit: with room for 12, 10 in
            // place and 3 in hand, 13 > 12. A missing stand counts as full too.
            const bool standFull = !sale || sale->Full() || sale->GetItemCnt() + inHand > sale->GetMaxCnt();
            const MartBuilding tableId = GameTool::GetProductBuildingIdByItem(GameTool::GetConvertedItem(g));
            ShelfControl* table = unlockedShelf(tableId);
            GamePackageBase* raw = table ? table->matPackage.get() : nullptr;
            // Goods the stand cannot take go to the table that converts them, if it is unlocked
            // and its raw side has room. Otherwise the stand remains the target, and the worker
            // goes there with the goods.
            if (standFull && raw && !raw->Full()) product = static_cast<int>(tableId);
            // Other workers are not consulted here: goods already in hand must be delivered
            // whoever else is on the same job.
            SetJob(State::PUSH_ITEM, product, static_cast<int>(GameTool::GetShelfBuildingIdByItem(g)));
            return TaskStatus::Success;
        }
    }

    // The checkout, when it needs a cashier.
    if (CheckoutControl* counter = checkout(); counter && flag(bb, "aiCheckcount") && !counter->cashier &&
                                               !counter->playerEnter && counter->GetCustomerReadyCnt() >= 1 &&
                                               !HasOtherEmployeeDoing(State::COLLECT_MONEY, 0, 0)) {
        // The check on other workers matters because the counter's cashier is set when
        // CheckCollectingMoney starts, after the job was chosen. Until then the state is the sign
        // that someone is on the way.
        SetJob(State::COLLECT_MONEY, static_cast<int>(MartBuilding::CHECKOUT_COUNTER), 0);
        return TaskStatus::Success;
    }

    std::vector<WorkContentBrief> candidates;
    // The product buildings are scanned by number, so one outside 201 to 218 gets no worker.
    for (int id = 201; id <= 218; ++id) {
        const MartBuilding building = static_cast<MartBuilding>(id);
        ShelfControl* product = unlockedShelf(building);
        if (!product) continue;
        MartItem k = MartItem::NONE;
        GamePackageBase* dest = destination(*product, k);
        // Goods are fetched from box shelves, so a good that is not a source good has nowhere to
        // come from.
        if (!dest || !GameTool::IsSourceItem(k)) continue;
        ShelfControl* shelf = unlockedShelf(GameTool::GetShelfBuildingIdByItem(k));
        if (!shelf) continue;
        // A limit of -1 means the shelf supplies goods without a box count; with any other value
        // at least one box must be there.
        const int limit = model.GetUpShelfBoxCount(shelf->buildingId);
        const bool putItem = (limit == -1 || shelf->GetShelfItemBoxCnt() >= 1) && !dest->Full() &&
                             listed(bb, "aiPutItemToProductArea", building);
        // Needs raw goods waiting, room for the product and nobody standing at the table already.
        bool convertItem = false;
        if (GameTool::IsConvertedItem(product->itemId)) {
            ConvertTableControl* table = product->getComponent<ConvertTableControl>();
            GamePackageBase* sale = product->salePackage.get();
            GamePackageBase* raw = product->matPackage.get();
            // A manual table never converts by itself: an operator would stand there for ever.
            convertItem = table && !table->IsManualConvert() && sale && !sale->Full() && raw && !raw->Empty() &&
                          !table->GetConvertChar() && listed(bb, "aiConvertItem", building);
        }
        // One building can offer both jobs; the loop below then tries converting first.
        if (putItem || convertItem)
            candidates.push_back({product->GetWaitingCustomerCnt(), putItem, convertItem, product, shelf});
    }
    // With no work at all the state is written as idle, and Failure lets the tree turn to
    // something else.
    if (candidates.empty()) {
        SetJob(State::IDLE, 0, 0);
        return TaskStatus::Failure;
    }
    // Stable, so buildings that compare equal keep their number order: 203 stays before 207.
    std::stable_sort(candidates.begin(), candidates.end(), CompareCustomerCnt);
    for (const WorkContentBrief& c : candidates) {
        const int product = static_cast<int>(c.productShelfCtrl->buildingId);
        const int shelf = static_cast<int>(c.shelfCtrl->buildingId);
        // A job another worker holds is skipped, and the same building's other job or the next
        // candidate is tried.
        if (c.convertItem && !HasOtherEmployeeDoing(State::CONVERT_ITEM, product, shelf)) {
            SetJob(State::CONVERT_ITEM, product, shelf);
            return TaskStatus::Success;
        }
        if (c.putItem && !HasOtherEmployeeDoing(State::PUSH_ITEM, product, shelf)) {
            SetJob(State::PUSH_ITEM, product, shelf);
            return TaskStatus::Success;
        }
    }
    // There is work, but others are already doing all of it.
    SetJob(State::IDLE, 0, 0);
    return TaskStatus::Failure;
}

// Tells whether some worker's tree already shows this job. Example: one delivering to 203 blocks a
// second delivery to 203, but not converting at 203 or delivering to 204.
bool DecideWorkContent::HasOtherEmployeeDoing(State state, int productBuild, int shelfBuild) {
    (void)shelfBuild;
    switch (state) {
        case State::IDLE: return false;
        case State::COLLECT_MONEY:
        case State::PUSH_ITEM:
        case State::CONVERT_ITEM: break;
        default:
            eng::Log::warning("UnHandle workState:" + std::to_string(static_cast<int>(state)));
            return false;
    }
    MartSceneManager* mgr = MartSceneManager::inst();
    if (!mgr) return false;
    // The asking worker is not filtered out. Decide asks while that worker's own state is still
    // idle, so it does not block itself.
    for (MartEmployee* e : mgr->GetEmployees()) {
        const eng::BehaviourTree* tree = e->behaviorTree();
        if (intVar(tree, "workState") != static_cast<int>(state)) continue;
        // One cashier is enough, so the building is not compared for that job.
        if (state == State::COLLECT_MONEY || intVar(tree, "targetProductBuild") == productBuild) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Small conditions and actions

TaskStatus CheckWorkState::onTick() {
    return workState.get() == static_cast<int>(targetState) ? TaskStatus::Success : TaskStatus::Failure;
}

// Resolves a building to the transform a worker walks to; null when it has none.
eng::Transform* GetTargetBuildPos::TargetOf(MartBuilding building, bool getConvPos) {
    MartSceneManager* mgr = MartSceneManager::inst();
    switch (building) {
        case MartBuilding::CHECKOUT_COUNTER: {
            CheckoutControl* counter = checkout();
            return counter ? counter->employeePos.get() : nullptr;
        }
        // These areas have no shelf; the worker goes to the object hosted by their slot.
        case MartBuilding::AREA_HIRE_EMPLOYEE:
        case MartBuilding::AREA_HIRE_EMPLOYEE2:
        case MartBuilding::AREA_HIRE_EMPLOYEE3:
        case MartBuilding::AREA_BORN_PORTER:
        case MartBuilding::AREA_BORN_PORTER2: {
            SlotBase* slot = SlotBase::GetSlotBase(building);
            eng::GameObject* host = slot ? slot->objHost() : nullptr;
            return host ? &host->transform() : nullptr;
        }
        case MartBuilding::AREA_HIRE_EMPLOYEE4: return mgr ? mgr->vipEmployeeArea.get() : nullptr;
        default: break;
    }
    ShelfControl* building_ = ShelfControl::GetShelfControl(building);
    if (!building_) return nullptr;
    // An operator needs the table's own standing place. A table without playerPos falls back to
    // the area, like any other building.
    if (getConvPos && GameTool::IsConvertedItem(building_->itemId))
        if (ConvertTableControl* table = building_->getComponent<ConvertTableControl>(); table && table->playerPos)
            return table->playerPos.get();
    // The goods counter (itemPos) stands inside the building; goods change hands in its area.
    if (eng::Transform* area = areaOf(*building_, building_->IsBoxShelf() ? "ShelfArea" : "ProductArea")) return area;
    return building_->itemPos.get();
}

void GetTargetBuildPos::onStart() {
    eng::Transform* target = TargetOf(static_cast<MartBuilding>(targetBuild.get()), getConvPos);
    if (!target) {
        // Nowhere to go: stay where it is.
        seekTarget = eng::Handle<eng::GameObject>();
        // The worker's own position makes the following walk end at once.
        targetPos = agent().transform().position();
        return;
    }
    seekTarget = target->gameObject().handle();
    targetPos = target->position();
}

// Success means stop picking up, Failure means take another. Missing parts answer Success, so the
// worker is not kept at the shelf.
TaskStatus CheckGetItemFinish::onTick() {
    MartEmployee* self = employeeOf(*this);
    IPackage* hand = self ? self->package.get() : nullptr;
    if (!hand) return TaskStatus::Success;
    if (hand->Full() || hand->GetItemCnt() >= self->GetHandStackMax()) return TaskStatus::Success;
    ShelfControl* shelf = ShelfControl::GetShelfControl(static_cast<MartBuilding>(targetBuild.get()));
    ShelfControl* product = ShelfControl::GetShelfControl(static_cast<MartBuilding>(targetProductBuild.get()));
    if (!shelf || !product) return TaskStatus::Success;
    MartItem good = MartItem::NONE;
    GamePackageBase* dest = destination(*product, good);
    if (!dest) return TaskStatus::Success;
    // Free places at the destination now; loads other workers are carrying there are not counted.
    const int room = dest->GetMaxCnt() - dest->GetItemCnt();
    const int limit = MartModel::inst().GetUpShelfBoxCount(shelf->buildingId);
    // Keeps taking while the load still fits: with room for 3, holding 2 goes on and holding 3
    // stops. An empty shelf stops it as well.
    if (hand->GetItemCnt() < room && (limit == -1 || shelf->GetShelfItemBoxCnt() >= 1)) return TaskStatus::Failure;
    return TaskStatus::Success;
}

TaskStatus CheckPushItemFinish::onTick() {
    GameCharacter* self = getComponent<GameCharacter>();
    IPackage* hand = self ? self->package.get() : nullptr;
    // Answers Running, not Failure, while goods remain, so the tree waits here until the hand is
    // emptied elsewhere.
    return hand && !hand->Empty() ? TaskStatus::Running : TaskStatus::Success;
}

void CheckConvertItemFinish::onStart() {
    // Kept as a handle, so onEnd reaches the same table even if productBuildId has changed by
    // then.
    _table = ShelfControl::GetShelfControl(static_cast<MartBuilding>(productBuildId.get()));
    ShelfControl* shelf = _table.get();
    if (ConvertTableControl* table = shelf ? shelf->getComponent<ConvertTableControl>() : nullptr)
        table->AddCharacter(employeeOf(*this));
}

TaskStatus CheckConvertItemFinish::onTick() {
    ShelfControl* shelf = _table.get();
    ConvertTableControl* table = shelf ? shelf->getComponent<ConvertTableControl>() : nullptr;
    if (!table) return TaskStatus::Failure;
    GamePackageBase* raw = shelf->matPackage.get();
    GamePackageBase* sale = shelf->salePackage.get();
    // An empty raw side alone is not the end: opLeftTime above 0 means a good already taken is
    // still being worked. A full or missing product side ends the job in either case.
    const bool finished = ((!raw || raw->Empty()) && table->opLeftTime <= 0) || !sale || sale->Full();
    MartEmployee* self = employeeOf(*this);
    GameCharacter* op = table->GetConvertChar();
    // GetConvertChar skips operators who are moving, so none may be found just after arrival; the
    // worker waits.
    if (!op) {
        if (!finished) return TaskStatus::Running;
    } else if (op == self && !finished) {
        return TaskStatus::Running;
    }
    // Reached when the work is finished or when someone else is the operator, in which case this
    // worker gives way.
    table->RemoveCharacter(self);
    return TaskStatus::Success;
}

void CheckConvertItemFinish::onEnd() {
    // Aborted mid-job (tree stopped): the table must not keep a gone operator.
    ShelfControl* shelf = _table.get();
    if (ConvertTableControl* table = shelf ? shelf->getComponent<ConvertTableControl>() : nullptr)
        table->RemoveCharacter(employeeOf(*this));
    // Drops the table, so the next run starts from its own lookup.
    _table = eng::Handle<ShelfControl>();
}

void CheckCollectingMoney::onStart() {
    // Claims the counter. From now on Decide sees a cashier and sends nobody else.
    if (CheckoutControl* counter = checkout()) counter->cashier = eng::Handle<GameCharacter>(employeeOf(*this));
}

TaskStatus CheckCollectingMoney::onTick() {
    MartEmployee* self = employeeOf(*this);
    // A customer being packed is finished first, whatever has happened to the queue meanwhile.
    if (self && self->packing) return TaskStatus::Running;
    CheckoutControl* counter = checkout();
    PositionArea* queue = counter ? counter->queuingArea.get() : nullptr;
    if (!counter || !queue || queue->Customers().empty()) {
        // Cleared only while it still names this worker, so a cashier who has taken over is not
        // thrown out.
        if (counter && counter->cashier.get() == self) counter->cashier = eng::Handle<GameCharacter>();
        // An empty queue ends the step with Failure; it has no Success result, so the tree has to
        // treat Failure as the normal end.
        return TaskStatus::Failure;
    }
    return TaskStatus::Running;
}

void CheckCollectingMoney::onEnd() {
    // Aborted while working the counter: the counter must not keep waiting for this cashier.
    CheckoutControl* counter = checkout();
    MartEmployee* self = employeeOf(*this);
    // While packing, the claim is left in place, because that customer is still being served by
    // this worker.
    if (counter && self && counter->cashier.get() == self && !self->packing) counter->cashier = eng::Handle<GameCharacter>();
}

// Frees the worker: Decide chooses anew only from the idle state, and other workers stop seeing
// the job as taken.
void FinishWorkContent::onStart() {
    workState = static_cast<int>(State::IDLE);
    productBuildId = 0;
    shelfBuildId = 0;
}

TaskStatus CheckEnteredMart::onTick() { return enteredMart.get() ? TaskStatus::Success : TaskStatus::Failure; }

TaskStatus CheckEmployeEnteredMart::onTick() {
    // Reads the flag from another worker's tree, not from the one running this step. No tree or no
    // such variable means Failure.
    eng::BehaviourTree* tree = eng::BehaviourTree::of(employeeTrans.get().get());
    const bool* entered = tree ? tree->findVariable<bool>("EnteredMart") : nullptr;
    return entered && *entered ? TaskStatus::Success : TaskStatus::Failure;
}

TaskStatus CheckHasNotEnteredMartEmployee::onTick() {
    MartSceneManager* mgr = MartSceneManager::inst();
    if (!mgr) return TaskStatus::Failure;
    for (MartEmployee* e : mgr->GetEmployees()) {
        eng::BehaviourTree* tree = e->behaviorTree();
        const bool* entered = tree ? tree->findVariable<bool>("EnteredMart") : nullptr;
        // Picks the first worker whose flag exists and is false; a tree without the variable is
        // passed over. On Failure employeeTrans keeps its earlier value.
        if (entered && !*entered) {
            employeeTrans = e->gameObject().handle();
            return TaskStatus::Success;
        }
    }
    return TaskStatus::Failure;
}

TaskStatus CheckHandHasItem::onTick() {
    GameCharacter* self = getComponent<GameCharacter>();
    IPackage* hand = self ? self->package.get() : nullptr;
    return hand && !hand->Empty() ? TaskStatus::Success : TaskStatus::Failure;
}

TaskStatus GetObjectPosition::onTick() {
    eng::GameObject* go = target.get().get();
    // A target that is gone fails and leaves targetPos as it was.
    if (!go) return TaskStatus::Failure;
    targetPos = go->transform().position();
    return TaskStatus::Success;
}

// ---------------------------------------------------------------------------------------------

void registerEmployeeTasks() {
    static bool done = false;
    if (done) return;
    done = true;
    // As with the customer tasks, these texts are what tree files refer to and must stay in step
    // with them.
    auto& r = eng::BtTaskRegistry::instance();
    r.add<DecideWorkContent>("DecideWorkContent")
        .setting("workState", &DecideWorkContent::workState)
        .setting("shelfBuildId", &DecideWorkContent::shelfBuildId)
        .setting("productBuildId", &DecideWorkContent::productBuildId)
        .setting("updateFrame", &DecideWorkContent::updateFrame);
    r.add<CheckWorkState>("CheckWorkState")
        .setting("workState", &CheckWorkState::workState)
        .setting("targetState", &CheckWorkState::targetState);
    r.add<GetTargetBuildPos>("GetTargetBuildPos")
        .setting("seekTarget", &GetTargetBuildPos::seekTarget)
        .setting("targetPos", &GetTargetBuildPos::targetPos)
        .setting("targetBuild", &GetTargetBuildPos::targetBuild)
        .setting("getConvPos", &GetTargetBuildPos::getConvPos);
    r.add<CheckGetItemFinish>("CheckGetItemFinish")
        .setting("targetBuild", &CheckGetItemFinish::targetBuild)
        .setting("targetProductBuild", &CheckGetItemFinish::targetProductBuild);
    r.add<CheckPushItemFinish>("CheckPushItemFinish");
    r.add<CheckConvertItemFinish>("CheckConvertItemFinish").setting("productBuildId", &CheckConvertItemFinish::productBuildId);
    r.add<CheckCollectingMoney>("CheckCollectingMoney");
    r.add<FinishWorkContent>("FinishWorkContent")
        .setting("workState", &FinishWorkContent::workState)
        .setting("shelfBuildId", &FinishWorkContent::shelfBuildId)
        .setting("productBuildId", &FinishWorkContent::productBuildId);
    r.add<EnterMart>("EnterMart").setting("enteredMart", &EnterMart::enteredMart);
    r.add<CheckEnteredMart>("CheckEnteredMart").setting("enteredMart", &CheckEnteredMart::enteredMart);
    r.add<CheckEmployeEnteredMart>("CheckEmployeEnteredMart").setting("employeeTrans", &CheckEmployeEnteredMart::employeeTrans);
    r.add<CheckHasNotEnteredMartEmployee>("CheckHasNotEnteredMartEmployee")
        .setting("employeeTrans", &CheckHasNotEnteredMartEmployee::employeeTrans);
    r.add<CheckHandHasItem>("CheckHandHasItem");
    r.add<GetObjectPosition>("GetObjectPosition")
        .setting("target", &GetObjectPosition::target)
        .setting("targetPos", &GetObjectPosition::targetPos);
}
