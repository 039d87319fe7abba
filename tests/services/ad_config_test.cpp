// Reading the advertising configuration and its deploy-time conversions.
#include <gtest/gtest.h>

#include "platform/device/device.h"
#include "platform/log/log.h"
#include "platform/resources/resources.h"
#include "services/ADSceneBase.h"
#include "services/ADUnitBase.h"
#include "services_test_support.h"

using namespace servicestest;
using namespace Ad;

namespace {
// Feeds small JSON texts and the shipped configuration through parsing, formatting and deployment.
// ParseAdCfg turns the text into a structure, FormatAdCfg then applies the device's country,
// resolves the format names and sets the shared load timeout, and ADTrader::Deploy takes the text
// alone and fills the unit and scene maps. The timeout, the maps and the country override are
// static, so the tests set or clear what they depend on.
class AdConfigTest : public ServicesTest {};

// The two country entries differ only in case, and the lower-case one comes first, so a comparison
// that ignored case would pick the group "lower". A group naming an unknown unit and an unknown
// key are both accepted by the parser.
const char* kTwoCountries = R"({
  "unitStandLoadSec": 30,
  "scenes": [{"code": "scn_a", "ignorePurchase": 0, "groups": [{"group": "g1"}],
              "countries": [{"code": "br", "groups": [{"group": "lower"}]},
                            {"code": "BR", "ignorePurchase": 1, "groups": [{"group": "g2"}]}]}],
  "groups": [{"code": "g1", "units": [{"unit": "u1"}]}, {"code": "g2", "units": [{"unit": "missing"}]}],
  "units": [{"code": "u1", "unit": "id-1", "platform": "ADMOB", "format": "REWARD.VIDEO", "reqcd": 3}],
  "extra": "ignored"
})";
}  // namespace

TEST_F(AdConfigTest, PlatformAndFormatNamesIgnoreCase) {
    struct Case {
        const char* platform;
        AD_CHANNEL channel;
    };
    // An empty platform counts as GOOGLE, so a unit may leave it out.
    for (Case c : {Case{"ADMOB", AD_CHANNEL::GOOGLE}, Case{"admob", AD_CHANNEL::GOOGLE}, Case{"", AD_CHANNEL::GOOGLE},
                   Case{"Huawei", AD_CHANNEL::HUAWEI}, Case{"gdrpk", AD_CHANNEL::GDRPK}})
        EXPECT_EQ(ChannelFromPlatform(c.platform), c.channel) << c.platform;
    struct FCase {
        const char* format;
        AD_TYPE type;
    };
    // Only the full name "reward.video" means a video; the bare word "video" matches nothing and
    // gives NONE.
    for (FCase c : {FCase{"reward.video", AD_TYPE::VIDEO}, FCase{"REWARD.VIDEO", AD_TYPE::VIDEO},
                    FCase{"Banner", AD_TYPE::BANNER}, FCase{"native.banner", AD_TYPE::NATIVE_BANNER},
                    FCase{"video", AD_TYPE::NONE}})
        EXPECT_EQ(TypeFromFormat(c.format), c.type) << c.format;
    EXPECT_STREQ(ChannelName(AD_CHANNEL::GOOGLE), "admob");
}

TEST_F(AdConfigTest, TheDevicesCountryPicksItsOverrideExactly) {
    struct Case {
        const char* country;
        const char* group;
        int ignorePurchase;
    };
    // For BR the override replaces both the groups and the purchase flag, giving g2 and 1. US has
    // no entry, so the scene keeps its own g1 and 0.
    for (Case c : {Case{"BR", "g2", 1}, Case{"US", "g1", 0}}) {
        eng::device::Device::setCountryOverride(std::string(c.country));
        AdCfg cfg;
        std::string error;
        ASSERT_TRUE(ParseAdCfg(kTwoCountries, cfg, error)) << error;
        ADUtil::FormatAdCfg(cfg);
        ASSERT_EQ(cfg.scenes[0].groups.size(), 1u);
        EXPECT_EQ(cfg.scenes[0].groups[0].group, c.group) << c.country;
        EXPECT_EQ(cfg.scenes[0].ignorePurchase, c.ignorePurchase);
        EXPECT_EQ(cfg.units[0].adType, AD_TYPE::VIDEO);
        EXPECT_DOUBLE_EQ(ADUtil::_unitLoadOvertimeSec, 30.0);
    }
    eng::device::Device::setCountryOverride(std::nullopt);
}

TEST_F(AdConfigTest, TheLoadTimeoutStaysSixtyWithoutASetting) {
    for (const char* text : {R"({"unitStandLoadSec": 0})", "{}"}) {
        AdCfg cfg;
        std::string error;
        ASSERT_TRUE(ParseAdCfg(text, cfg, error));
        // Set to 5 first, so the 60 below must have been written by FormatAdCfg and cannot be a
        // leftover. A setting of 0 counts as no setting.
        ADUtil::_unitLoadOvertimeSec = 5;
        ADUtil::FormatAdCfg(cfg);
        EXPECT_DOUBLE_EQ(ADUtil::_unitLoadOvertimeSec, 60.0) << text;
    }
}

TEST_F(AdConfigTest, ABadConfigurationDeploysNothingAndSaysWhy) {
    struct Case {
        const char* text;
        const char* says;
    };
    for (Case c : {Case{"{not json", "not a JSON object"}, Case{"[1]", "not a JSON object"},
                   Case{R"({"units": [{"code": "u"}, {"code": "u"}]})", "\"u\" is used twice"},
                   Case{R"({"scenes": [{"code": "s"}, {"code": "s"}]})", "\"s\" is used twice"},
                   Case{R"({"units": [{"code": 5}]})", "wrong kind"}, Case{R"({"scenes": 3})", "not a list"}}) {
        // A new capture for each case, so the expected message cannot come from an earlier one. A
        // refused text leaves both maps empty and the broker uninitialised: deployment is all or
        // nothing.
        eng::LogCapture log;
        EXPECT_FALSE(ADTrader::inst().Deploy(c.text)) << c.text;
        EXPECT_TRUE(log.contains(c.says, eng::LogLevel::Error)) << c.text;
        EXPECT_TRUE(ADUnitBase::_dictUnit.empty());
        EXPECT_TRUE(ADSceneBase::_dictScene.empty());
        EXPECT_FALSE(GgoAdBroker::hasInitialize);
    }
}

TEST_F(AdConfigTest, TheShippedConfigurationHasEveryPlacement) {
    auto text = eng::Resources::loadText("cfg/AdCfg");
    ASSERT_TRUE(text);
    ASSERT_TRUE(ADTrader::inst().Deploy(*text));
    for (const char* scene : {"scn_banner", "scn_insert_idle_end", "scn_insert_idlecd", "scn_insert_run_end",
                              "scn_video_settle", "scn_video_idlecashbox", "scn_video_grade", "scn_video_employee",
                              "scn_video_precess_tomato", "scn_video_precess_egg"})
        EXPECT_TRUE(ADSceneBase::FetchScene(scene)) << scene;
    // Being a video scene matters beyond its name: such scenes are still shown in the no-ads
    // state, while others are held back unless they ignore the purchase.
    EXPECT_TRUE(ADSceneBase::FetchScene("scn_video_employee")->isVideoScene());
    EXPECT_FALSE(ADSceneBase::FetchScene("scn_insert_idlecd")->isVideoScene());
}
