// The mediation core and the game's side of adverts, over the stand-in advertising SDK.
#include <gtest/gtest.h>

#include "foundation/msg_type.h"
#include "services/ADCenter.h"
#include "services/ADGroup.h"
#include "services/ADSceneBase.h"
#include "services/ADUnitBase.h"
#include "services_test_support.h"

using namespace servicestest;
using namespace Ad;

namespace {
nlohmann::json Unit(const std::string& code, const char* format = "reward.video", int weight = 1, double reqcd = 0) {
    return {{"code", code}, {"unit", "id-" + code}, {"platform", "admob"}, {"format", format}, {"weight", weight}, {"reqcd", reqcd}};
}
// The order of the units is kept in the list; a group with a and b asks b after a has failed. A
// cooldown of 0 leaves the group without a pause.
nlohmann::json Group(const std::string& code, std::vector<std::string> units, int cooldown = 0) {
    nlohmann::json list = nlohmann::json::array();
    for (auto& u : units) list.push_back({{"unit", u}});
    return {{"code", code}, {"cooldown", cooldown}, {"units", list}};
}
nlohmann::json Scene(const std::string& code, std::vector<std::string> groups, int ignorePurchase = 0) {
    nlohmann::json list = nlohmann::json::array();
    for (auto& g : groups) list.push_back({{"group", g}});
    return {{"code", code}, {"groups", list}, {"ignorePurchase", ignorePurchase}};
}

class AdMediationTest : public ServicesTest {
protected:
    void Deploy(const nlohmann::json& cfg, bool noAds = true) {
        // Every callback goes through the same queue, so results arrive at a known point in the
        // test and not in the middle of a check on another thread.
        auto post = [](std::function<void()> a) { CodePipeline::Push4Invoke(calleeVoid(std::move(a))); };
        ADUtil::Init(post, nullptr, post);
        ADUtil::calleeVideoStateChange = &AdLabor::OnVideoStateChange;
        GgoAdBroker::sdkEventPoster = post;
        // The clock is handed over before the deployment because a group's cooldown starts
        // counting when the group is built.
        ADUtil::OnUpdate(clockNow().load());
        ASSERT_TRUE(ADTrader::inst().Deploy(cfg.dump()));
        // No test here passes false, so they all run in the no-ads state, where videos are still
        // allowed.
        if (noAds) ADUtil::Clear4Purchase();
        // The SDK's answer to initialisation waits in the queue, so hasInitialize can be checked
        // only after this.
        Pump();
        ASSERT_TRUE(GgoAdBroker::hasInitialize);
    }
    static std::shared_ptr<ADUnitBase> U(const std::string& code) { return ADUnitBase::FetchUnit(code); }
    std::vector<bool> results;
};
}  // namespace

TEST_F(AdMediationTest, AtMostFiveLoadsRunAtOnce) {
    nlohmann::json cfg{{"units", nlohmann::json::array()}, {"groups", nlohmann::json::array()}, {"scenes", nlohmann::json::array()}};
    // Each unit gets its own group and scene, so the six loads have nothing in common but the
    // limit: five take the slots and u5 has to wait.
    for (int i = 0; i < 6; ++i) {
        std::string n = std::to_string(i);
        cfg["units"].push_back(Unit("u" + n));
        cfg["groups"].push_back(Group("g" + n, {"u" + n}));
        cfg["scenes"].push_back(Scene("s" + n, {"g" + n}));
    }
    Deploy(cfg);
    for (int i = 0; i < 6; ++i) ADTrader::inst().Load("s" + std::to_string(i));
    EXPECT_EQ(AdReqCenter::inst()._curLoadingCnt, 5);
    EXPECT_EQ(AdReqCenter::inst()._lstPendingUnitCode, (std::vector<std::string>{"u5"}));
    Advance(1.0);  // the five fill; their results start the sixth
    EXPECT_TRUE(U("u0")->IsUnitAvaiable());
    EXPECT_TRUE(U("u5")->isLoading());
    EXPECT_TRUE(AdReqCenter::inst()._lstPendingUnitCode.empty());
    Advance(1.0);
    EXPECT_TRUE(U("u5")->IsUnitAvaiable());
    EXPECT_EQ(AdReqCenter::inst()._curLoadingCnt, 0);
}

