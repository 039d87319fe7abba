#pragma once
// The guide's saved state: which steps are finished, which buildings have had their hints, and the
// hint the heads-up display shows now. Each set is saved as an ascending JSON int array under its
// key. The unlock-hint set also holds the runner map numbers on which the pick-up-tomato step is
// done; map numbers and building ids (101 and up) share that key by design of the stored format.
//
// A saved set whose text cannot be read is logged and left in the store: the model starts that set
// empty and never writes over the stored text, so nothing of it is lost.
#include <set>

#include "foundation/singleton_base.h"
#include "state/MartEnums.h"

enum class GuideId : int {
    NONE = 0,
    GUIDE_TAKE_MONEY = 1,
    GUIDE_UNLOCK_TOMATO_PRODUCT = 2,
    GUIDE_CHECKOUT = 3,
    GUIDE_UNLOCK_TOMATO_SHELF = 4,
    GUIDE_TAKE_TOMATO = 5,
    GUIDE_PUSH_TOMATO = 6,
    GUIDE_CHECKOUT_AGAIN = 7,
    GUIDE_GO_PARKOUR = 8,
    GUIDE_TAKE_MONEY_TWO = 9,
    GUIDE_CONVERT = 10,
    GUIDE_NEWBIE_FINISH = 110,
    GUIDE_UPGRADE = 201,
};

// The enumerator's name ("GUIDE_CHECKOUT"); empty for a value that has none.
const char* GuideIdName(GuideId id);
// The value named `name`; false for an unknown name.
bool GuideIdFromName(const char* name, GuideId& out);

class GuideModel : public SingletonBase<GuideModel> {
    friend class SingletonBase<GuideModel>;

public:
    // Reads the three sets (a missing key gives an empty set) and sets the hint to NONE.
    void LoadData();

    bool HasGuideFinish(GuideId guide) const { return setFinishedGuides.count(static_cast<int>(guide)) > 0; }
    void SetGuideFinish(GuideId guide) { setFinishedGuides.insert(static_cast<int>(guide)); }
    void SaveFinishedGuides() const;

    bool HasNewBuildGuideFinish(MartBuilding buildId) const {
        return setFinishedBuildGuides.count(static_cast<int>(buildId)) > 0;
    }
    void SetNewBuildGuideFinish(MartBuilding buildId) { setFinishedBuildGuides.insert(static_cast<int>(buildId)); }
    void SaveFinishedNewBuildGuides() const;

    bool HasUnlockBuildGuideFinish(MartBuilding buildId) const {
        return setFinishedUnlockBuildGuides.count(static_cast<int>(buildId)) > 0;
    }
    void SetUnlockBuildGuideFinish(MartBuilding buildId) {
        setFinishedUnlockBuildGuides.insert(static_cast<int>(buildId));
    }
    void SaveFinishedUnlockBuildGuides() const;

    bool HasPickUpTomatoGuideFinish(int currMap) const { return setFinishedUnlockBuildGuides.count(currMap) > 0; }
    void SetPickUpTomatoGuideFinish(int currMap) { setFinishedUnlockBuildGuides.insert(currMap); }
    void SaveFinishedPickUpTomatoGuides() const { SaveFinishedUnlockBuildGuides(); }

    // GUIDE_NEWBIE_FINISH is finished, or every step (NONE included) is.
    bool HasAllNewbieGuideFinish() const;

    GuideId currUIGuideId() const { return _currUIGuideId; }
    // A different value is stored and raises CURR_UI_GUIDE_CHANGE.
    void setCurrUIGuideId(GuideId value);

    std::set<int> setFinishedGuides;
    std::set<int> setFinishedBuildGuides;
    std::set<int> setFinishedUnlockBuildGuides;

private:
    GuideModel() = default;

    // Keys whose stored text could not be read at load; their saves are skipped.
    bool _keepGuides = false;
    bool _keepBuildGuides = false;
    bool _keepUnlockBuildGuides = false;
    GuideId _currUIGuideId = GuideId::NONE;
};
