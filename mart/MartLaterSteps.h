#pragma once
// Calls into pieces of the supermarket that are not built yet. Each is one named no-op or neutral
// result, with the piece that fills it; when that piece lands, the body here is replaced by the real
// call and the callers stay as they are. Append new entries; keep existing ones.
#include <any>
#include <string>
#include <string_view>

#include "foundation/delegate_def.h"
#include "mart/MartWorldUI.h"
#include "platform/math/math.h"
#include "services/AnalysticsUtil.h"
#include "state/GameText.h"
#include "state/MartEnums.h"

namespace eng {
class Transform;
}

namespace MartLaterSteps {

// --- GameTool ---------------------------------------------------------------------------------

// The box's own set-up (BoxControl::Init) right after GameTool makes a box; nothing for a box
// without BoxControl. Filled by the checkout (mart/CustomerLaterSteps.cpp).
void InitBoxControl(eng::Transform& box);

// Goods of that tag in every employee's hand. Filled by the employees (mart/StaffLaterSteps.cpp).
int EmployeesHandItemCnt(std::string_view itemTag);

// Boxes of that box tag held by every porter (one per box). Filled by the porters
// (mart/StaffLaterSteps.cpp).
int PortersBoxCnt(std::string_view boxTag);

// Sum over the customers in the shop of what they still want of the good. Filled by the customers
// (mart/CustomerLaterSteps.cpp).
int CustomersUnfinishedWishCnt(MartItem item);

// The two tweens of GameTool::MoveAndScaleUI on a UI object (an eng::gui::Widget* or a
// Handle<eng::gui::Widget>): the move to endXY corrected by GameTool::MoveAndScaleUIEndPosition from
// the object's pivot and size, and the scale to endScale; onComplete after the move. Anything else
// moves nothing and onComplete does not run.
void MoveAndScaleUI(const std::any& uiObject, float duration, eng::Vec2 endXY, eng::Vec2 endScale,
                    const calleeVoid& onComplete);

// The code texts of the two products with a manual table, in the player's language.
inline std::string GameTextItemFriedEgg() { return GameText::ITEM_FRIED_EGG(); }
inline std::string GameTextItemCannedTomato() { return GameText::ITEM_CANNED_TOMATO(); }

}  // namespace MartLaterSteps

// --- Item containers, money and shelves -------------------------------------------------------

class GamePackageBase;
namespace eng {
class GameObject;
}

namespace MartLaterSteps {

// The container inside a shelf box (BoxControl::boxPackage); none for a box without BoxControl, and
// ShelfControl then uses the container component on the box itself. Filled by the checkout
// (mart/CustomerLaterSteps.cpp).
GamePackageBase* BoxControlPackage(eng::Transform& box);

// The porters drop the boxes of that good they carry (MartSceneManager::ClearPortersItem), and their
// hands are saved (MartSceneManager::SavePorterHandItems). Filled by the porters
// (mart/StaffLaterSteps.cpp).
void ClearPortersItem(MartItem item);
void SavePorterHandItems();

// The text of a box shelf's count widget (its UIMartFloorCntFrame's comCnt.txtMsg).
inline void SetFloorCntText(eng::GameObject& widget, const std::string& text) { MartWorldUI::SetFloorCntText(widget, text); }

}  // namespace MartLaterSteps

// --- Characters, player and scene manager -------------------------------------------------------

class MartEmployee;
class MartPorter;
class MartCustomer;
#include <vector>

#include "platform/core/component_registry.h"  // eng::Json
#include "state/MartRecords.h"

