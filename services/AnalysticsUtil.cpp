/*
 * Builds each analytics event in one shared list, dictParams, and passes that list by pointer to
 * the ThirdSDK singleton. Every builder clears the list, appends its names and values in a fixed
 * order, then calls SendEventWithLocalParams with the event name. Because the list is shared, the
 * clear must come first, or values of the previous event would travel with the next one. The list
 * is left filled after sending, which is what params() reads.
 */
#include "services/AnalysticsUtil.h"

#include <exception>

#include "foundation/clog.h"
#include "platform/log/log.h"
#include "services/ThirdSDK.h"

// Until this has run sdk is null and SendEventWithLocalParams returns early, though the builders
// still fill dictParams.
void AnalysticsUtil::Init() { sdk = &ThirdSdk::ThirdSDK::inst(); }

void AnalysticsUtil::SendEventWithLocalParams(const std::string& eventName) {
    if (!sdk) return;
    try {
        sdk->SendAnalyticsEvent(eventName, &dictParams);
    } catch (const std::exception& e) {
        // A failed event is logged and dropped, so an exception derived from std::exception does
        // not reach the gameplay code that reported it.
        eng::Log::error("@AnalysticsUtil " + eventName + " failed: " + e.what());
    }
}

void AnalysticsUtil::CollectGameStart(int mode, int stage, int mapId) {
    dictParams.clear();
    dictParams.emplace_back("game_name", mode);
    dictParams.emplace_back("game_stage", stage);
    dictParams.emplace_back("game_countlevel", mapId);
    SendEventWithLocalParams("game_start");
}

void AnalysticsUtil::CollectGameEnd(int mode, int stage, int mapId, int duration, int leftCnt, int rightCnt,
                                    const std::string& deadPos, int winNum, int goodsNum, int leaveFrom) {
    dictParams.clear();
    dictParams.emplace_back("game_name", mode);
    dictParams.emplace_back("game_stage", stage);
    dictParams.emplace_back("game_countlevel", mapId);
    dictParams.emplace_back("game_time", duration);
    // Modes 1 and 2 add their own fields; for any other mode the event carries just the four
    // common ones, and the remaining arguments are ignored.
    if (mode == 1) {
        // Packs two counts into one number: 3 left and 7 right give 307. The two can be read back
        // only while rightCnt stays between 0 and 99.
        dictParams.emplace_back("cube_num", leftCnt * 100 + rightCnt);
        dictParams.emplace_back("dead_pos", deadPos);
        dictParams.emplace_back("win_num", winNum);
        dictParams.emplace_back("goods_num", goodsNum);
    } else if (mode == 2) {
        dictParams.emplace_back("leave_from", leaveFrom);
    }
    SendEventWithLocalParams("game_end");
}

void AnalysticsUtil::CollectCheckout(int cnt) {
    dictParams.clear();
    dictParams.emplace_back("bill_num", cnt);
    SendEventWithLocalParams("checkout");
}

void AnalysticsUtil::CollectGetMoney(int earn, int total) {
    dictParams.clear();
    dictParams.emplace_back("money_get", earn);
    dictParams.emplace_back("wallet_num", total);
    SendEventWithLocalParams("getmoney");
}

void AnalysticsUtil::CollectEnterShelf(int itemId, int cnt) {
    dictParams.clear();
    dictParams.emplace_back("goods_type", itemId);
    dictParams.emplace_back("goods_num", cnt);
    SendEventWithLocalParams("shelf");
}

void AnalysticsUtil::CollectEnterProduction(int itemId, int cnt) {
    dictParams.clear();
    dictParams.emplace_back("goods_type", itemId);
    dictParams.emplace_back("goods_num", cnt);
    SendEventWithLocalParams("produce_section");
}

void AnalysticsUtil::CollectCreateBuilding(int buildingId, int moneyCnt, int stage, float onlineTime) {
    dictParams.clear();
    dictParams.emplace_back("build_id", buildingId);
    dictParams.emplace_back("wallet_num", moneyCnt);
    dictParams.emplace_back("stage", stage);
    // Stored in the std::any as a float, so a reader has to ask for float; a cast to double would
    // not match.
    dictParams.emplace_back("online_time", onlineTime);
    SendEventWithLocalParams("build");
}

void AnalysticsUtil::CollectUpgrade(int upgradeType, int costMoney, int afterLevel, int stage, float onlineTime) {
    dictParams.clear();
    dictParams.emplace_back("upgrade_type", upgradeType);
    dictParams.emplace_back("upgrade_cost", costMoney);
    dictParams.emplace_back("upgrade_level", afterLevel);
    dictParams.emplace_back("stage", stage);
    dictParams.emplace_back("online_time", onlineTime);
    SendEventWithLocalParams("upgrade");
}

void AnalysticsUtil::CollectUIShow(const std::string& uiType, int openType) {
    dictParams.clear();
    dictParams.emplace_back("type", uiType);
    dictParams.emplace_back("open_type", openType);
    SendEventWithLocalParams("ui_show");
}

void AnalysticsUtil::CollectUIButton(const std::string& btnType) {
    dictParams.clear();
    dictParams.emplace_back("type", btnType);
    SendEventWithLocalParams("ui_button");
}

void AnalysticsUtil::CollectConvertItem(int itemId, int convertType, int convertOperateStep) {
    dictParams.clear();
    // Joins the three numbers into one text value, with the step counted from 1: item 12, type 1,
    // step 0 becomes "12_1_1".
    dictParams.emplace_back("table_cost", std::to_string(itemId) + "_" + std::to_string(convertType) + "_" +
                                              std::to_string(convertOperateStep + 1));
    SendEventWithLocalParams("table_process");
}

void AnalysticsUtil::CollectFbDeepLink(const std::string& url) {
    // Logged before the send, so the link shows up in the log even when Init has not run.
    CLog::Log("FROM_AD " + url + " ");
    dictParams.clear();
    dictParams.emplace_back("source", url);
    SendEventWithLocalParams("from_ad");
}
