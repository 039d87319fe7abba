/*
 * Keeps the guide's progress in three sets of ints and translates step names to ids and back.
 * Marking a step changes memory alone; the matching save method writes that set to the
 * preferences. LoadData has to run before a save, because it notes which stored texts were
 * unreadable, and those are then left alone. The display's current hint is not saved; a change of
 * it is announced by a message.
 */
#include "mart/GuideModel.h"

#include <cstring>
#include <string>
#include <vector>

#include "foundation/msg_type.h"
#include "platform/json/json_record.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "state/PrefsDef.h"
#include "state/SavedJson.h"

namespace {

// Holds every enumerator of GuideId. The lookup by name and HasAllNewbieGuideFinish walk this
// list, so a new step has to be added here as well as in GuideIdName, or its name will not be
// found.
constexpr GuideId kAllGuides[] = {
    GuideId::NONE,           GuideId::GUIDE_TAKE_MONEY,     GuideId::GUIDE_UNLOCK_TOMATO_PRODUCT,
    GuideId::GUIDE_CHECKOUT, GuideId::GUIDE_UNLOCK_TOMATO_SHELF, GuideId::GUIDE_TAKE_TOMATO,
    GuideId::GUIDE_PUSH_TOMATO, GuideId::GUIDE_CHECKOUT_AGAIN, GuideId::GUIDE_GO_PARKOUR,
    GuideId::GUIDE_TAKE_MONEY_TWO, GuideId::GUIDE_CONVERT,  GuideId::GUIDE_NEWBIE_FINISH,
    GuideId::GUIDE_UPGRADE,
};

// Reads one set; true when the stored text is unreadable and must be kept.
bool readSet(const char* key, std::set<int>& out) {
    // Cleared before the checks, so a missing key or an unreadable text leaves the set empty
    // rather than with old entries.
    out.clear();
    auto& prefs = eng::Prefs::instance();
    if (!prefs.hasKey(key)) return false;
    // Strict: a list of ints only, so a stray entry never turns into a finished NONE.
    const eng::OrderedJson json = eng::OrderedJson::parse(prefs.getString(key), nullptr, false);
    // The list is checked to its end before anything is inserted, so one bad entry can't leave a
    // half-filled set. [1, 2, "x"], [1.5] and [5000000000] are refused as a whole, the last
    // because it does not fit an int.
    bool ok = !json.is_discarded() && json.is_array();
    if (ok)
        for (const auto& e : json)
            if (!e.is_number_integer() || e.get<long long>() != static_cast<int>(e.get<long long>())) ok = false;
    if (!ok) {
        eng::Log::error(std::string("@GuideModel \"") + key + "\" is not a list of ints; it is kept as stored and not saved over");
        return true;
    }
    for (const auto& e : json) out.insert(e.get<int>());
    return false;
}

void writeSet(const char* key, const std::set<int>& set, bool keep) {
    if (keep) {
        eng::Log::warning(std::string("@GuideModel \"") + key + "\" held unreadable text; not saved over");
        return;
    }
    SavedJson::Write(key, std::vector<int>(set.begin(), set.end()));
}

}  // namespace

const char* GuideIdName(GuideId id) {
    switch (id) {
        case GuideId::NONE: return "NONE";
        case GuideId::GUIDE_TAKE_MONEY: return "GUIDE_TAKE_MONEY";
        case GuideId::GUIDE_UNLOCK_TOMATO_PRODUCT: return "GUIDE_UNLOCK_TOMATO_PRODUCT";
        case GuideId::GUIDE_CHECKOUT: return "GUIDE_CHECKOUT";
        case GuideId::GUIDE_UNLOCK_TOMATO_SHELF: return "GUIDE_UNLOCK_TOMATO_SHELF";
        case GuideId::GUIDE_TAKE_TOMATO: return "GUIDE_TAKE_TOMATO";
        case GuideId::GUIDE_PUSH_TOMATO: return "GUIDE_PUSH_TOMATO";
        case GuideId::GUIDE_CHECKOUT_AGAIN: return "GUIDE_CHECKOUT_AGAIN";
        case GuideId::GUIDE_GO_PARKOUR: return "GUIDE_GO_PARKOUR";
        case GuideId::GUIDE_TAKE_MONEY_TWO: return "GUIDE_TAKE_MONEY_TWO";
        case GuideId::GUIDE_CONVERT: return "GUIDE_CONVERT";
        case GuideId::GUIDE_NEWBIE_FINISH: return "GUIDE_NEWBIE_FINISH";
        case GuideId::GUIDE_UPGRADE: return "GUIDE_UPGRADE";
    }
    // Reached by a number without an enumerator, for example one cast from tree data.
    return "";
}

bool GuideIdFromName(const char* name, GuideId& out) {
    if (!name) return false;
    for (GuideId id : kAllGuides) {
        // The comparison is exact and case-sensitive. `out` is written on a match alone, so the
        // caller's value survives an unknown name.
        if (std::strcmp(GuideIdName(id), name) == 0) {
            out = id;
            return true;
        }
    }
    return false;
}

void GuideModel::LoadData() {
    // Each key has a flag of its own, so one unreadable text doesn't stop the other two sets from
    // being saved.
    _keepGuides = readSet(PrefsDef::FINISH_GUIDES, setFinishedGuides);
    _keepBuildGuides = readSet(PrefsDef::FINISH_BUILDING_GUIDES, setFinishedBuildGuides);
    _keepUnlockBuildGuides = readSet(PrefsDef::FINISH_UNLOCK_BUILDING_GUIDES, setFinishedUnlockBuildGuides);
    _currUIGuideId = GuideId::NONE;
}

void GuideModel::SaveFinishedGuides() const { writeSet(PrefsDef::FINISH_GUIDES, setFinishedGuides, _keepGuides); }

void GuideModel::SaveFinishedNewBuildGuides() const {
    writeSet(PrefsDef::FINISH_BUILDING_GUIDES, setFinishedBuildGuides, _keepBuildGuides);
}

void GuideModel::SaveFinishedUnlockBuildGuides() const {
    writeSet(PrefsDef::FINISH_UNLOCK_BUILDING_GUIDES, setFinishedUnlockBuildGuides, _keepUnlockBuildGuides);
}

bool GuideModel::HasAllNewbieGuideFinish() const {
    if (HasGuideFinish(GuideId::GUIDE_NEWBIE_FINISH)) return true;
    for (GuideId id : kAllGuides)
        if (!HasGuideFinish(id)) return false;
    return true;
}

void GuideModel::setCurrUIGuideId(GuideId value) {
    // GuideManager sets this on each update, so without the comparison the message would go out
    // every frame. The value is stored before the message, so listeners already read the new one.
    if (value == _currUIGuideId) return;
    _currUIGuideId = value;
    MsgType::CURR_UI_GUIDE_CHANGE();
}
