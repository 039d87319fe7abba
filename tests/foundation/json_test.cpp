/*
 * Checks that records and lists survive being written to prefs as JSON and read back, and that
 * unusable text reads as no value instead of failing. A sample record with a number, a string, a
 * list and a nested pose goes through PrefsJsonUtil, while the stored text is looked at directly
 * in the shared Prefs. Lists travel inside an object under the key "Items". The last test sends a
 * transform's pose through text and applies it to a node under a different parent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/prefs_json_util.h"
#include "foundation/qel_json_helper.h"
#include "foundation/serialized_transform.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs.h"

namespace {

struct CounterRecord {
    int seconds = 0;
    std::string day;
    std::vector<int> visits;
    SerializedTransform pose;
};
// Names the fields that go into the JSON; the prefix check below expects them in this order.
MART_RECORD(CounterRecord, seconds, day, visits, pose)

class PrefsJsonTest : public ::testing::Test {
protected:
    // Prefs is a single shared instance, so it is switched to memory before and after each test.
    void SetUp() override { eng::Prefs::instance().openMemory(); }
    void TearDown() override { eng::Prefs::instance().openMemory(); }
};

}  // namespace

TEST_F(PrefsJsonTest, RecordsRoundTripAndBadTextReadsAsNoneWithoutLosingIt) {
    EXPECT_FALSE(PrefsJsonUtil::GetObject<CounterRecord>("game_counter_offline"));
    CounterRecord r;
    r.seconds = 42;
    r.day = "2024-03-01";
    r.visits = {3, 1};
    r.pose._position = {1, 2, 3};
    PrefsJsonUtil::SetObject("game_counter_offline", r);
    std::string text = eng::Prefs::instance().getString("game_counter_offline");
    // `rfind` from position 0 tests for a prefix. It stops at "[1", so the check holds whether the
    // float is written as 1 or 1.0.
    EXPECT_EQ(text.rfind(R"({"seconds":42,"day":"2024-03-01","visits":[3,1],"pose":{"_position":[1)", 0), 0u) << text;
    auto back = PrefsJsonUtil::GetObject<CounterRecord>("game_counter_offline");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->seconds, 42);
    EXPECT_EQ(back->visits, (std::vector<int>{3, 1}));
    EXPECT_EQ(back->pose._position[2], 3.0f);

    eng::LogCapture cap;
    // One text is cut off, one is an array and one a bare number. Each must give none and a
    // warning that names the key, and the stored text must stay as it was.
    for (const char* bad : {"{\"seconds\":", "[1,2]", "17"}) {
        eng::Prefs::instance().setString("counter_offline", bad);
        // Cleared each round, so the warning found belongs to the current text.
        cap.clear();
        EXPECT_FALSE(PrefsJsonUtil::GetObject<CounterRecord>("counter_offline")) << bad;
        EXPECT_TRUE(cap.contains("counter_offline", eng::LogLevel::Warning)) << bad;
        EXPECT_EQ(eng::Prefs::instance().getString("counter_offline"), bad);
    }
    eng::Prefs::instance().setString("counter_offline", "");
    EXPECT_FALSE(PrefsJsonUtil::GetObject<CounterRecord>("counter_offline"));
}

TEST_F(PrefsJsonTest, ListsAreWrappedInItems) {
    // A saved empty list comes back as a list with no elements, while a key that was never saved
    // gives none. Callers can tell the two apart.
    PrefsJsonUtil::SetList<int>("ids", {});
    EXPECT_EQ(eng::Prefs::instance().getString("ids"), R"({"Items":[]})");
    auto empty = PrefsJsonUtil::GetList<int>("ids");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());

    std::vector<CounterRecord> list(2);
    list[0].seconds = 1;
    list[1].day = "x";
    PrefsJsonUtil::SetList("records", list);
    auto back = PrefsJsonUtil::GetList<CounterRecord>("records");
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[0].seconds, 1);
    EXPECT_EQ((*back)[1].day, "x");
    EXPECT_FALSE(PrefsJsonUtil::GetList<int>("missing"));

    eng::LogCapture cap;
    // The wrapper key is case-sensitive, its value must be an array, and an array without the
    // wrapper is refused.
    for (const char* bad : {R"({"items":[1]})", R"({"Items":3})", "[1,2]", "not json"}) {
        eng::Prefs::instance().setString("ids", bad);
        EXPECT_FALSE(PrefsJsonUtil::GetList<int>("ids")) << bad;
        EXPECT_FALSE(QelJsonHelper::FromJson<int>(bad)) << bad;
    }
    // Four texts through two readers make eight failures, each expected to leave at least one
    // report.
    EXPECT_GE(cap.count(eng::LogLevel::Warning) + cap.count(eng::LogLevel::Error), 8);

    std::string pretty = QelJsonHelper::ToJson(std::vector<int>{1, 2}, true);
    EXPECT_NE(pretty.find('\n'), std::string::npos);
    EXPECT_EQ(QelJsonHelper::FromJson<int>(pretty), (std::vector<int>{1, 2}));
    EXPECT_EQ(QelJsonHelper::ToJson(std::vector<int>{1, 2}), R"({"Items":[1,2]})");
}

TEST(SerializedTransform, CarriesWorldPoseAndLocalScaleToAnotherNode) {
    eng::World world;
    // Moved, turned and scaled, so that the child's local and world poses differ and mixing them
    // up would show.
    auto* parentA = world.createObject("pa");
    parentA->transform().setPosition({5, 0, 0});
    parentA->transform().setEulerAngles({0, 90, 0});
    parentA->transform().setLocalScale({2, 2, 2});
    auto* src = world.createObject("src", &parentA->transform());
    src->transform().setLocalPosition({1, 2, 3});
    src->transform().setLocalEulerAngles({10, 20, 30});
    src->transform().setLocalScale({1, 3, 1});

    SerializedTransform st(src->transform());
    auto text = eng::writeRecord(st);
    auto read = eng::readRecord<SerializedTransform>(text, "pose");
    ASSERT_TRUE(read);

    auto* parentB = world.createObject("pb");
    parentB->transform().setPosition({-4, 1, 0});
    auto* dst = world.createObject("dst", &parentB->transform());
    read->Deserialize(dst->transform());
    // World position and rotation are recomputed through the new parent, so a small error is
    // allowed. The local scale is copied as it is and must match exactly.
    eng::Vec3 d = dst->transform().position() - src->transform().position();
    EXPECT_LT(d.length(), 1e-4f);
    EXPECT_LT(eng::Quat::angle(dst->transform().rotation(), src->transform().rotation()), 0.01f);
    EXPECT_EQ(dst->transform().localScale(), (eng::Vec3{1, 3, 1}));

    SerializedTransform fresh;
    // A fresh record holds zeros throughout, its rotation included, which is not the identity
    // rotation 0,0,0,1. Comparing parsed values keeps spacing in the text from mattering.
    EXPECT_EQ(eng::OrderedJson::parse(eng::writeRecord(fresh)),
              eng::OrderedJson::parse(R"({"_position":[0,0,0],"_rotation":[0,0,0,0],"_scale":[0,0,0]})"));
}
