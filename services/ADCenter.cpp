/*
 * Deploys a configuration into the static unit, group and placement maps, and runs the queue that
 * starts unit loads. ADCenter records which groups wait on a unit; groups subscribe before they
 * request or show it and drop out when it fails or closes. AdReqCenter takes unit codes, sorts
 * them by the weight ADCenter stored, and starts loads while slots are free. Each start, result or
 * timed retry goes through Process.
 */
#include "services/ADCenter.h"

#include <algorithm>

#include "services/ADGroup.h"
#include "services/ADSceneBase.h"
#include "services/ADUnitBase.h"
#include "services/ADUtil.h"

namespace Ad {

// The order matters: groups look up their units by code while being built, so the units must exist
// first. For a repeated unit code, emplace keeps the first entry's info.
void ADCenter::DeployAd(const AdCfg& cfg) {
    _dictUnitInfo.clear();
    for (const AdUnitRawData& u : cfg.units) _dictUnitInfo.emplace(u.code, u);
    ADUnitBase::BuildUnits(cfg.units);
    ADGroup::BuildGroups(cfg.groups);
    ADSceneBase::BuildScenes(cfg.scenes);
}

void ADCenter::Subscribe(const std::string& groupCode, const std::string& unitCode) {
    auto& list = _dictUnitSubscribe[unitCode];
    if (std::find(list.begin(), list.end(), groupCode) == list.end()) list.push_back(groupCode);
}

bool ADCenter::HasSubscribe(const std::string& groupCode, const std::string& unitCode) {
    auto it = _dictUnitSubscribe.find(unitCode);
    return it != _dictUnitSubscribe.end() && std::find(it->second.begin(), it->second.end(), groupCode) != it->second.end();
}

void ADCenter::UnSubscribe(const std::string& groupCode, const std::string& unitCode) {
    auto it = _dictUnitSubscribe.find(unitCode);
    if (it == _dictUnitSubscribe.end()) return;
    std::erase(it->second, groupCode);
    // Empty lists are erased, so the map holds no unit without a waiting group after an
    // unsubscribe.
    if (it->second.empty()) _dictUnitSubscribe.erase(it);
}

// The pointer refers into the map and is dead after the next DeployAd or Clear.
const AdUnitRawData* ADCenter::UnitInfo(const std::string& code) {
    auto it = _dictUnitInfo.find(code);
    return it == _dictUnitInfo.end() ? nullptr : &it->second;
}

// A code with no stored info counts as weight 0.
bool ADCenter::SortReq(const std::string& a, const std::string& b) {
    const AdUnitRawData* ra = UnitInfo(a);
    const AdUnitRawData* rb = UnitInfo(b);
    return (ra ? ra->weight : 0) > (rb ? rb->weight : 0);
}

// Only video units keep their subscriptions and queued loads.
void ADCenter::RemoveUnit4Purchase() {
    for (auto& [code, unit] : ADUnitBase::_dictUnit)
        if (unit->_type != AD_TYPE::VIDEO) _dictUnitSubscribe.erase(code);
    AdReqCenter::inst().RemovePending4Purchase();
}

void ADCenter::RemoveAllBanner() {
    for (auto& [code, unit] : ADUnitBase::_dictUnit)
        if (unit->_type == AD_TYPE::BANNER || unit->_type == AD_TYPE::NATIVE_BANNER) unit->RebuildRawUnit();
    AdReqCenter::inst().RemovePendingBanner();
}

// Units are disposed before the maps drop their references. The load queue is not touched;
// AdReqCenter::Reset handles that.
void ADCenter::Clear() {
    for (auto& [code, unit] : ADUnitBase::_dictUnit) unit->Dispose();
    ADUnitBase::_dictUnit.clear();
    ADGroup::_dictGroup.clear();
    ADSceneBase::_dictScene.clear();
    _dictUnitInfo.clear();
    _dictUnitSubscribe.clear();
}

AdReqCenter& AdReqCenter::inst() {
    static AdReqCenter* c = new AdReqCenter();
    return *c;
}

void AdReqCenter::LoadAd(const std::string& unitCode) {
    // A code already waiting keeps its single place and does not trigger Process.
    if (std::find(_lstPendingUnitCode.begin(), _lstPendingUnitCode.end(), unitCode) != _lstPendingUnitCode.end()) return;
    _lstPendingUnitCode.push_back(unitCode);
    // The stable sort keeps request order among equal weights: A(5), B(5), then C(9) gives C, A,
    // B.
    std::stable_sort(_lstPendingUnitCode.begin(), _lstPendingUnitCode.end(), &ADCenter::SortReq);
    Process();
}

void AdReqCenter::Process() {
    _lastProcessCheckTime = ADUtil::realtimeSinceStartup;
    while (!_lstPendingUnitCode.empty()) {
        // With 5 loads running, a limit of 5 and the last start longer ago than the timeout, the
        // limit becomes 6 and one more load starts. OnUnitFeedback lowers it again by one per
        // result, down to STD_MAX_CNT.
        if (_curLoadingCnt >= _maxCnt &&
            ADUtil::realtimeSinceStartup - _lastReqTimeMark > ADUtil::_unitLoadOvertimeSec)
            ++_maxCnt;  // every slot is held by a load that has not answered in time
        if (_curLoadingCnt >= _maxCnt) return;
        std::string code = _lstPendingUnitCode.front();
        _lstPendingUnitCode.erase(_lstPendingUnitCode.begin());
        auto unit = ADUnitBase::FetchUnit(code);
        // A code without a unit is dropped and takes no slot.
        if (!unit) continue;
        // The callback, count and time are set before LoadAd, so a result that arrives inside that
        // call finds the slot already counted.
        unit->MarkInFlight([](ADUnitBase&) { AdReqCenter::inst().OnUnitFeedback(); });
        ++_curLoadingCnt;
        _lastReqTimeMark = ADUtil::realtimeSinceStartup;
        unit->LoadAd();
        return;  // one load per request or result, as the queue moves on events
    }
}

void AdReqCenter::OnUnitFeedback() {
    // Clamped at zero, as a result can arrive after Reset has zeroed the count.
    _curLoadingCnt = std::max(0, _curLoadingCnt - 1);
    if (_maxCnt >= STD_MAX_CNT + 1) --_maxCnt;
    Process();
}

void AdReqCenter::OnTicker() {
    // Loads still waiting are retried once per load timeout, so a queue whose slots are all held by
    // loads that never answer recovers.
    if (_lstPendingUnitCode.empty()) return;
    if (ADUtil::realtimeSinceStartup - _lastProcessCheckTime > ADUtil::_unitLoadOvertimeSec) Process();
}

template <class Pred>
void AdReqCenter::RemovePendingIf(Pred pred) {
    std::vector<std::string> kept;
    for (const std::string& code : _lstPendingUnitCode) {
        auto unit = ADUnitBase::FetchUnit(code);
        if (unit && pred(*unit)) unit->CancelQueuedLoad();
        else kept.push_back(code);
    }
    _lstPendingUnitCode = std::move(kept);
}

void AdReqCenter::CancelAdInPending(const std::string& unitCode) {
    RemovePendingIf([&](ADUnitBase& u) { return u._code == unitCode; });
}

void AdReqCenter::RemovePending4Purchase() {
    RemovePendingIf([](ADUnitBase& u) { return u._type != AD_TYPE::VIDEO; });
}

void AdReqCenter::RemovePendingBanner() {
    RemovePendingIf([](ADUnitBase& u) { return u._type == AD_TYPE::BANNER || u._type == AD_TYPE::NATIVE_BANNER; });
}

void AdReqCenter::Reset() {
    _maxCnt = STD_MAX_CNT;
    _lstPendingUnitCode.clear();
    _curLoadingCnt = 0;
    _lastReqTimeMark = 0;
    _lastProcessCheckTime = 0;
}

}  // namespace Ad
