#pragma once
// The conversion window (MART_CONVERT_ITEM), full-screen, opened by a manual conversion table (canned
// tomatoes, fried eggs) when the player stands in its area. Three ways to convert: by hand — the
// camera flies to the table, one raw good after the other goes in and the player makes each product
// with a finger gesture (circling for the crank, sliding up and down for the pan) while the table's
// mini-game control plays the work — or a batch of products at once for a rewarded video or for
// diamonds. While it is open MartModel::convertOperatingItem holds the table's product.
//
// Everything the window reaches that may go away first (the table, the window itself for late
// video and animation callbacks) is held by handle.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/delegate_def.h"
#include "platform/core/handle.h"
#include "platform/math/math.h"
#include "state/MartEnums.h"
#include "ui/MartScene/MartSceneBinder.h"
#include "ui/OcclusionFullWinExtend.h"

class ConvertTableControl;
class MartConvertItemControlBase;
namespace eng {
class GameObject;
class Component;
class Shape;
class World;
}  // namespace eng

class MartConvertItemWindow : public OcclusionFullWinExtend {
public:
    enum class ConvertType { DIAMOND_CONVERT = 1, AD_CONVERT = 2, MANUAL_CONVERT = 3 };
    enum class ConvertOperateStep { SELECT_CONVERT_OPERATE_TYPE = 0, MANUAL_OPERATE = 1, MANUAL_OPERATE_COMPLETE = 2 };
    enum class ConvertStep { CONVERT_START = 0, CONVERTING = 1, CONVERT_END = 2 };
    enum class ConvertOperaType { CLOCKWISE_ROTATE = 0, UP_DOWN_SLIDE = 1 };

    static constexpr int NOT_MANUAL_CONVERT_COUNT = 10;
    static constexpr int CONVERT_NEED_DIAMOND_COUNT = 3;
    static constexpr float CAMERA_FLY_SECONDS = 0.5f;
    static constexpr float BATCH_STEP_SECONDS = 0.1f;
    static constexpr float CAMERA_END_FOV = 18.9f;
    static inline const char* GUIDE_PREF = "GuideManualConvertItem";

    // Gesture units per product and seconds of moving finger per unit, by raw good.
    static float NeedOperateTimesOf(MartItem rawGood);
    static float OperateOnceTimeOf(MartItem rawGood);
    // The rewarded-video placement of a table ("" for a table without one).
    static std::string VideoPlacementOf(MartBuilding table);
    static ConvertOperaType OperaTypeOf(MartBuilding table);
    // Products the manual mode may make now: the raw goods present, at most the room on the product
    // side.
    static int ManualConvertCountOf(const ConvertTableControl& table);

    // How the window shows a rewarded video and asks whether one is ready; tests put their own in.
    // Empty: AdLabor::ShowVideoAD and ADTrader::IsAvaiable.
    static inline std::function<void(const std::string& placement, calleeBool2Void onClose)> showVideoHook;
    static inline std::function<bool(const std::string& placement)> videoAvailableHook;

    explicit MartConvertItemWindow(eng::Handle<ConvertTableControl> table);

    UI::MartScene::UIMartConvertItemFrame* frame() const { return _frmMartConvertItem.get(); }
    ConvertTableControl* table() const { return _convertTableControl.get(); }
    int canManualConvertItemCount() const { return _canManualConvertItemCount; }
    int manualConvertCompleteCount() const { return _manualConvertCompleteCount; }
    float convertProgress() const { return _convertProgress; }
    ConvertStep currConvertStep() const { return _currConvertStep; }
    bool converting() const { return _converting; }
    bool closing() const { return _closing; }
    bool cameraAtTable() const { return _cameraFollowTarget.get() != nullptr; }
    bool watchingAd() const { return _watchingAd; }
    // The last thing the window told the player it could not do ("" when none).
    const std::string& lastRefusal() const { return _lastRefusal; }

    void Close() override;
    using OcclusionFullWinExtend::Close;
    void dispose() override;

protected:
    void onInit() override;
    void OnUpdateOcclus(bool show) override;

private:
    void InitModel();
    void InitView();
    void InitControl();
    void UpdateAdBtn();
    bool VideoReady() const;
    void UpdateBatchButtons();
    void SetOperatePage(ConvertOperateStep step);

    void OnManualConvertClick();
    void OnAdConvertClick();
    void OnDiamondConvertClick();
    void OnVideoStateChange(bool available);
    void OnCloseAll();

    void StartManualConvertItem();
    void OnOperateTouchBegin(eng::gui::PointerEvent& e);
    void OnOperateTouchMove(eng::gui::PointerEvent& e);
    void OnOperateTouchEnd(eng::gui::PointerEvent& e);
    void CheckConvertComplete();
    void OnProductDone();
    void UpdateProgressBar();

    // How many products a batch makes now: ten, or fewer when the product side has less room.
    int BatchCount() const;
    void RunBatch(ConvertType type);
    void AfterCameraAtTable(const std::function<void()>& next);
    void FlyCameraToTable(const std::function<void()>& onDone);
    void FlyCameraBack();
    void HideSceneCrowd();
    void ShowSceneCrowd();
    void SetTakingTouches(bool on);
    void PlayGuide(bool on);
    void Refuse(const std::string& why);
    void FinishClose();
    eng::World* World() const;

    eng::Handle<ConvertTableControl> _convertTableControl;
    eng::Handle<MartConvertItemControlBase> _convertItemControl;
    eng::Handle<UI::MartScene::UIMartConvertItemFrame> _frmMartConvertItem;
    MartItem _rawGood = MartItem::NONE;
    MartItem _product = MartItem::NONE;
    MartBuilding _building = MartBuilding::NONE;
    std::string _videoPlacement;
    ConvertOperaType _operaType = ConvertOperaType::CLOCKWISE_ROTATE;
    int _canManualConvertItemCount = 0;
    float _convertNeedOperateTimes = 6;
    float _convertOperateOnceTime = 0.8f;
    int _manualConvertCompleteCount = 0;
    ConvertStep _currConvertStep = ConvertStep::CONVERT_START;
    ConvertOperateStep _operateStep = ConvertOperateStep::SELECT_CONVERT_OPERATE_TYPE;
    bool _converting = false;
    float _convertProgress = 0;
    bool _closing = false;
    bool _closeWhenOpened = false;
    bool _batchStarted = false;
    bool _watchingAd = false;
    // A raw good taken from the table for the product under way: it goes back if the product is
    // never made.
    bool _materialTaken = false;
    long _lastMoveFrame = -1;
    std::string _lastRefusal;
    eng::Handle<eng::GameObject> _cameraFollowTarget;
    float _cameraStartFov = 40.0f;
    // What the close-up hid of the scene, to show again.
    std::vector<eng::Handle<eng::Component>> _hiddenShapes;
    std::vector<std::pair<eng::Handle<eng::gui::Widget>, int>> _listeners;
    bool _handlersAdded = false;
};
