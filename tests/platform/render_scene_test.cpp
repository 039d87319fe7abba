#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>

#include "platform/camera/camera.h"
#include "platform/particles/particle_effect.h"
#include "platform/core/engine.h"
#include "platform/render/image.h"
#include "platform/render/offscreen.h"
#include "platform/render/renderer.h"

using namespace eng;

namespace {

struct Rgb {
    float r, g, b;
    float brightness() const { return r + g + b; }
};

// Draws a small scene offscreen: a green floor, a blue "player", a red "stand" and a tall grey
// pillar whose shadow falls on open floor, seen from above at 55 degrees.
class RenderScene : public ::testing::Test {
protected:
    static constexpr int kW = 360, kH = 640;

    void SetUp() override {
        offscreen_ = Offscreen::create(kW, kH);
        if (!offscreen_) GTEST_SKIP() << "no surfaceless EGL context: " << Offscreen::lastError();
        renderer_ = Renderer::create();
        ASSERT_NE(renderer_, nullptr);

        GameObject* camObj = world_.createObject("Main Camera");
        camObj->transform().setPosition({0, 12, -9});
        camObj->transform().setEulerAngles({55, 0, 0});
        cam_ = camObj->addComponent<Camera>();
        cam_->makeMain();

        shape("Floor", ShapeKind::Plane, {0, 0, 0}, {40, 0, 40}, {0.30f, 0.70f, 0.30f, 1});
        shape("Player", ShapeKind::Box, {-1.5f, 0.5f, 0}, {1, 1, 1}, {0.20f, 0.30f, 0.90f, 1});
        shape("Stand", ShapeKind::Box, {2, 0.5f, -1.5f}, {2, 1, 1}, {0.90f, 0.20f, 0.15f, 1});
        shape("Pillar", ShapeKind::Box, {3, 1.5f, 2}, {0.5f, 3, 0.5f}, {0.6f, 0.6f, 0.6f, 1});
    }

    GameObject* shape(const char* name, ShapeKind kind, Vec3 pos, Vec3 size, Color color) {
        GameObject* go = world_.createObject(name);
        go->transform().setPosition(pos);
        auto* s = go->addComponent<Shape>();
        s->kind = kind;
        s->size = size;
        s->color = color;
        return go;
    }

    void render() {
        renderer_->render(world_, offscreen_->target());
        pixels_ = offscreen_->readPixels();
    }

    // Mean colour of the 3x3 pixels around the screen point of a world point.
    Rgb at(Vec3 world) {
        Vec3 s = cam_->worldToScreenPoint(world);
        EXPECT_GT(s.z, 0);
        EXPECT_TRUE(s.x >= 1 && s.x < kW - 1 && s.y >= 1 && s.y < kH - 1) << "off screen";
        int cx = int(s.x), cy = kH - 1 - int(s.y);  // pixel rows run from the top
        Rgb sum{0, 0, 0};
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const std::uint8_t* p = &pixels_[(std::size_t(cy + dy) * kW + (cx + dx)) * 4];
                sum.r += p[0] / 255.0f / 9;
                sum.g += p[1] / 255.0f / 9;
                sum.b += p[2] / 255.0f / 9;
            }
        return sum;
    }

    World world_;
    std::unique_ptr<Offscreen> offscreen_;
    std::unique_ptr<Renderer> renderer_;
    Camera* cam_ = nullptr;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace

TEST_F(RenderScene, ObjectsShowTheirOwnColoursAtTheirProjectedPoints) {
    render();
    ASSERT_EQ(pixels_.size(), std::size_t(kW) * kH * 4);
    EXPECT_EQ(Camera::screenWidth(), kW);  // the renderer hands the picture size to cameras

    Rgb floor = at({-3, 0, -4});
    Rgb player = at({-1.5f, 1.0f, 0});  // top faces: seen from above, lit
    Rgb stand = at({2, 1.0f, -1.5f});
    EXPECT_GT(floor.g, floor.r * 1.5f) << "floor";
    EXPECT_GT(floor.g, floor.b * 1.5f) << "floor";
    EXPECT_GT(player.b, player.r * 1.5f) << "player";
    EXPECT_GT(player.b, player.g * 1.5f) << "player";
    EXPECT_GT(stand.r, stand.g * 2.0f) << "stand";
    EXPECT_GT(stand.r, stand.b * 2.0f) << "stand";
    // Lit, not black and not blown out.
    for (Rgb c : {floor, player, stand}) {
        EXPECT_GT(c.brightness(), 0.4f);
        EXPECT_LT(c.brightness(), 2.6f);
    }

    // Not blank: nothing shows the background (the floor fills the view) and many shades appear.
    auto bg = cam_->backgroundColor;
    int background = 0;
    std::set<std::uint32_t> shades;
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        background += std::abs(pixels_[i] - bg.r * 255) < 2 && std::abs(pixels_[i + 1] - bg.g * 255) < 2 &&
                      std::abs(pixels_[i + 2] - bg.b * 255) < 2;
        shades.insert(pixels_[i] << 16 | pixels_[i + 1] << 8 | pixels_[i + 2]);
    }
    EXPECT_EQ(background, 0);
    EXPECT_GT(shades.size(), 30u);

