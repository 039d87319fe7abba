/*
 * Picks which unit of a group to load or show, and turns unit results into one answer for the
 * placement. Subscriptions in ADCenter mark the units this group waits on, while a unit's
 * _lastGroupShown marks the group that must hear how the show ended. calleeClose is set by the
 * placement before Show and is used once.
 */
#include "services/ADGroup.h"

#include <algorithm>

#include "services/ADCenter.h"
#include "services/ADUnitBase.h"
#include "services/ADUtil.h"

namespace Ad {

std::shared_ptr<ADGroup> ADGroup::FetchGroup(const std::string& code) {
    auto it = _dictGroup.find(code);
    return it == _dictGroup.end() ? nullptr : it->second;
}

// Units must already be built: codes that FetchUnit cannot find are left out. One banner or native
// banner unit is enough to make the whole group a BannerGroup.
void ADGroup::BuildGroups(const std::vector<AdGroupRawData>& groups) {
    for (const AdGroupRawData& raw : groups) {
        std::vector<std::shared_ptr<ADUnitBase>> units;
        bool banner = false;
        for (const AdUnitBrief& b : raw.units) {
            if (auto u = ADUnitBase::FetchUnit(b.unit)) {
                banner = banner || u->_type == AD_TYPE::BANNER || u->_type == AD_TYPE::NATIVE_BANNER;
                units.push_back(std::move(u));
            }
        }
        std::shared_ptr<ADGroup> g = banner ? std::make_shared<BannerGroup>(raw) : std::make_shared<ADGroup>(raw);
        g->_lstUnits = std::move(units);
        for (auto& u : g->_lstUnits) u->AddHolder(g);
        if (raw.cooldown >= 1) AdMonitor::_dictGlobalGroupLastShowSec[raw.cooldown] = raw.cooldown;
        _dictGroup.emplace(raw.code, std::move(g));
    }
}

bool ADGroup::isAvaiable() const {
    return std::any_of(_lstUnits.begin(), _lstUnits.end(), [](const auto& u) { return u->IsUnitAvaiable(); });
}

// The cooldown length itself is the map key, so groups with equal values block each other. With
// 30, a show at 100 s blocks them until 130 s.
bool ADGroup::inCooldown() const {
    int c = _info.cooldown;
    if (c < 1) return false;
    auto it = AdMonitor::_dictGlobalGroupLastShowSec.find(c);
    return it != AdMonitor::_dictGlobalGroupLastShowSec.end() && ADUtil::realtimeSinceStartup - it->second < c;
}

void ADGroup::Show(const std::string& sceneCode) {
    for (auto& u : _lstUnits) {
        if (!u->IsUnitAvaiable()) continue;
        // Subscription and the last-shown marks come before u->Show(), so a failure or close
        // raised inside it finds this group.
        ADCenter::Subscribe(_info.code, u->_code);
        u->_lastGroupShown = _info.code;
        u->_lastSceneShown = sceneCode;
        if (_info.cooldown >= 1) AdMonitor::_dictGlobalGroupLastShowSec[_info.cooldown] = ADUtil::realtimeSinceStartup;
        u->Show();
        return;
    }
    auto cb = std::move(calleeClose);
    // Cleared before the call, so the callback can set a new one without it being wiped, and no
    // close is reported twice.
    calleeClose = nullptr;
    if (cb) cb(false);
}

std::string ADGroup::LoadSingleUnit() {
    for (auto& u : _lstUnits) {
        // A unit that is ready, showing or still loading in time is enough: the group just
        // subscribes to it and starts nothing.
        if (u->IsUnitAvaiable() || (u->isLoading() && !u->isLoadOvertime()) || u->isShowing()) {
            ADCenter::Subscribe(_info.code, u->_code);
            return "exist";
        }
    }
    std::string result = "exist";
    for (auto& u : _lstUnits) {
        // Example: A is on request cooldown and B is idle, so A sets "cd", B is requested and the
        // answer is "add". If B were on cooldown too, the answer would be "cd".
        if (u->onRequestCd() || u->isLoadOvertime()) {
            result = "cd";
            continue;
        }
        ADCenter::Subscribe(_info.code, u->_code);
        u->Request(false, -1);
        return "add";
    }
    return result;
}

void ADGroup::OnUnitFail(ADUnitBase& unit) {
    if (ADCenter::HasSubscribe(_info.code, unit._code)) {
        // Unsubscribed first, because OnUnitLoadFail may subscribe the group to the next unit.
        ADCenter::UnSubscribe(_info.code, unit._code);
        OnUnitLoadFail(unit);
    }
    if (unit._lastGroupShown == _info.code && calleeClose) {
        auto cb = std::move(calleeClose);
        calleeClose = nullptr;
        cb(false);
    }
}

void ADGroup::OnUnitLoadFail(ADUnitBase& unit) {
    auto it = std::find_if(_lstUnits.begin(), _lstUnits.end(), [&](const auto& u) { return u.get() == &unit; });
    if (it == _lstUnits.end()) return;
    // Only units after the failed one are tried. If A fails, B is on cooldown and C is idle, C is
    // requested.
    for (++it; it != _lstUnits.end(); ++it) {
        auto& u = *it;
        if (u->IsUnitAvaiable() || u->isLoading() || u->isShowing()) return;
        if (u->onRequestCd()) continue;
        ADCenter::Subscribe(_info.code, u->_code);
        u->Request(false, -1);
        return;
    }
    if (calleeFailed && !isAvaiable()) calleeFailed(_info.code);
}

void ADGroup::OnUnitClose(ADUnitBase& unit) {
    bool shower = unit._lastGroupShown == _info.code;
    if (ADCenter::HasSubscribe(_info.code, unit._code)) ADCenter::UnSubscribe(_info.code, unit._code);
    // A group that did not show the unit has only lost a ready ad, so it reloads if nothing else
    // is available.
    if (!shower) {
        if (!isAvaiable()) LoadSingleUnit();
        return;
    }
    if (_info.cooldown >= 1) AdMonitor::_dictGlobalGroupLastShowSec[_info.cooldown] = ADUtil::realtimeSinceStartup;
    auto cb = std::move(calleeClose);
    calleeClose = nullptr;
    if (cb) cb(unit._canBeRewared);
}

void BannerGroup::OnUnitFail(ADUnitBase& unit) {
    // A group with a single unit skips the rebuild.
    if (_lstUnits.size() >= 2) unit.RebuildRawUnit();
    ADGroup::OnUnitFail(unit);
}

}  // namespace Ad
