#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/auto_fps.h"
#include "foundation/delay_destroy.h"
#include "foundation/email_tool.h"
#include "foundation/follow_player.h"
#include "foundation/particle_end_pos_fixer.h"
#include "foundation/time_manager.h"
#include "platform/app/application.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"

using eng::Quat;
using eng::Vec3;

namespace {

constexpr float kStep = 1.0f / 60.0f;

void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A camera rig placed at (0, 10, -8) and a target at `targetAt`; the rig's start runs in the first
// frame, as in a scene.
struct RigFixture {
    eng::World world;
    eng::GameObject* targetObj;
    FollowPlayer* rig;

    explicit RigFixture(Vec3 targetAt = {}, Vec3 smooth = {}) {
        targetObj = world.createObject("Player");
        targetObj->transform().setPosition(targetAt);
        eng::GameObject* cam = world.createObject("CameraRig");
        cam->transform().setPosition({0, 10, -8});
        rig = cam->addComponent<FollowPlayer>();
        rig->smoothTime = smooth;
        rig->SetTarget(&targetObj->transform());
    }
    Vec3 camPos() const { return rig->transform().position(); }
    void frame(float dt = kStep) { world.frame(dt); }
};

TEST(FollowPlayerTest, BaseOffsetIsTheRigsStartPoseNotItsDistanceToTheTarget) {
    RigFixture f({5, 0, 0});
    f.frame();
    expectNear(f.rig->originOffsetPosition, {0, 10, -8});
    expectNear(f.camPos(), {5, 10, -8});

    // Unsmoothed, the rig sits exactly at the goal every frame, whichever way the target moves.
    for (Vec3 p : {Vec3{-3, 1, 7}, Vec3{12, 0, -4}}) {
        f.targetObj->transform().setPosition(p);
        f.frame();
        expectNear(f.camPos(), p + Vec3{0, 10, -8});
    }
    // A later change of the base offset moves the camera by it.
    f.rig->originOffsetPosition = {0, 20, -2};
    f.frame();
    expectNear(f.camPos(), Vec3{12, 0, -4} + Vec3{0, 20, -2});
}

TEST(FollowPlayerTest, SmoothedAxesLagWhileUnsmoothedAxesAreExact) {
    RigFixture f({}, {0.2f, 0, 0.2f});
    f.frame();
    f.targetObj->transform().setPosition({10, 3, 10});
    f.frame();
    const Vec3 p = f.camPos();
    EXPECT_GT(p.x, 0.0f);
    EXPECT_LT(p.x, 10.0f);
    EXPECT_GT(p.z, -8.0f);
    EXPECT_LT(p.z, 2.0f);
    EXPECT_FLOAT_EQ(p.y, 13.0f);
    // Given time, the smoothed axes arrive.
    for (int i = 0; i < 300; ++i) f.frame();
    expectNear(f.camPos(), {10, 13, 2}, 1e-2f);
}

TEST(FollowPlayerTest, FrameOfNoTimeLeavesSmoothedAxesAndVelocityAlone) {
    RigFixture f({}, {0.3f, 0.3f, 0.3f});
    f.frame();
    f.targetObj->transform().setPosition({4, 0, 4});
    f.frame();  // starts moving, velocity builds up
    const Vec3 before = f.camPos();
    const float vx = f.rig->_smoothXVelocity;
    ASSERT_NE(vx, 0.0f);

    f.world.time().timeScale = 0;  // paused: every frame has a scaled step of 0
    for (int i = 0; i < 5; ++i) f.frame();
    const Vec3 after = f.camPos();
    EXPECT_TRUE(std::isfinite(after.x) && std::isfinite(after.y) && std::isfinite(after.z));
    expectNear(after, before, 0);
    EXPECT_EQ(f.rig->_smoothXVelocity, vx);
}

TEST(FollowPlayerTest, RotatesWithTargetAndEasesTheExtraRotation) {
    RigFixture f;
    f.rig->rotateWithTarget = true;
    f.frame();
    f.targetObj->transform().setRotation(Quat::euler(0, 90, 0));
    f.frame();
    // The offset (0, 10, -8) turned by 90 degrees about y.
    expectNear(f.camPos(), {-8, 10, 0});
    EXPECT_LT(Quat::angle(f.rig->transform().rotation(), Quat::euler(0, 90, 0)), 0.01f);

    // The extra rotation is covered a tenth of what remains per frame.
    f.rig->SetCustomAdditionalRotation(Quat::euler(0, 30, 0));
    f.frame();
    EXPECT_NEAR(Quat::angle(f.rig->_curCustomRotation, Quat::identity()), 3.0f, 0.05f);
    f.frame();
    EXPECT_NEAR(Quat::angle(f.rig->_curCustomRotation, Quat::identity()), 5.7f, 0.05f);
    EXPECT_NEAR(Quat::angle(f.rig->transform().rotation(), Quat::euler(0, 90, 0)), 5.7f, 0.05f);

    // Back to identity: it eases back and ends exactly on the target's rotation.
    f.rig->SetCustomAdditionalRotation(Quat::identity());
    for (int i = 0; i < 400; ++i) f.frame();
    EXPECT_GT(std::fabs(Quat::dot(f.rig->_curCustomRotation, Quat::identity())), 0.999999f);
    EXPECT_LT(Quat::angle(f.rig->transform().rotation(), Quat::euler(0, 90, 0)), 0.01f);
}

TEST(FollowPlayerTest, DestroyedTargetStopsTheRig) {
    RigFixture f({1, 0, 1});
    f.frame();
    const Vec3 p = f.camPos();
    f.world.destroy(f.targetObj);
    f.frame();
    f.frame();
    expectNear(f.camPos(), p, 0);
    EXPECT_EQ(f.rig->GetTarget(), nullptr);
}

TEST(DelayDestroyTest, RemovesItsObjectAfterTheDelayOfScaledTime) {
    eng::World world;
    eng::GameObject* go = world.createObject("Puff");
    go->addComponent<DelayDestroy>()->delayTime = 0.5f;
    eng::Handle<eng::GameObject> h(go);

    world.time().timeScale = 0.5f;  // 0.5 s of game time takes 1 s
    for (int i = 0; i < 50; ++i) world.frame(kStep);  // 0.83 s real, 0.42 s game
    EXPECT_TRUE(h.alive());
    for (int i = 0; i < 20; ++i) world.frame(kStep);
    EXPECT_FALSE(h.alive());
}

TEST(ParticleEndPosFixerTest, BlendTakesOutTheLastStepBeforePuttingInTheNext) {
    const eng::Curve ani = eng::Curve::linear(0, 0, 1, 1);
    const Vec3 end{10, 0, 0};
    const float step = 0.02f;
    // Life 1 s, 0.5 s left: the last step's blend was ani(0.48), this one is ani(0.5).
    ParticleEndPosFixer::Particle p;
    p.startLifetime = 1;
    p.remainingLifetime = 0.5f;
    const Vec3 free{0, 2, 0};
    p.position = free + (end - free) * 0.48f;
    p.angularVelocity = {1, 1, 1};
    ParticleEndPosFixer::Particle fresh = p;
    fresh.remainingLifetime = 1.0f;  // not started: untouched
    ParticleEndPosFixer::Particle onEnd = p;
    onEnd.position = end;

    ParticleEndPosFixer::Particle ps[] = {p, fresh};
    ParticleEndPosFixer::Blend(ps, end, 0, ani, step);
    expectNear(ps[0].position, free + (end - free) * 0.5f);
    expectNear(ps[0].angularVelocity, {});
    expectNear(ps[1].position, fresh.position, 0);

    // A curve that reached 1 on the last step leaves no free path to recover: the particle stays
    // on the end point instead of flying off to infinity.
    const eng::Curve early = eng::Curve::linear(0, 0, 0.5f, 1);
    onEnd.remainingLifetime = 0.3f;
    ParticleEndPosFixer::Particle last[] = {onEnd};
    ParticleEndPosFixer::Blend(last, end, 0, early, step);
    expectNear(last[0].position, end, 0);
}

TEST(AutoFPSTest, DropsAfterFiftySlowFramesAndReturnsAfterAMinute) {
    eng::Application::resetToDefaults();
    TimeManager::Reset();
    eng::World world;
    eng::GameObject* go = world.createObject("Fps");
    AutoFPS* fps = go->addComponent<AutoFPS>();
    EXPECT_EQ(AutoFPS::inst(), fps);

    for (int i = 0; i < AutoFPS::CHECK_CNT - 1; ++i) world.frame(1.0f / 30);
    EXPECT_FALSE(fps->_beCmpt);
    world.frame(1.0f / 30);
    EXPECT_TRUE(fps->_beCmpt);
    EXPECT_EQ(eng::Application::targetFrameRate(), AutoFPS::CMPT_FPS);
    EXPECT_EQ(fps->_autoCmptCnt, 1);

    TimeManager::Update(59.0f);
    EXPECT_TRUE(fps->_beCmpt);
    TimeManager::Update(1.5f);
    EXPECT_FALSE(fps->_beCmpt);
    EXPECT_EQ(eng::Application::targetFrameRate(), fps->MaxFPS);
    TimeManager::Reset();
}

TEST(AutoFPSTest, PendingReturnNeverReachesADestroyedGovernor) {
    eng::Application::resetToDefaults();
    TimeManager::Reset();
    {
        eng::World world;
        eng::GameObject* go = world.createObject("Fps");
        go->addComponent<AutoFPS>();
        for (int i = 0; i < AutoFPS::CHECK_CNT; ++i) world.frame(1.0f / 30);
        ASSERT_EQ(eng::Application::targetFrameRate(), AutoFPS::CMPT_FPS);
        world.destroy(go);
        world.frame(kStep);
        EXPECT_EQ(AutoFPS::inst(), nullptr);
    }
    EXPECT_EQ(TimeManager::Count(), 1u);  // the return has no owner and outlives the governor
    TimeManager::Update(61.0f);           // would crash or touch freed memory if it called in
    EXPECT_EQ(eng::Application::targetFrameRate(), 60);
    TimeManager::Reset();
}

class EmailToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Application::resetToDefaults();
        EmailTool::ResetSettings();
    }
    void TearDown() override {
        eng::Application::resetToDefaults();
        EmailTool::ResetSettings();
        eng::Camera::setScreenSize(0, 0);
    }
};