namespace MartLaterSteps {

// The world-space UI stage checks its root (QelWorldUIStageBase::ValidateRoot).
inline void ValidateWorldUIRoot() { MartWorldUI::ValidateRoot(); }

// The "game_start" analytics event.
inline void CollectGameStart(int mode, int stage, int mapId) { AnalysticsUtil::CollectGameStart(mode, stage, mapId); }
// The "shelf", "produce_section" and "getmoney" events.
inline void CollectEnterShelf(MartItem item, int boxCnt) { AnalysticsUtil::CollectEnterShelf(static_cast<int>(item), boxCnt); }
inline void CollectEnterProduction(MartItem item, int saleCnt) {
    AnalysticsUtil::CollectEnterProduction(static_cast<int>(item), saleCnt);
}
inline void CollectGetMoney(int earned, int balance) { AnalysticsUtil::CollectGetMoney(earned, balance); }

// Opens the heads-up display MART_SCENE with no arguments.
void OpenMartSceneHud();
// The UI root's top window is modal.
bool TopWindowIsModal();

// Evaluates every unlock slot (SlotBase::InitAllSlotState). Filled by the unlock slots
// (mart/SlotLaterSteps.cpp).
void InitAllSlotState();
// The host object of a slot's building, where its hired person stands; none without that slot.
// Filled by the unlock slots (mart/SlotLaterSteps.cpp).
eng::Transform* SlotHost(MartBuilding building);

// The truck: MartTruck::Init, and whether it has finished unloading. Filled by the porters and truck.
// Nothing without a truck in the scene (mart/TruckLaterSteps.cpp).
void InitTruck();
bool TruckFinishedUnloading();
// MartRandomMoneySuitcase::Init when the scene has the suitcase's timer (mart/MartRandomMoneySuitcase.cpp).
void InitMoneySuitcase();
// GuideManager::Init when the scene has a guide manager (mart/GuideLaterSteps.cpp).
void InitGuide();

// The person component on a scene object made from an employee, porter or customer template. Filled
// by the employees, the porters (mart/StaffLaterSteps.cpp) and the customers.
MartEmployee* EmployeeOf(eng::GameObject& go);
MartPorter* PorterOf(eng::GameObject& go);
MartCustomer* CustomerOf(eng::GameObject& go);

// Starts a restored or new employee: RecoverHandPackage with its saved hand (none: empty hands),
// enteredMart, then Init. Filled by the employees (mart/StaffLaterSteps.cpp).
void StartEmployee(MartEmployee& employee, const eng::Json* savedHand, bool enteredMart);
// MartEmployee::GetHandItems. Filled by the employees.
std::vector<int> EmployeeHandItems(MartEmployee& employee);

// Starts a restored porter: RecoverHandPackage with its saved boxes (none: empty hands), then Init.
// Filled by the porters (mart/StaffLaterSteps.cpp).
void StartPorter(MartPorter& porter, const eng::Json* savedHand);
// The porter's lstItemInfo; the boxes of a box tag it holds; MartPorter::ClearItem. Filled by the porters.
std::vector<BoxItemInfo> PorterHandItems(MartPorter& porter);
int PorterBoxCnt(MartPorter& porter, std::string_view boxTag);
void PorterClearItem(MartPorter& porter, MartItem item);

// Starts a customer: MartCustomer::RecoveryInfo with its saved record when restored (none for a new
// customer), then Init. Filled by the customers (mart/CustomerLaterSteps.cpp).
void StartCustomer(MartCustomer& customer, const CustomerSaveInfo* saved);
// MartCustomer::packFinish, WishListFull, GetSaveInfo. Filled by the customers.
bool CustomerPackFinished(MartCustomer& customer);
bool CustomerWishListFull(MartCustomer& customer);
// False when the customer has nothing to save.
bool CustomerSaveInfoOf(MartCustomer& customer, CustomerSaveInfo& out);

// A shelf box's opening (BoxControl). When the box is CLOSED or OPENING: `takeStep` joins its
// opening-end callback, a CLOSED box is set OPENING, and the answer is true (the caller waits for
// the opening). False for a box in any other state or without BoxControl: the caller takes at
// once. Filled by the checkout (mart/CustomerLaterSteps.cpp).
bool DeferUntilBoxOpen(eng::Transform& box, const calleeVoid& takeStep);
// Sets the box OPEN and clears its opening-end callback, as the take step does. Filled by the checkout.
void SetBoxOpened(eng::Transform& box);

// The player's head widget: whether its panel is a UIMartPlayerHeadFrame (always, without a world-space
// stage), and showing its full-hands label txtMax.
inline bool HasPlayerHeadFrame(eng::Transform& headIcon) { return MartWorldUI::HasPlayerHeadFrame(headIcon); }
inline void ShowPlayerHeadMax(eng::Transform& headIcon, bool visible) { MartWorldUI::ShowPlayerHeadMax(headIcon, visible); }

}  // namespace MartLaterSteps

// --- Customers and checkout ---------------------------------------------------------------------

class GameCharacter;

namespace MartLaterSteps {

// The "checkout" analytics event with the money paid.
inline void CollectCheckout(int money) { AnalysticsUtil::CollectCheckout(money); }
// The cashier's packing pose (MartEmployee::PlayPackAnimation) for CheckoutControl::lastPackItemTime
// seconds. Filled by the employees (mart/StaffLaterSteps.cpp).
void EmployeePlayPackAnimation(GameCharacter& employee);

}  // namespace MartLaterSteps

// --- Unlock slots and pads -----------------------------------------------------------------------

class SlotUnlcokEmployee;

