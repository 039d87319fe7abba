/*
 * Checks the UI's small calculation and hit-test helpers against worked values, mostly at the
 * edges where a result flips. Glide, click, density and effect scale are called as static
 * functions and need no stage. Drag limits and pixel hits depend on real widgets, so those tests
 * run on the UiWorldTest fixture. Screen density and the image atlas are shared by the whole
 * process, so the tests that change them put them back at the end.
 */
#include <gtest/gtest.h>

#include "tests/ui/ui_test_support.h"
#include "ui/GLoaderBaseHitTest.h"
#include "ui/Gears/GearsBinder.h"
#include "ui/TouchProxies.h"
#include "ui/UnitCvtUtil.h"
#include "ui/VListFinger.h"

namespace {

// The expected glides fit n * n / 2 with the sign turned, n being the rounded root. Speed 399 has
// root 19.97, so n = 20 and the glide is -200; speed 2 has root 1.41, so n = 1 and there is none.
TEST(VListFingerTest, GlideGrowsWithTheRootOfTheSwipeSpeed) {
    struct Case {
        float speed, glide;
    };
    // sqrt rounded half to even: 2.5 -> 2 glides, 3.5 -> 4; below 2 no glide.
    for (Case c : {Case{399, -200}, Case{-399, 200}, Case{2, 0}, Case{6.25f, -2}, Case{12.25f, -8}, Case{0, 0}}) {
        SCOPED_TRACE(c.speed);
        EXPECT_FLOAT_EQ(VListFinger::GlideDistance(c.speed), c.glide);
    }
}

TEST(AgileClickProxyTest, OnlyQuickShortTapsAreClicks) {
    struct Case {
        double held;
        eng::Vec2 moved;
        bool click;
    };
    // A hold of 0.30 still counts, a move of 20 no longer does. Each axis is measured alone:
    // (19.9, -19.9) is about 28 long and is still a click.
    for (Case c : {Case{0.30, {0, 0}, true}, Case{0.31, {0, 0}, false}, Case{0.1, {19.9f, -19.9f}, true},
                   Case{0.1, {20, 0}, false}, Case{0.1, {0, -20}, false}}) {
        EXPECT_EQ(AgileClickProxy::IsClick(0.0, {100, 100}, c.held, eng::Vec2{100, 100} + c.moved), c.click)
            << c.held << " " << c.moved.x << "," << c.moved.y;
    }
}

TEST(UnitCvtUtilTest, DensityConversionsAndAZeroDensity) {
    UnitCvtUtil::ScreenDpi = 320;
    // 320 is twice the reference density, so sizes halve. Pix2DP gives a whole number and drops
    // the fraction: 99 / 2 = 49.5 becomes 49.
    EXPECT_EQ(UnitCvtUtil::Size2DP({100, 50}), (eng::Vec2{50, 25}));
    EXPECT_EQ(UnitCvtUtil::Pix2DP(99), 49);
    UnitCvtUtil::ScreenDpi = 0;  // unknown: the reference density, never a division by zero
    EXPECT_EQ(UnitCvtUtil::Pix2DP(99), 99);
    EXPECT_EQ(UnitCvtUtil::Size2DP({3, 5}), (eng::Vec2{3, 5}));
    UnitCvtUtil::ScreenDpi = UnitCvtUtil::kReferenceDpi;
}

TEST(EffectWrapperTest, ADesignSizeOfZeroMeansNoFitting) {
    using W = UI::Gears::UIPrefabEffectWrapper;
    EXPECT_EQ(W::EffectScale({200, 100}, {0, 0}, 100), (eng::Vec3{100, 100, 100}));
    // One zero axis is enough to switch the fitting off for both.
    EXPECT_EQ(W::EffectScale({200, 100}, {100, 0}, 100), (eng::Vec3{100, 100, 100}));
    // Width 200 over design 100 doubles x, height 100 over 100 keeps y, and z comes out at 200
    // like x.
    EXPECT_EQ(W::EffectScale({200, 100}, {100, 100}, 100), (eng::Vec3{200, 100, 200}));
}

class HelpersOnStage : public uitest::UiWorldTest {};

TEST_F(HelpersOnStage, DragsStayInsideTheBorderWhateverTheObjectsSize) {
    auto* big = stage().create<eng::gui::Graph>("big");
    big->setSize(300, 300);
    stage().root().addChild(big);
    DragProxy drag(big, {});
    EXPECT_EQ(drag.Limit({-500, 900}), (eng::Vec2{-500, 900})) << "no border: free";
    drag.UpdateDragBorder({0, 0, 200, 200});
    // Larger than the border: it keeps covering it.
    EXPECT_EQ(drag.Limit({50, 50}), (eng::Vec2{0, 0}));
    // A 300 wide object over a 200 wide border may sit from 200 - 300 = -100 to 0; further out it
    // would uncover an edge.
    EXPECT_EQ(drag.Limit({-500, -500}), (eng::Vec2{-100, -100}));
    // Smaller than the border: it stays inside it.
    big->setSize(50, 50);
    // The border was not set again after the resize, so the limit has to use the object's present
    // size: 200 - 50 = 150 is now the furthest position.
    EXPECT_EQ(drag.Limit({500, -500}), (eng::Vec2{150, 0}));
    EXPECT_EQ(drag.Limit({20, 30}), (eng::Vec2{20, 30}));
}

TEST_F(HelpersOnStage, PixelHitTestReadsTheImageAndStaysInsideItsRows) {
    // A 4 x 4 picture whose right column and bottom row are opaque.
    std::vector<std::uint8_t> rgba(4 * 4 * 4, 0);
    // Only the fourth byte of a pixel, its alpha, is set. For x = 3, y = 0 that is byte 15.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            if (x == 3 || y == 3) rgba[static_cast<size_t>((y * 4 + x) * 4 + 3)] = 255;
    ASSERT_TRUE(eng::gui::Atlas::instance().addImage("ui_hit_test", 4, 4, rgba.data()));
    auto* loader = stage().create<eng::gui::Loader>("img");
    // Ten units per picture pixel: 5 falls in column 0, 39.99 in column 3. At 45 the column would
    // be 4, past the row's end, so that point must miss.
    loader->setSize(40, 40);
    loader->setUrl("ui_hit_test");
    stage().root().addChild(loader);
    EXPECT_FALSE(GLoaderBaseHitTest::HitTest(*loader, {5, 5}));
    EXPECT_TRUE(GLoaderBaseHitTest::HitTest(*loader, {39.99f, 5}));
    EXPECT_TRUE(GLoaderBaseHitTest::HitTest(*loader, {5, 39.99f}));
    EXPECT_FALSE(GLoaderBaseHitTest::HitTest(*loader, {45, 45}));
    // The point tested next lies on an opaque pixel, so only the hidden state can make it miss.
    loader->setVisible(false);
    EXPECT_FALSE(GLoaderBaseHitTest::HitTest(*loader, {39.99f, 39.99f}));
    eng::gui::Atlas::instance().remove("ui_hit_test");
}

}  // namespace