TEST_F(EmailToolTest, EscapesUtf8BytesAndWritesSpacesAsPercent20) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Stack Mart V1.0", "Stack%20Mart%20V1.0"},
        {"a+b&c=d?e", "a%2Bb%26c%3Dd%3Fe"},
        {"x\ny", "x%0Ay"},
        {"煎", "%E7%85%8E"},
        {"keep-_.~AZaz09", "keep-_.~AZaz09"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(EmailTool::EscapeURL(c.in), c.out) << c.in;
}

TEST_F(EmailToolTest, SupportMailOpensAMailtoLinkToTheConfiguredAddress) {
    eng::Application::setProductName("Stack Mart");
    eng::Application::setVersion("1.2.3");
    eng::Application::setDeviceModel("Pixel 7");
    eng::Application::setOperatingSystem("Android 14");
    eng::Application::setSystemLanguage("English");
    eng::Camera::setScreenSize(1080, 2340);
    EmailTool::SetDeviceId("abc");
    EmailTool::SetBodyPrompt([] { return std::string("Keep this"); });
    // No address is built in: without one set, no mail opens.
    EXPECT_EQ(EmailTool::SupportAddress(), "");
    eng::Application::openURL("https://before.test");
    EmailTool::SendSupportEmail();
    EXPECT_EQ(eng::Application::lastOpenedUrl(), "https://before.test");
    EmailTool::SetSupportAddress("help@stackmart.test");

    EXPECT_EQ(EmailTool::EmailSubject(), "Stack Mart V1.2.3 Pixel 7");
    EXPECT_EQ(EmailTool::EmailBody(),
              "Keep this\nApp version=1.2.3\nDevice type=Desktop\nDevice model=Pixel 7\nDevice os=Android 14"
              "\nDevice id=abc\nScreen=1080*2340\nLauguage=English\n");

    EmailTool::SendSupportEmail();
    const std::string& url = eng::Application::lastOpenedUrl();
    EXPECT_EQ(url.rfind("mailto:help@stackmart.test?subject=Stack%20Mart%20V1.2.3%20Pixel%207&body=Keep%20this%0AApp",
                        0),
              0u)
        << url;
    EXPECT_EQ(url.find(' '), std::string::npos);
    EXPECT_EQ(url.find('+'), std::string::npos);
}

}  // namespace