TEST_F(AdMediationTest, WaitingLoadsAreOrderedByWeightAndAStalledQueueWidens) {
    StopStandIns();
    ConfigureStandIns();
    eng::ads::Settings never = eng::ads::Ads::settings();
    never.readyDelaySeconds = 1000;  // loads that do not answer
    eng::ads::Ads::configure(never);
    nlohmann::json cfg{{"units", nlohmann::json::array()}, {"groups", nlohmann::json::array()}, {"scenes", nlohmann::json::array()}};
    // The five f units fill the slots. w5 is asked for before w10 but ends up behind it, because
    // the waiting list is sorted by weight, not by arrival.
    std::vector<std::pair<std::string, int>> units{{"f0", 1}, {"f1", 1}, {"f2", 1}, {"f3", 1}, {"f4", 1}, {"w5", 5}, {"w10", 10}};
    for (auto& [code, weight] : units) {
        cfg["units"].push_back(Unit(code, "reward.video", weight));
        cfg["groups"].push_back(Group("g" + code, {code}));
        cfg["scenes"].push_back(Scene("s" + code, {"g" + code}));
    }
    Deploy(cfg);
    for (auto& [code, weight] : units) ADTrader::inst().Load("s" + code);
    EXPECT_EQ(AdReqCenter::inst()._lstPendingUnitCode, (std::vector<std::string>{"w10", "w5"}));
    Advance(61.0, 1.0);  // nobody answers for a load timeout: the ticker retries and the queue widens
    // 61 seconds pass the load timeout of 60 that applies without a setting. The limit then grows
    // from 5 to 6, which frees one slot: w10 takes it and w5 goes on waiting.
    EXPECT_EQ(AdReqCenter::inst()._maxCnt, 6);
    EXPECT_TRUE(U("w10")->isLoading());
    EXPECT_EQ(AdReqCenter::inst()._lstPendingUnitCode, (std::vector<std::string>{"w5"}));
}

TEST_F(AdMediationTest, AFailedUnitIsPassedOverForItsRequestCooldown) {
    StopStandIns();
    ConfigureStandIns();
    eng::ads::Settings s = eng::ads::Ads::settings();
    // The SDK knows units by their id, not by their code, so unit a is named here as id-a.
    s.noFillUnits = {"id-a"};
    eng::ads::Ads::configure(s);
    Deploy({{"units", {Unit("a", "reward.video", 1, 30), Unit("b")}}, {"groups", {Group("g", {"a", "b"})}},
            {"scenes", {Scene("s", {"g"})}}});
    ADTrader::inst().Load("s");
    Advance(1.0);  // a fails; the waterfall asks b
    EXPECT_TRUE(U("a")->isFailed());
    EXPECT_TRUE(U("a")->onRequestCd());
    EXPECT_TRUE(U("b")->isLoading());
    Advance(1.0);
    EXPECT_TRUE(U("b")->IsUnitAvaiable());
    // Unit a failed during the first second, and this brings the total to 31 seconds, so its 30
    // seconds have run out however late in that second it failed.
    Advance(29.0, 1.0);
    EXPECT_FALSE(U("a")->onRequestCd());
}

TEST_F(AdMediationTest, AGroupCooldownCountsFromItsBuildAndFromEachShowAndClose) {
    clockNow() = 5;
    Deploy({{"units", {Unit("v")}}, {"groups", {Group("g", {"v"}, 30)}}, {"scenes", {Scene("s", {"g"})}}});
    ADTrader::inst().Load("s");
    Advance(1.0);
    ASSERT_TRUE(U("v")->IsUnitAvaiable());
    EXPECT_FALSE(ADTrader::inst().IsAvaiable("s"));  // cooldown entry 30 at build: free from 60
    AdLabor::ShowVideoAD("s", calleeBool2Void([this](bool r) { results.push_back(r); }));
    EXPECT_EQ(results, (std::vector<bool>{false}));
    // Moves the clock to 60.5, just past the moment the group becomes free, whatever it read
    // before.
    Advance(60.5 - clockNow().load(), 0.5);
    EXPECT_TRUE(ADTrader::inst().IsAvaiable("s"));
    results.clear();
    AdLabor::ShowVideoAD("s", calleeBool2Void([this](bool r) { results.push_back(r); }));
    Advance(6.5);  // countdown, close, and the next video filled
    EXPECT_EQ(results, (std::vector<bool>{true}));
    // Shows that the next video is loaded, so the refusal in the next check can only come from the
    // cooldown.
    ASSERT_TRUE(U("v")->IsUnitAvaiable());
    EXPECT_FALSE(ADTrader::inst().IsAvaiable("s"));  // 30 s from the close
    Advance(30.0, 1.0);
    EXPECT_TRUE(ADTrader::inst().IsAvaiable("s"));
}

TEST_F(AdMediationTest, TheNoAdsStateHoldsBackAllButVideosAndIgnorePurchasePlacements) {
    Deploy({{"units", {Unit("v"), Unit("i", "interstitial"), Unit("b", "banner")}},
            {"groups", {Group("gv", {"v"}), Group("gi", {"i"}), Group("gb", {"b"})}},
            {"scenes", {Scene("video", {"gv"}), Scene("inter", {"gi"}), Scene("inter_free", {"gi"}, 1), Scene("banner", {"gb"})}}});
    EXPECT_TRUE(ADUtil::LimitByPurchase(ADSceneBase::FetchScene("inter").get()));
    EXPECT_FALSE(ADUtil::LimitByPurchase(ADSceneBase::FetchScene("inter_free").get()));
    EXPECT_FALSE(ADUtil::LimitByPurchase(ADSceneBase::FetchScene("video").get()));
    EXPECT_TRUE(ADUtil::LimitByPurchase(ADSceneBase::FetchScene("banner").get()));
    EXPECT_EQ(U("b")->_curState, AD_UNIT_STATE::CLOSED);
    std::vector<bool> inter;
    // Asked twice because a video show that finds nothing loaded answers false but starts a load.
    // An interstitial that is held back must not do so, and the unit is checked for that
    // afterwards.
    for (int i = 0; i < 2; ++i) AdLabor::ShowInsertAD("inter", calleeBool2Void([&](bool r) { inter.push_back(r); }));
    EXPECT_EQ(inter, (std::vector<bool>{false, false}));
    EXPECT_FALSE(U("i")->isLoading());  // held back: not even loaded
    // The interstitial SDK never fills, so the free placement never becomes available either.
    ADTrader::inst().Load("inter_free");
    Advance(1.0);
    // Both interstitial scenes use the same unit, so its failure shows that the placement which
    // ignores the purchase did get as far as asking for a load.
    EXPECT_TRUE(U("i")->isFailed());
    EXPECT_FALSE(ADTrader::inst().IsAvaiable("inter_free", true));
}

