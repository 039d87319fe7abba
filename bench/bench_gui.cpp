// UI toolkit costs: shaping and laying out 1,000 glyphs of mixed scripts (budget 0.2 ms), and one
// UI frame of a screen of about 100 objects: update (timers, transitions, relations, per-widget
// updates), a changing counter, and building the draw list that the GPU submits (budget well
// under 1 ms, as the shop frame also holds the world-space widgets).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/gui/gui.h"
#include "platform/log/log.h"

using namespace eng;
using namespace eng::gui;

namespace {

std::string mixedText(int glyphs) {
    const char* parts[] = {"Upgrade the shop ", "Привет магазин ", "متجر جديد ", "超市升级 ", "ร้านค้า ", "Καλημέρα ", "スーパー "};
    std::string s;
    int approx = 0;
    for (int i = 0; approx < glyphs; ++i) {
        std::string p = parts[i % 7];
        s += p;
        // Rough glyph count: characters, not bytes.
        for (unsigned char c : p) approx += (c & 0xC0) != 0x80;
    }
    return s;
}

// Arg 0: every run shaped by HarfBuzz anew; arg 1: runs seen before come from the shaping cache.
void BM_GuiLayout1000MixedGlyphs(benchmark::State& state) {
    Log::setPrintEnabled(false);
    Fonts::setShapingCache(state.range(0) != 0);
    std::string text = mixedText(1000);
    TextStyle style;
    style.size = 28;
    TextLayout warm = layoutText(text, style, 600);
    for (auto _ : state) {
        TextLayout l = layoutText(text, style, 600);
        benchmark::DoNotOptimize(l.glyphs.data());
    }
    state.counters["glyphs"] = static_cast<double>(warm.glyphs.size());
    state.counters["lines"] = static_cast<double>(warm.lines.size());
    Fonts::setShapingCache(true);
}
BENCHMARK(BM_GuiLayout1000MixedGlyphs)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

struct Screen {
    Stage stage;
    std::vector<Label*> counters;
    Screen() {
        Log::setPrintEnabled(false);
        stage.setScreenSize(1080, 1920);
        auto* win = stage.create<Window>("hud");
        win->setContentPane(stage.create<Panel>("frame"));
        win->makeFullScreen(stage.root());
        win->show();
        auto* frame = static_cast<Panel*>(win->contentPane());
        frame->setSize(720, 1280);
        frame->relations().add(win, RelationType::Size);
        for (int i = 0; i < 25; ++i) {
            auto* card = stage.create<Button>("card" + std::to_string(i));
            card->setSize(160, 90);
            card->setPosition(20.0f + (i % 4) * 175, 120.0f + (i / 4) * 110);
            frame->addChild(card);
            card->relations().add(frame, RelationType::CenterCenter);
            auto* bg = stage.create<Graph>("bg");
            bg->drawRoundRect(3, {0.1f, 0.3f, 0.6f, 1}, {0.25f, 0.6f, 1, 1}, 18);
            bg->setSize(160, 90);
            ShapeStyle st = bg->style();
            st.shadowBlur = 8;
            st.shadowColor = {0, 0, 0, 0.3f};
            bg->setStyle(st);
            card->addChild(bg);
            auto* icon = stage.create<Graph>("icon");
            icon->drawEllipse(2, {0.6f, 0.4f, 0, 1}, {1, 0.8f, 0.1f, 1});
            icon->setSize(40, 40);
            icon->setPosition(10, 25);
            card->addChild(icon);
            auto* t = stage.create<Label>("title");
            t->style().size = 26;
            t->style().bold = true;
            t->style().strokeSize = 2;
            t->setText(i % 2 ? "Upgrade" : "Améliorer");
            t->setPosition(55, 30);
            card->addChild(t);
            counters.push_back(t);
        }
    }
};

void BM_GuiFrame100Objects(benchmark::State& state) {
    Screen s;
    DrawList list;
    s.stage.update(1 / 60.0f, 1 / 60.0f);
    s.stage.buildDrawList(list);
    long money = 1000;
    for (auto _ : state) {
        // A counter changes every frame, as the money does while it is collected.
        s.counters[0]->setText(std::to_string(money++));
        s.stage.update(1 / 60.0f, 1 / 60.0f);
        s.stage.buildDrawList(list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["widgets"] = static_cast<double>(s.stage.widgetCount());
    state.counters["vertices"] = static_cast<double>(list.vertices.size());
    state.counters["batches"] = static_cast<double>(list.batches.size());
}
BENCHMARK(BM_GuiFrame100Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