    if (const char* dir = std::getenv("MART_RENDER_OUT")) {
        EXPECT_TRUE(writePng((std::filesystem::path(dir) / "render_scene.png").string(), pixels_, kW, kH));
    }
}

TEST_F(RenderScene, ThePillarCastsASoftShadowOnTheFloor) {
    // Where the light through the pillar's middle meets the floor.
    Vec3 dir = renderer_->light().direction.normalized();
    Vec3 mid{3, 1.5f, 2};
    Vec3 shadowPoint = mid + dir * (mid.y / -dir.y);
    Vec3 openPoint{-3, 0, -4};

    render();
    Rgb shadowed = at(shadowPoint);
    Rgb open = at(openPoint);
    EXPECT_LT(shadowed.brightness(), open.brightness() * 0.8f);
    EXPECT_GT(shadowed.g, shadowed.r * 1.5f) << "still the floor's colour, only darker";
    EXPECT_GT(renderer_->stats().shadowCasters, 0);

    renderer_->shadows().enabled = false;
    render();
    EXPECT_NEAR(at(shadowPoint).brightness(), open.brightness(), 0.06f);
}

TEST_F(RenderScene, CapsuleEndsStayRoundWhateverTheHeight) {
    // A capsule 4 high and 1 wide seen from the side: its ends are half-spheres of radius 0.5
    // centred 0.5 below the top and above the bottom. Points are on the plane of its axis.
    cam_->transform().setPosition({0, 2, -10});
    cam_->transform().setEulerAngles({0, 0, 0});
    cam_->backgroundColor = {0, 0, 0, 1};
    world_.find("Floor")->setActive(false);
    shape("Capsule", ShapeKind::Capsule, {0, 2, 0}, {1, 4, 1}, {1, 1, 1, 1});
    render();
    const struct {
        Vec3 p;
        bool inside;
        const char* what;
    } probes[] = {
        {{0.46f, 3.0f, 0}, true, "straight part near the rim (a stretched sphere is narrower here)"},
        {{0.45f, 3.6f, 0}, true, "low in the end cap (a stretched end cap is narrower here)"},
        {{0, 3.95f, 0}, true, "just under the top"},
        {{0.42f, 3.85f, 0}, false, "beside the rounded top"},
        {{0, 4.08f, 0}, false, "above the top"},
        {{0.56f, 2.0f, 0}, false, "beside the middle"},
    };
    for (auto& pr : probes) {
        float b = at(pr.p).brightness();
        if (pr.inside) EXPECT_GT(b, 0.3f) << pr.what;
        else EXPECT_LT(b, 0.05f) << pr.what;
    }
}

TEST_F(RenderScene, ShapesOfAKindShareOneDrawCallPerPass) {
    // 600 small shapes in a block the camera sees.
    for (int i = 0; i < 300; ++i) {
        Vec3 p{-2.5f + float(i % 20) * 0.25f, 0, -1.0f + float(i / 20) * 0.25f};
        shape("Box", ShapeKind::Box, p + Vec3{0, 0.1f, 0}, {0.2f, 0.2f, 0.2f}, {0.8f, 0.7f, 0.2f, 1});
        shape("Ball", ShapeKind::Sphere, p + Vec3{0, 0.3f, 0}, {0.2f, 0.2f, 0.2f}, {0.2f, 0.7f, 0.8f, 1});
    }
    GameObject* hidden = shape("Disabled", ShapeKind::Cylinder, {0, 1, 0}, {1, 1, 1}, {1, 1, 1, 1});
    hidden->getComponent<Shape>()->setEnabled(false);
    render();
    const RenderStats& st = renderer_->stats();
    EXPECT_EQ(st.shapes, 604);  // the disabled shape is not drawn
    EXPECT_EQ(st.culled, 0);
    // The shadow map: boxes, spheres; the picture: boxes, spheres, the floor.
    EXPECT_EQ(st.drawCalls, 5);
}