TEST_F(AdMediationTest, AVideoCallsBackOnceWithTheRewardFlagAndReloads) {
    struct Case {
        eng::ads::WindowlessClose close;
        bool rewarded;
    };
    for (Case c : {Case{eng::ads::WindowlessClose::AfterCountdown, true}, Case{eng::ads::WindowlessClose::Skip, false}}) {
        ResetAll();
        videoClose = c.close;
        ConfigureStandIns();
        ThirdSdk::ThirdThread::inst().SetMainThread(
            [](std::function<void()> a) { CodePipeline::Push4Invoke(calleeVoid(std::move(a))); });
        Deploy({{"units", {Unit("v")}}, {"groups", {Group("g", {"v"})}}, {"scenes", {Scene("s", {"g"})}}});
        std::vector<bool> availability;
        calleeBool2Void onState([&](bool a) { availability.push_back(a); });
        MsgType::AD_VIDEO_STATE_CHANGE += onState;
        results.clear();
        AdLabor::ShowVideoAD("s", calleeBool2Void([this](bool r) { results.push_back(r); }));
        EXPECT_EQ(results, (std::vector<bool>{false}));  // nothing loaded: false at once, and a load asked
        EXPECT_TRUE(U("v")->isLoading());
        Advance(1.0);
        EXPECT_EQ(availability, (std::vector<bool>{true}));
        results.clear();
        AdLabor::ShowVideoAD("s", calleeBool2Void([this](bool r) { results.push_back(r); }));
        EXPECT_TRUE(U("v")->isShowing());
        Advance(5.5);
        // Comparing the whole list checks the number of calls as well as the flag: a second
        // callback would make it longer and fail.
        EXPECT_EQ(results, (std::vector<bool>{c.rewarded}));
        EXPECT_TRUE(U("v")->isLoading() || U("v")->IsUnitAvaiable());  // the next one is asked for
        Advance(1.0);
        EXPECT_TRUE(U("v")->IsUnitAvaiable());
        EXPECT_EQ(availability.back(), true);
        // The event is static and the callback captures a local list, so it must be removed before
        // the list goes out of scope.
        MsgType::AD_VIDEO_STATE_CHANGE -= onState;
        StopStandIns();
    }
}

TEST_F(AdMediationTest, AVideoThatCannotShowCallsBackFalseAndLeavesTheQueueCountAlone) {
    StopStandIns();
    videoClose.reset();  // a windowed run without a video window
    ConfigureStandIns();
    // The two units are in separate scenes, so w can hold a loading slot while v is being shown.
    Deploy({{"units", {Unit("v"), Unit("w")}}, {"groups", {Group("g", {"v"}), Group("h", {"w"})}},
            {"scenes", {Scene("s", {"g"}), Scene("t", {"h"})}}});
    ADTrader::inst().Load("s");
    Advance(1.0);
    ADTrader::inst().Load("t");
    EXPECT_EQ(AdReqCenter::inst()._curLoadingCnt, 1);
    AdLabor::ShowVideoAD("s", calleeBool2Void([this](bool r) { results.push_back(r); }));
    Pump();
    EXPECT_EQ(results, (std::vector<bool>{false}));
    EXPECT_TRUE(U("v")->isFailed() || U("v")->isLoading());
    // The failed show was no load: only w's load still holds a slot.
    EXPECT_EQ(AdReqCenter::inst()._curLoadingCnt, U("v")->isLoading() ? 2 : 1);
}

TEST_F(AdMediationTest, MissingPlacementsCallBackFalseAtOnce) {
    Deploy({{"units", {Unit("v")}}, {"groups", {Group("g", {"missing", "v"})}}, {"scenes", {Scene("s", {"nogroup", "g"})}}});
    AdLabor::ShowVideoAD("not_there", calleeBool2Void([this](bool r) { results.push_back(r); }));
    // Checked without running the queue first, so the false must have come within the call itself.
    EXPECT_EQ(results, (std::vector<bool>{false}));
    // Both levels have a gap: the scene names an unknown group before g, and g names an unknown
    // unit before v. The search passes over both and still reaches v.
    ADTrader::inst().Load("s");  // unknown codes are skipped where they are used
    Advance(1.0);
    EXPECT_TRUE(ADTrader::inst().IsAvaiable("s"));
}