TEST(ParticleEndPosFixerTest, PullsAnEffectsLiveParticlesOntoTheEndPointOverTheirLives) {
    eng::World world;
    eng::GameObject* go = world.createObject("Coins");
    go->setActive(false);
    auto* fx = go->addComponent<eng::ParticleEffect>();
    fx->count = 8;
    fx->startSpeed = 0;  // left alone they would stay at the origin
    fx->startLifetime = 1;
    fx->duration = 2;
    fx->variation = 0;
    auto* fixer = go->addComponent<ParticleEndPosFixer>();
    fixer->posEnd = {4, 0, 0};
    fixer->ani = eng::Curve::linear(0, 0, 1, 1);
    go->setActive(true);
    // One fixed step a frame.
    for (int i = 0; i < 25; ++i) world.frame(0.02f);
    ASSERT_EQ(fx->liveCount(), 8);
    for (const eng::Particle& p : fx->particles()) {
        float progress = 1.0f - p.remainingLifetime / p.startLifetime;
        // A step or two behind: the blend works per fixed step on the life left before it.
        EXPECT_NEAR(p.position.x, 4.0f * progress, 0.2f);
    }
    for (int i = 0; i < 24; ++i) world.frame(0.02f);
    ASSERT_EQ(fx->liveCount(), 8);
    EXPECT_NEAR(fx->particles()[0].position.x, 4.0f, 0.2f) << "near the end of their lives, on the end point";
}
