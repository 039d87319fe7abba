// The UI drawn on the GPU through the renderer's overlay: glyphs land where the layout puts
// them, shapes where their widgets are, in a handful of draw calls.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/render/offscreen.h"
#include "platform/render/renderer.h"

using namespace eng;
using namespace eng::gui;

namespace {
class RenderGui : public ::testing::Test {
protected:
    static constexpr int kW = 360, kH = 640;  // half the design: 0.5 pixels per unit

    void SetUp() override {
        offscreen_ = Offscreen::create(kW, kH);
        if (!offscreen_) GTEST_SKIP() << "no surfaceless EGL context: " << Offscreen::lastError();
        renderer_ = Renderer::create();
        ASSERT_NE(renderer_, nullptr);
        world_.ensureSystem<GuiSystem>().attach(*renderer_);
    }
    std::vector<std::uint8_t> render() {
        renderer_->render(world_, offscreen_->target());
        return offscreen_->readPixels();
    }
    // Pixels of a screen rectangle (pixels) brighter than `min` in every channel.
    int bright(const std::vector<std::uint8_t>& px, Rect r, int min = 200) const {
        int n = 0;
        for (int y = std::max(0, int(r.y)); y < std::min(kH, int(r.bottom())); ++y)
            for (int x = std::max(0, int(r.x)); x < std::min(kW, int(r.right())); ++x) {
                const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * kW + x) * 4];
                if (p[0] >= min && p[1] >= min && p[2] >= min) ++n;
            }
        return n;
    }
    World world_;
    std::unique_ptr<Offscreen> offscreen_;
    std::unique_ptr<Renderer> renderer_;
};
}  // namespace

TEST_F(RenderGui, GlyphsAppearWhereTheLayoutPutsThem) {
    Stage& stage = stageOf(world_);
    auto* label = stage.create<Label>("money");
    label->style().size = 80;
    label->style().color = {1, 1, 1, 1};
    label->style().bold = true;
    label->setText("1234 Ж ظ");
    label->setPosition(100, 300);
    stage.root().addChild(label);
    auto px = render();
    ASSERT_GT(label->width(), 100);
    const TextLayout& l = label->layout();
    // Every glyph's box (its advance from the pen, ascent to baseline) gets lit pixels; the rest
    // of the screen stays dark.
    float s = stage.contentScale();
    ASSERT_FLOAT_EQ(s, 0.5f);
    int lit = 0;
    for (std::size_t i = 0; i < l.glyphs.size(); ++i) {
        const PlacedGlyph& g = l.glyphs[i];
        if (g.cluster == 4 || g.cluster == 7) continue;  // the spaces
        Rect box{(100 + g.x) * s, (300 + g.y - g.size * 0.8f) * s, g.size * 0.45f * s, g.size * 0.8f * s};
        int n = bright(px, box);
        EXPECT_GT(n, 3) << "glyph " << i << " at " << box.x << "," << box.y;
        lit += n;
    }
    Rect textBox{100 * s - 2, 300 * s - 2, label->width() * s + 4, label->height() * s + 4};
    int all = bright(px, {0, 0, float(kW), float(kH)});
    EXPECT_EQ(all - bright(px, textBox), 0) << "nothing lit outside the text";
    EXPECT_GT(lit, 50);
}

TEST_F(RenderGui, PanelsAndShapesDrawInAFewCalls) {
    Stage& stage = stageOf(world_);
    for (int i = 0; i < 40; ++i) {
        auto* g = stage.create<Graph>();
        g->drawRoundRect(2, {0.2f, 0.2f, 0.2f, 1}, {1, 1, 1, 1}, 12);
        g->setSize(60, 40);
        g->setPosition(20.0f + (i % 8) * 85, 100.0f + (i / 8) * 60);
        stage.root().addChild(g);
        auto* t = stage.create<Label>();
        t->style().color = {0.1f, 0.1f, 0.1f, 1};
        t->setText(i % 3 == 0 ? "Привет" : i % 3 == 1 ? "你好" : "สวัสดี");
        t->setPosition(g->x() + 10, g->y() + 5);
        stage.root().addChild(t);
    }
    auto px = render();
    if (const char* shot = std::getenv("GUI_SHOT")) offscreen_->writePng(shot);
    // Inside the first panel: white; right of the last column: dark.
    float s = stage.contentScale();
    EXPECT_GT(bright(px, {(20 + 3) * s, (100 + 18) * s, 3, 4}), 8);
    EXPECT_EQ(bright(px, {700 * s, 100 * s, 8, 300 * s}), 0);
    auto& sys = *world_.system<GuiSystem>();
    EXPECT_LE(sys.lastDrawList().batches.size(), 2u);
}