namespace MartLaterSteps {

// Whether the scene has a world-space UI stage (QelWorldUIStageBase::inst), and whether it is ready
// (isReady). The pads wait for a stage that exists; with none there is no widget to wait for.
inline bool WorldUIStagePresent() { return MartWorldUI::StagePresent(); }
inline bool WorldUIStageReady() { return MartWorldUI::StageReady(); }
// Draws a pay-in pad's widget (UIMartUnlockProcessFrame): its size, the building icon page, the
// money text and the fill.
inline void DrawUnlockProgress(eng::Transform& widget, eng::Vec2 size, const std::string& page,
                               const std::string& moneyText, float fill) {
    MartWorldUI::DrawUnlockProgress(widget, size, page, moneyText, fill);
}
// The fill of the runner door's widget (UIMartEnterParkourFrame's comIcon.imgProgress).
inline void DrawEnterParkourProgress(eng::Transform& widget, float fill) { MartWorldUI::DrawEnterParkourProgress(widget, fill); }
// Selects the head page of a hire pad's widget (UIMartEmployeeUnlockFloor::UpdateCharacterHeadIcon).
inline void ShowCharacterHeadIcon(eng::Transform& widget, const std::string& page) {
    MartWorldUI::ShowCharacterHeadIcon(widget, page);
}
// Opens the hire window MART_UNLOCK_CHARACTER with the slot (as a handle) as its one argument; the
// window hires through a MartUnlockCharacterHire of the slot (mart/UiLaterSteps.cpp).
void OpenUnlockCharacterWindow(SlotUnlcokEmployee& slot);
// The "build" analytics event.
inline void CollectCreateBuilding(MartBuilding buildingId, int moneyCnt, int stage, float onlineTime) {
    AnalysticsUtil::CollectCreateBuilding(static_cast<int>(buildingId), moneyCnt, stage, onlineTime);
}
// The guide tree flies the camera to `target` (its shared "dynamicTrans"), raising "DG_CameraStay"
// there and "DG_CameraBack" once back; false when there is no guide to do it, and neither callback
// will run (mart/GuideLaterSteps.cpp).
bool GuideFlyCameraTo(eng::Transform& target, const calleeVoid& onStay, const calleeVoid& onBack);

}  // namespace MartLaterSteps

// --- Conversion tables ---------------------------------------------------------------------------

class ConvertTableControl;

namespace MartLaterSteps {

// The conversion window MART_CONVERT_ITEM is open or opening (WindowManager.IsOpened / IsOpening)
// (mart/UiLaterSteps.cpp).
bool ConvertItemWindowOpenOrOpening();
// Opens MART_CONVERT_ITEM with the table (as a handle) as its one argument (mart/UiLaterSteps.cpp).
void OpenConvertItemWindow(ConvertTableControl& table);
// Closes the open MART_CONVERT_ITEM window, if any, through the window's own close (its camera flies
// back first) (mart/UiLaterSteps.cpp).
void CloseConvertItemWindow();
// The fill of a table's progress widget (UIMartOpProgressFrame's comProgress.imgProgress).
inline void SetOpProgressFill(eng::Transform& widget, float fill) { MartWorldUI::SetOpProgressFill(widget, fill); }

}  // namespace MartLaterSteps

// --- Visit counter, customers and truck ----------------------------------------------------------

namespace MartLaterSteps {

// The "game_end" analytics event.
inline void CollectGameEnd(int mode, int stage, int mapId, int duration, int leftCnt, int rightCnt,
                           const std::string& deadPos, int winNum, int goodsNum, int leaveFrom) {
    AnalysticsUtil::CollectGameEnd(mode, stage, mapId, duration, leftCnt, rightCnt, deadPos, winNum, goodsNum, leaveFrom);
}
// Draws a customer's wish bubble (its head widget's page, the wished good's icon and the count text).
inline void DrawCustomerWishBubble(eng::Transform& widget, int page, const std::string& icon,
                                   const std::string& countText) {
    MartWorldUI::DrawWish(widget, page, icon, countText);
}
// Draws the truck's load widget from its rows (UIMartStackItemCom).
inline void DrawTruckLoad(eng::Transform& widget, const std::vector<MartItemInfo>& rows) { MartWorldUI::DrawTruckLoad(widget, rows); }

}  // namespace MartLaterSteps

// --- Staff and the hire window -------------------------------------------------------------------

#include <functional>

#include "services/ADTrader.h"
#include "services/AdLabor.h"

namespace MartLaterSteps {

// A rewarded video of that placement can be shown now, asking for a load of it, and showing it:
// `onClose` gets true only when the reward was earned, false at once for a video that cannot be
// shown. Filled by the services.
inline bool RewardedVideoAvailable(const char* placement) { return Ad::ADTrader::inst().IsAvaiable(placement); }
inline void LoadRewardedVideo(const char* placement) { Ad::ADTrader::inst().Load(placement); }
inline void ShowRewardedVideo(const char* placement, const std::function<void(bool rewarded)>& onClose) {
    AdLabor::ShowVideoAD(placement, calleeBool2Void([onClose](bool rewarded) {
                             if (onClose) onClose(rewarded);
                         }));
}

}  // namespace MartLaterSteps
