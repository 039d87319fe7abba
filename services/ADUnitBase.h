#pragma once
// One SDK ad unit and its state. The SDK bridge derives the concrete units and calls the On*
// events; close and failure reach the groups holding the unit in the next frame.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "services/AdCfg.h"

namespace Ad {

class ADGroup;

enum class AD_UNIT_STATE { INIT = 0, LOADING, LOADED, ERROR, SHOWUP, IMPRESSION, CLOSED };

class ADUnitBase : public std::enable_shared_from_this<ADUnitBase> {
public:
    virtual ~ADUnitBase() = default;

    static std::shared_ptr<ADUnitBase> FetchUnit(const std::string& code);
    static void BuildUnits(const std::vector<AdUnitRawData>& records);
    static inline std::map<std::string, std::shared_ptr<ADUnitBase>> _dictUnit;

    void InitFromRecord(const AdUnitRawData& record);

    virtual void Dispose();
    virtual bool occupied() const { return false; }
    virtual void Request(bool isBackUp, int gameName);
    // Starts the SDK load (the queue calls it); the base records the start and reports it.
    virtual void LoadAd();
    virtual void RebuildRawUnit() {}
    virtual void DisposeRawUnit() {}
    virtual void Show();
    virtual bool IsUnitAvaiable() const { return _curState == AD_UNIT_STATE::LOADED; }

    bool isLoading() const { return _curState == AD_UNIT_STATE::LOADING; }
    bool isShowing() const { return _curState == AD_UNIT_STATE::SHOWUP || _curState == AD_UNIT_STATE::IMPRESSION; }
    bool isFailed() const { return _curState == AD_UNIT_STATE::ERROR; }
    bool onRequestCd() const;
    bool isLoadOvertime() const;

    void OnLoaded();
    void OnError(const std::string& message);
    void OnImpression();
    void OnClick();
    void OnVideoReward() { _canBeRewared = true; }
    void OnPaid(int precision, std::int64_t valueMicros);
    void OnClose();

    // The queue started this unit's load and waits for its result.
    void MarkInFlight(std::function<void(ADUnitBase&)> feedback);
    // A queued load was dropped before it started: the unit may be asked again.
    void CancelQueuedLoad();
    void AddHolder(const std::shared_ptr<ADGroup>& group) { _holders.push_back(group); }

    AD_CHANNEL _ch = AD_CHANNEL::GOOGLE;
    AD_TYPE _type = AD_TYPE::NONE;
    std::string _key, _code, _strCh;
    int _gameName = -1;
    AD_UNIT_STATE _curState = AD_UNIT_STATE::INIT, _preState = AD_UNIT_STATE::INIT;
    bool _abandoned = false;
    double _reqStartTime = -1;
    double _reqItvSec = 0;
    bool _canBeRewared = false;
    double _lastErrorTime = -1, _lastLoadedTime = -1;
    std::string _lastGroupShown, _lastSceneShown;
    std::string devLastError;
    double devLoadSec = 0;

protected:
    void SetState(AD_UNIT_STATE s) {
        _preState = _curState;
        _curState = s;
    }
    void PostLoadFeedback();

private:
    std::vector<std::weak_ptr<ADGroup>> _holders;
    std::function<void(ADUnitBase&)> calleeLoadFeedback;
    bool _inFlight = false;
};

}  // namespace Ad
