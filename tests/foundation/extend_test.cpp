/*
 * Pins down the results of small helpers for numbers, lists, strings, bits, transforms and
 * vectors, edge cases included. Many checks pass plain values to a static helper and compare the
 * answer. Those that change a list or a transform in place go on with the same object, so each
 * expectation depends on the steps before it. Shuffling draws from one shared random source, and
 * the transform test builds a small object tree in which destruction takes effect only when a
 * frame runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <vector>

#include "foundation/bit_util.h"
#include "foundation/qel_int_extend.h"
#include "foundation/qel_list_extend.h"
#include "foundation/qel_string_extend.h"
#include "foundation/qel_transform_ext.h"
#include "foundation/qel_vector3_ext.h"
#include "platform/core/engine.h"

TEST(QelIntExtend, FormatToKMBTruncatesAndNeverRoundsUp) {
    // K keeps one decimal, M and B keep two, and trailing zeros are dropped. So 1099 is cut to 1.0
    // and shown as 1K, while 1010000 becomes 1.01M. Cutting also keeps 999999 at 999.9K instead of
    // turning it into 1000K. Negative numbers are written out in full, whatever their size.
    const std::pair<int, const char*> cases[] = {
        {0, "0"},
        {-5, "-5"},
        {-123456, "-123456"},
        {999, "999"},
        {1000, "1K"},
        {1099, "1K"},
        {1100, "1.1K"},
        {12345, "12.3K"},
        {999999, "999.9K"},
        {1000000, "1M"},
        {1009999, "1M"},
        {1010000, "1.01M"},
        {1100000, "1.1M"},
        {1234567, "1.23M"},
        {999999999, "999.99M"},
        {1000000000, "1B"},
        {1050000000, "1.05B"},
        {INT_MAX, "2.14B"},
    };
    for (auto [n, text] : cases) EXPECT_EQ(QelIntExtend::FormatToKMB(n), text) << n;
}

TEST(QelListExtend, ListHelpers) {
    std::vector<int> v;
    // Writing past the end fills the gap with zeros. At an index that exists the old value is
    // replaced, not moved along.
    QelListExtend::SafeAddAt(v, 3, 7);
    EXPECT_EQ(v, (std::vector<int>{0, 0, 0, 7}));
    QelListExtend::SafeAddAt(v, 1, 5);
    EXPECT_EQ(v, (std::vector<int>{0, 5, 0, 7}));
    EXPECT_FALSE(QelListExtend::AddSole(v, 5));
    EXPECT_TRUE(QelListExtend::AddSole(v, 9));
    // Only the first 0 goes, leaving 5, 0, 7, 9; a value that is absent gives -1.
    EXPECT_EQ(QelListExtend::RemoveSole(v, 0), 0);
    EXPECT_EQ(QelListExtend::RemoveSole(v, 42), -1);
    EXPECT_EQ(QelListExtend::Shift(v), 5);
    EXPECT_EQ(v, (std::vector<int>{0, 7, 9}));
    std::vector<int> none;
    // An empty list yields the default value instead of failing.
    EXPECT_EQ(QelListExtend::Shift(none), 0);

    eng::LogCapture cap;
    // Index 3 is one past the end of three elements, so the list stays as it was and one error is
    // logged.
    QelListExtend::Swap(v, 0, 3);
    EXPECT_EQ(v, (std::vector<int>{0, 7, 9}));
    EXPECT_EQ(cap.count(eng::LogLevel::Error), 1);

    std::map<int, std::string> m;
    QelDictionaryExtend::OverAdd(m, 1, "a");
    QelDictionaryExtend::OverAdd(m, 1, "b");
    EXPECT_EQ(m.at(1), "b");

    std::vector<std::string> seq{"x", "y"};
    std::string joined;
    for (auto [i, s] : QelEnumerableExtend::Enumerate(seq)) joined += std::to_string(i) + s;
    EXPECT_EQ(joined, "0x1y");
}

TEST(QelListExtend, ShuffleDrawsFromTheOneSharedSeededSource) {
    auto& rng = eng::Random::shared();
    std::vector<int> one{4};
    rng.seed(7);
    QelListExtend::Shuffle(one);
    int next = rng.range(0, 1000000);
    rng.seed(7);
    EXPECT_EQ(rng.range(0, 1000000), next);  // the one-element shuffle drew nothing
    EXPECT_EQ(one, (std::vector<int>{4}));

    std::vector<int> base(20);
    for (int i = 0; i < 20; ++i) base[i] = i;
    auto a = base, b = base, c = base;
    // With the same seed, a and b get the same order. c is shuffled between them without
    // reseeding, so it starts from a later state of the source.
    rng.seed(99);
    QelListExtend::Shuffle(a);
    QelListExtend::Shuffle(c);  // the source moves on: a second shuffle differs
    rng.seed(99);
    QelListExtend::Shuffle(b);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(a, base);
    // Sorting brings back the starting list, which proves the shuffle neither lost nor doubled a
    // value.
    std::sort(a.begin(), a.end());
    EXPECT_EQ(a, base);
}

TEST(BitUtil, PositionsWrapAtThirtyTwo) {
    EXPECT_NE(BitUtil::GetBit(0b100, 2), 0);
    EXPECT_EQ(BitUtil::GetBit(0b100, 1), 0);
    EXPECT_NE(BitUtil::GetBit(0b100, 34), 0);  // 34 & 31 = 2
    EXPECT_EQ(BitUtil::SetBit(0, 31, true), INT_MIN);
    EXPECT_EQ(BitUtil::SetBit(0, -1, true), INT_MIN);  // -1 & 31 = 31
    // 33 & 31 = 1, so the middle bit is cleared.
    EXPECT_EQ(BitUtil::SetBit(0b111, 33, false), 0b101);
    EXPECT_NE(BitUtil::GetBit(INT_MIN, 63), 0);
}

TEST(QelStringExtend, ToUpper1st) {
    EXPECT_EQ(QelStringExtend::ToUpper1st(""), "");
    EXPECT_EQ(QelStringExtend::ToUpper1st("a"), "A");
    EXPECT_EQ(StringUtil::ToUpper1st("preload_ui"), "Preload_ui");
}

TEST(QelTransformExt, WalksAndPoseHelpers) {
    eng::World world;
    auto* root = world.createObject("Skin");
    auto* a = world.createObject("Hand", &root->transform());
    auto* a1 = world.createObject("Skin", &a->transform());
    auto* b = world.createObject("Hand", &root->transform());
    // The walks and the layer change below must reach this node even though it is inactive.
    a1->setActive(false);

    EXPECT_EQ(QelTransformExt::Walk2Find(root->transform(), "Skin"), &root->transform());  // itself first
    EXPECT_EQ(QelTransformExt::WalkUntilFind(a->transform(), "Skin"), &a1->transform());
    EXPECT_EQ(QelTransformExt::Walk2Find(root->transform(), "Foot"), nullptr);
    // No node is called "x", so this accepts all four. With true the whole tree is collected; with
    // false the match at the root ends the walk and is the only result.
    auto isHand = [](eng::Transform& t) { return t.gameObject().name() != "x"; };
    EXPECT_EQ(QelTransformExt::Walk2FindAll(root->transform(), isHand, true).size(), 4u);
    auto top = QelTransformExt::Walk2FindAll(root->transform(), isHand, false);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_TRUE(QelTransformExt::IsElder(a1->transform(), root->transform()));
    // A node does not count as its own elder, and siblings are not elders of each other.
    EXPECT_FALSE(QelTransformExt::IsElder(root->transform(), root->transform()));
    EXPECT_FALSE(QelTransformExt::CheckElder(b->transform(), a->transform()));

    root->transform().setLocalScale({2, 2, 2});
    b->transform().setLocalPosition({1, 1, 1});
    QelTransformExt::SetLocalRotY(b->transform(), 90);
    EXPECT_NEAR(b->transform().localEulerAngles().y, 90, 1e-3);
    // This sets the world x: under the root's scale of 2, the local x has to become 5 to give 10.
    QelTransformExt::SetX(b->transform(), 10);
    EXPECT_NEAR(b->transform().position().x, 10, 1e-4);
    QelTransformExt::ResetLocal(b->transform());
    EXPECT_EQ(b->transform().localPosition(), eng::Vec3::zero());

    QelGameObjectExt::SetLayerIncludeChildren(*root, 12);
    EXPECT_EQ(a1->layer(), 12);

    QelTransformExt::DestroyChildrens(root->transform());
    // The children are still attached right after the call; they are gone only once the frame has
    // run.
    EXPECT_EQ(root->transform().childCount(), 2);
    world.frame(0.016f);
    EXPECT_EQ(root->transform().childCount(), 0);
}

TEST(QelVector3Ext, Helpers) {
    EXPECT_EQ(QelVector3Ext::Flat({1, 2, 3}), (eng::Vec3{1, 0, 3}));
    // A zero component becomes 1 and a non-zero one becomes 0.
    EXPECT_EQ(QelVector3Ext::Mask01({0, 2, 0}), (eng::Vec3{1, 0, 1}));
    EXPECT_EQ(QelVector3Ext::XY2XZ({4, 5}), (eng::Vec3{4, 0, 5}));
    // y is compared first, then z, then x: 1 < 2 in y settles it despite the larger x. In the next
    // line y and z tie, so x decides.
    EXPECT_LT(QelVector3Ext::CompareToYZX({9, 1, 0}, {0, 2, 0}), 0);
    EXPECT_GT(QelVector3Ext::CompareToYZX({1, 1, 1}, {0, 1, 1}), 0);
    EXPECT_EQ(QelVector3Ext::CompareToYZX({1, 1, 1}, {1, 1, 1}), 0);
    // The point is projected onto the line from start to end: 3*2 / (2*2) = 1.5. The 5 in y has no
    // effect, and the result is not clamped to 1. When both ends coincide there is no line to
    // divide by, and the answer is 0.
    EXPECT_FLOAT_EQ(QelVector3::InverseLerp({0, 0, 0}, {2, 0, 0}, {3, 5, 0}), 1.5f);
    EXPECT_EQ(QelVector3::InverseLerp({1, 1, 1}, {1, 1, 1}, {3, 5, 0}), 0.0f);
    EXPECT_TRUE(QelFloatExtend::NearlyEqual(1.0f, 1.0005f, 0.001f));
    EXPECT_FALSE(QelDoubleExtend::NearlyEqual(1.0, 1.01, 0.001));
}
