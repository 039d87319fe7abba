#pragma once
// A waterfall of units. Loads go to the first unit that may load; a failure moves down the list.
// The group that showed a unit passes its close (with the reward flag) to its placement.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "services/AdCfg.h"

namespace Ad {

class ADUnitBase;

class ADGroup : public std::enable_shared_from_this<ADGroup> {
public:
    virtual ~ADGroup() = default;
    static std::shared_ptr<ADGroup> FetchGroup(const std::string& code);
    static void BuildGroups(const std::vector<AdGroupRawData>& groups);
    static inline std::map<std::string, std::shared_ptr<ADGroup>> _dictGroup;

    explicit ADGroup(AdGroupRawData info) : _info(std::move(info)) {}
    bool isAvaiable() const;
    // Cooldown shared by every group with the same value; below 1 means none.
    bool inCooldown() const;
    void Show(const std::string& sceneCode);
    // "exist", "cd" or "add".
    std::string LoadSingleUnit();
    void LoadAllUnits() {}
    virtual void OnUnitFail(ADUnitBase& unit);
    void OnUnitLoadFail(ADUnitBase& unit);
    void OnUnitClose(ADUnitBase& unit);
    const std::string& code() const { return _info.code; }

    AdGroupRawData _info;
    std::vector<std::shared_ptr<ADUnitBase>> _lstUnits;
    std::function<void(bool)> calleeClose;
    std::function<void(const std::string&)> calleeFailed;
};

// A group with a banner: a failed banner view is rebuilt before the waterfall moves on.
class BannerGroup : public ADGroup {
public:
    using ADGroup::ADGroup;
    void OnUnitFail(ADUnitBase& unit) override;
};

}  // namespace Ad
