/*
 * Keeps the registry of ad units and moves each unit through request, load, show and close.
 * Request only queues the unit: it marks it as loading and passes its code to AdReqCenter, and
 * LoadAd later stamps the start time. The SDK events set the new state at once and report through
 * ADUtil::Collect, while the queue and the holding groups are told in work posted to the main
 * thread. Posted work keeps a weak pointer, so a unit destroyed in between is skipped.
 */
#include "services/ADUnitBase.h"

#include "platform/log/log.h"
#include "services/ADGroup.h"
#include "services/ADUtil.h"
#include "services/ADCenter.h"

namespace Ad {

std::shared_ptr<ADUnitBase> ADUnitBase::FetchUnit(const std::string& code) {
    auto it = _dictUnit.find(code);
    return it == _dictUnit.end() ? nullptr : it->second;
}

// The records must have been through FormatInfo, because GenUnit chooses by channel and
// InitFromRecord copies channel and type. A record that yields no unit is skipped silently; when a
// code is already registered, the earlier unit stays.
void ADUnitBase::BuildUnits(const std::vector<AdUnitRawData>& records) {
    for (const AdUnitRawData& r : records) {
        std::shared_ptr<ADUnitBase> unit = ADUtil::GenUnit(r);
        if (!unit) continue;
        if (_dictUnit.count(r.code)) {
            eng::Log::error("@ADUnitBase unit code used twice: " + r.code);
            continue;
        }
        unit->InitFromRecord(r);
        _dictUnit.emplace(r.code, std::move(unit));
    }
}

void ADUnitBase::InitFromRecord(const AdUnitRawData& record) {
    _ch = record.adChannel;
    _type = record.adType;
    _key = record.unit;
    _code = record.code;
    _strCh = ChannelName(record.adChannel);
    _reqItvSec = record.reqcd;
    _curState = _preState = AD_UNIT_STATE::INIT;
}

void ADUnitBase::Dispose() {
    calleeLoadFeedback = nullptr;
    // With no holders and no load in flight, a late SDK event still changes the state but no
    // longer reaches a group or the queue.
    _holders.clear();
    _inFlight = false;
}

void ADUnitBase::Request(bool isBackUp, int gameName) {
    (void)isBackUp;
    _gameName = gameName;
    // Set while the load is still queued; the state before it stays in _preState so that
    // CancelQueuedLoad can restore it.
    SetState(AD_UNIT_STATE::LOADING);
    AdReqCenter::inst().LoadAd(_code);
}

void ADUnitBase::LoadAd() {
    _reqStartTime = ADUtil::realtimeSinceStartup;
    ADUtil::Collect("ad_request", _strCh, _code, "", -1, _gameName, "", "", -1, 0, 0);
}

void ADUnitBase::Show() {
    SetState(AD_UNIT_STATE::SHOWUP);
    // A reward earned in an earlier show must not count for this one.
    _canBeRewared = false;
    AdMonitor::OnShow(_type);
}

// A negative error time means no failure yet. With a failure at 100 s and a reqcd of 30, this
// holds up to just before 130 s.
bool ADUnitBase::onRequestCd() const {
    return _lastErrorTime >= 0 && ADUtil::realtimeSinceStartup - _lastErrorTime < _reqItvSec;
}

bool ADUnitBase::isLoadOvertime() const { return isLoading() && ADUtil::IsUnitLoadOvertime(_reqStartTime); }

void ADUnitBase::MarkInFlight(std::function<void(ADUnitBase&)> feedback) {
    calleeLoadFeedback = std::move(feedback);
    _inFlight = true;
}

void ADUnitBase::CancelQueuedLoad() {
    // A load already in flight is left alone, since its result is still to come.
    if (isLoading() && !_inFlight) _curState = _preState;
}

void ADUnitBase::PostLoadFeedback() {
    // Only a load the queue started counts against its slots, and only once.
    if (!_inFlight) return;
    _inFlight = false;
    // Copied, so the posted call keeps its callback even if Dispose or a new MarkInFlight changes
    // the member first.
    auto feedback = calleeLoadFeedback;
    std::weak_ptr<ADUnitBase> weak = weak_from_this();
    ADUtil::RunOnMainThread([weak, feedback] {
        if (auto self = weak.lock())
            if (feedback) feedback(*self);
    });
}

void ADUnitBase::OnLoaded() {
    SetState(AD_UNIT_STATE::LOADED);
    PostLoadFeedback();
    double now = ADUtil::realtimeSinceStartup;
    _lastLoadedTime = now;
    // A start of -1 means that LoadAd recorded no load, so there is no duration to report.
    if (_reqStartTime >= 0) {
        devLoadSec = now - _reqStartTime;
        ADUtil::Collect("ad_loaded", _strCh, _code, "", devLoadSec, -1, "", "", -1, 0, 0);
    }
    _reqStartTime = -1;
}

void ADUnitBase::OnError(const std::string& message) {
    SetState(AD_UNIT_STATE::ERROR);
    _lastErrorTime = ADUtil::realtimeSinceStartup;
    _reqStartTime = -1;
    devLastError = message;
    PostLoadFeedback();
    // An empty message still counts as a failure and starts the cooldown; only the report is left
    // out.
    if (!message.empty()) ADUtil::Collect("ad_error", _strCh, _code, message, -1, -1, "", "", -1, 0, 0);
    std::weak_ptr<ADUnitBase> weak = weak_from_this();
    ADUtil::RunOnMainThread([weak] {
        auto self = weak.lock();
        if (!self) return;
        // Iterates over a copy, so a group may change the holder list from inside its callback.
        auto holders = self->_holders;
        for (auto& g : holders)
            if (auto group = g.lock()) group->OnUnitFail(*self);
        self->_lastGroupShown.clear();
        self->_lastSceneShown.clear();
    });
}

void ADUnitBase::OnImpression() {
    SetState(AD_UNIT_STATE::IMPRESSION);
    int game = ADUtil::calleeLastGameName ? ADUtil::calleeLastGameName() : 0;
    // The seconds here are the wait between load and impression: loaded at 40 s and seen at 55 s
    // reports 15.
    ADUtil::Collect("ad_showed", _strCh, _code, "", ADUtil::realtimeSinceStartup - _lastLoadedTime, game, _lastSceneShown,
                    _lastGroupShown, static_cast<int>(_type), 0, 0);
}

void ADUnitBase::OnClick() { ADUtil::Collect("ad_clicked", _strCh, _code, "", -1, _gameName, "", "", -1, 0, 0); }

void ADUnitBase::OnPaid(int precision, std::int64_t valueMicros) {
    // The value arrives in millionths of a currency unit: 2500 is reported as 0.0025.
    ADUtil::Collect("ad_paid", _strCh, _code, "", -1, -1, _lastSceneShown, _lastGroupShown, static_cast<int>(_type),
                    precision, static_cast<double>(valueMicros) / 1000000.0);
}

void ADUnitBase::OnClose() {
    SetState(AD_UNIT_STATE::CLOSED);
    // Must read the reward flag before the posted step below clears it, which happens at once when
    // no runner is set.
    AdMonitor::OnClose(_type, _canBeRewared);
    ADUtil::Collect("ad_close", _strCh, _code, "", -1, _gameName, "", "", -1, 0, 0);
    std::weak_ptr<ADUnitBase> weak = weak_from_this();
    ADUtil::RunOnMainThread([weak] {
        auto self = weak.lock();
        if (!self) return;
        auto holders = self->_holders;
        for (auto& g : holders)
            if (auto group = g.lock()) group->OnUnitClose(*self);
        self->_canBeRewared = false;
        self->_lastGroupShown.clear();
        self->_lastSceneShown.clear();
    });
}

}  // namespace Ad