TEST_F(RenderScene, OffscreenShapesAreSkippedUnlessTheirShadowFallsIntoView) {
    // Just past the left edge of the view, high up: its shadow falls toward -x, so it stays out.
    Vec3 dir = renderer_->light().direction.normalized();
    GameObject* behindEdge = shape("Tower", ShapeKind::Box, {-9, 3, 0}, {1, 6, 1}, {1, 1, 1, 1});
    // Far beyond everything.
    shape("Far", ShapeKind::Box, {0, 0.5f, 300}, {1, 1, 1}, {1, 1, 1, 1});
    // Off screen to the right and up toward the light: its shadow lands in view.
    Vec3 target{2, 0, 0};
    Vec3 overhead = target - dir * 14.0f;
    shape("Overhead", ShapeKind::Box, overhead, {1.5f, 1.5f, 1.5f}, {1, 1, 1, 1});
    for (Vec3 p : {behindEdge->transform().position(), overhead}) {
        Vec3 sp = cam_->worldToScreenPoint(p);
        ASSERT_TRUE(sp.x < -100 || sp.x > kW + 100) << "must be off screen";
    }
    render();
    const RenderStats& st = renderer_->stats();
    EXPECT_EQ(st.shapes, 4);  // floor, player, stand, pillar
    EXPECT_EQ(st.culled, 2);  // the tower and the far box
    EXPECT_EQ(st.shadowCasters, 4);  // player, stand, pillar and the overhead box
    Rgb under = at(target);
    Rgb open = at({-3, 0, -4});
    EXPECT_LT(under.brightness(), open.brightness() * 0.8f) << "the overhead box's shadow";
}

TEST_F(RenderScene, OverlayDrawsOverTheSceneWithThePictureSize) {
    int seenW = 0, seenH = 0;
    renderer_->setOverlay([&](int w, int h) {
        seenW = w;
        seenH = h;
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 20, 20);
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    });
    render();
    EXPECT_EQ(seenW, kW);
    EXPECT_EQ(seenH, kH);
    const std::uint8_t* bottomLeft = &pixels_[(std::size_t(kH - 5) * kW + 5) * 4];
    EXPECT_EQ(bottomLeft[0], 255);
    EXPECT_EQ(bottomLeft[1], 0);
    EXPECT_EQ(bottomLeft[2], 255);
}

TEST_F(RenderScene, WithoutAMainCameraOnlyTheBackgroundIsDrawn) {
    cam_->gameObject().setTag("Untagged");
    LogCapture cap;
    render();
    EXPECT_TRUE(cap.contains("no main camera", LogLevel::Info));
    EXPECT_EQ(renderer_->stats().shapes, 0);
    for (std::size_t i = 0; i < pixels_.size(); i += 4 * 997) EXPECT_EQ(pixels_[i] + pixels_[i + 1] + pixels_[i + 2], 0);
}

TEST(RenderImage, WritePngRejectsShortBuffersAndBadPaths) {
    std::vector<std::uint8_t> px(4 * 4 * 4, 200);
    LogCapture cap;
    EXPECT_FALSE(writePng("/tmp/never.png", px, 5, 4));
    EXPECT_TRUE(cap.contains("is not a 5x4 RGBA image", LogLevel::Error));
    EXPECT_FALSE(writePng("/nonexistent-dir/x.png", px, 4, 4));
    auto path = std::filesystem::temp_directory_path() / "mart_render_png_test.png";
    ASSERT_TRUE(writePng(path.string(), px, 4, 4));
    // A PNG starts with its 8-byte signature.
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char sig[8] = {};
    EXPECT_EQ(std::fread(sig, 1, 8, f), 8u);
    std::fclose(f);
    EXPECT_EQ(sig[1], 'P');
    EXPECT_EQ(sig[2], 'N');
    EXPECT_EQ(sig[3], 'G');
    std::filesystem::remove(path);
}

TEST_F(RenderScene, LiveParticlesAreDrawnInOneBatchOverTheScene) {
    render();
    const int callsWithout = renderer_->stats().drawCalls;
    Vec3 spot{-3, 0.5f, -4};  // over open floor
    Rgb before = at(spot);

    GameObject* go = world_.createObject("Sparks");
    go->setActive(false);
    auto* fx = go->addComponent<ParticleEffect>();
    fx->count = 50;
    fx->startSpeed = 0;
    fx->startSize = 0.8f;
    fx->variation = 0;
    fx->color = {1, 1, 1, 1};
    go->transform().setPosition(spot);
    go->setActive(true);
    render();
    EXPECT_EQ(renderer_->stats().particles, 50);
    EXPECT_EQ(renderer_->stats().drawCalls, callsWithout + 1) << "every particle in one draw";
    Rgb lit = at(spot);
    EXPECT_GT(lit.brightness(), before.brightness() + 0.5f) << "white sparks over the green floor";
    if (const char* dir = std::getenv("MART_RENDER_OUT")) {
        EXPECT_TRUE(writePng((std::filesystem::path(dir) / "render_particles.png").string(), pixels_, kW, kH));
    }

    // Gone with their effect.
    go->setActive(false);
    render();
    EXPECT_EQ(renderer_->stats().particles, 0);
    EXPECT_EQ(renderer_->stats().drawCalls, callsWithout);
}
