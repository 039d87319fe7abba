#pragma once
// Builds the units, groups and placements from a configuration, and keeps which groups wait on
// which unit.
#include <map>
#include <string>
#include <vector>

#include "services/AdCfg.h"

namespace Ad {

class ADCenter {
public:
    static void DeployAd(const AdCfg& cfg);
    static void Subscribe(const std::string& groupCode, const std::string& unitCode);
    static bool HasSubscribe(const std::string& groupCode, const std::string& unitCode);
    static void UnSubscribe(const std::string& groupCode, const std::string& unitCode);
    // Higher weight first.
    static bool SortReq(const std::string& a, const std::string& b);
    static const AdUnitRawData* UnitInfo(const std::string& code);
    static void RemoveUnit4Purchase();
    static void RemoveAllBanner();
    static void Clear();

    static inline std::map<std::string, AdUnitRawData> _dictUnitInfo;
    static inline std::map<std::string, std::vector<std::string>> _dictUnitSubscribe;
};

// The load queue: orders waiting loads by weight and caps how many run at once.
class AdReqCenter {
public:
    static AdReqCenter& inst();
    static constexpr int STD_MAX_CNT = 5;

    void LoadAd(const std::string& unitCode);
    void OnUnitFeedback();
    void OnTicker();
    void CancelAdInPending(const std::string& unitCode);
    void RemovePending4Purchase();
    void RemovePendingBanner();
    void Reset();

    int _maxCnt = STD_MAX_CNT;
    std::vector<std::string> _lstPendingUnitCode;
    int _curLoadingCnt = 0;
    double _lastReqTimeMark = 0;
    double _lastProcessCheckTime = 0;

private:
    AdReqCenter() = default;
    void Process();
    template <class Pred>
    void RemovePendingIf(Pred pred);
};

}  // namespace Ad
