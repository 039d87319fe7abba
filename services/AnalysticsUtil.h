#pragma once
// The game's analytics events: one builder per event, each filling the shared parameter list and
// handing it to the services facade. Builders before Init build and drop. Main thread.
#include <string>

#include "services/AnalyticsParams.h"

namespace ThirdSdk {
class ThirdSDK;
}

class AnalysticsUtil {
public:
    static void Init();
    static void SendEventWithLocalParams(const std::string& eventName);

    static void CollectGameStart(int mode, int stage, int mapId);
    static void CollectGameEnd(int mode, int stage, int mapId, int duration, int leftCnt, int rightCnt,
                               const std::string& deadPos, int winNum, int goodsNum, int leaveFrom);
    static void CollectCheckout(int cnt);
    static void CollectGetMoney(int earn, int total);
    static void CollectEnterShelf(int itemId, int cnt);
    static void CollectEnterProduction(int itemId, int cnt);
    static void CollectCreateBuilding(int buildingId, int moneyCnt, int stage, float onlineTime);
    static void CollectUpgrade(int upgradeType, int costMoney, int afterLevel, int stage, float onlineTime);
    static void CollectUIShow(const std::string& uiType, int openType);
    static void CollectUIButton(const std::string& btnType);
    static void CollectConvertItem(int itemId, int convertType, int convertOperateStep);
    static void CollectFbDeepLink(const std::string& url);

    // The list the last builder filled (tests).
    static const ThirdSdk::AnalyticsParams& params() { return dictParams; }
    // Tests: back to before Init.
    static void Reset() { sdk = nullptr; }

private:
    static inline ThirdSdk::ThirdSDK* sdk = nullptr;
    static inline ThirdSdk::AnalyticsParams dictParams;
};
