/*
 * Checks the camera's projection math, its pixel size and how a world picks its main camera. The
 * projection tests start from hand-computed pixels, then send points to the screen and back for
 * several poses, so the forward and inverse paths are held against each other. The remaining tests
 * cover state: a screen size shared through static calls, lookup per world by tag and activity,
 * and fields read from scene data. Each test builds its own World, but the shared screen size
 * lives outside it and is set again by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera/camera.h"
#include "platform/core/engine.h"

using namespace eng;

namespace {

// The world owns the object and its camera, so the returned pointer is good only while `world`
// lives. Giving the camera its own pixel size keeps the result independent of the shared screen
// size.
Camera* makeCamera(World& world, Vec3 pos, Vec3 euler, float fov = 60.0f, int w = 720, int h = 1280) {
    GameObject* go = world.createObject("Cam");
    go->transform().setPosition(pos);
    go->transform().setEulerAngles(euler);
    auto* cam = go->addComponent<Camera>();
    cam->fieldOfView = fov;
    cam->setPixelSize(w, h);
    return cam;
}

void expectNear(Vec3 a, Vec3 b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Removes from `d` the part that runs along the ray and measures what is left, which is right only
// for a unit direction. With origin 0, direction +z and p = (3, 0, 10) the dot product is 10,
// leaving (3, 0, 0) and a distance of 3. Points behind the origin count as on the line too.
float distanceToRay(const Ray& r, Vec3 p) {
    Vec3 d = p - r.origin;
    return (d - r.direction * Vec3::dot(d, r.direction)).length();
}

}  // namespace

TEST(Camera, ProjectsKnownPointsToTheExpectedPixels) {
    World world;
    Camera* cam = makeCamera(world, {0, 0, 0}, {0, 0, 0}, 60.0f, 720, 1280);
    // Straight ahead: the centre, z = distance.
    expectNear(cam->worldToScreenPoint({0, 0, 10}), {360, 640, 10}, 1e-3f, "centre");
    // On the upper edge of the vertical field of view: the top row.
    float top = 10.0f * std::tan(30.0f * kDeg2Rad);
    // Half of the 60 degree view is 30, so top is 10 * tan 30 = 5.77 and lands on y = 1280: screen
    // y grows upwards.
    expectNear(cam->worldToScreenPoint({0, top, 10}), {360, 1280, 10}, 1e-2f, "top edge");
    // The horizontal edge follows from the aspect.
    expectNear(cam->worldToScreenPoint({top * 720.0f / 1280.0f, 0, 10}), {720, 640, 10}, 1e-2f, "right edge");
    // Behind the camera: negative depth.
    EXPECT_LT(cam->worldToScreenPoint({0, 0, -5}).z, 0.0f);
    expectNear(cam->worldToViewportPoint({0, top, 10}), {0.5f, 1.0f, 10}, 1e-4f, "viewport");
}

TEST(Camera, ScreenAndWorldRoundTripForPosesAndSizes) {
    struct Case {
        Vec3 pos, euler;
        float fov;
        int w, h;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, 60, 720, 1280},
        {{0, 12, -9}, {55, 0, 0}, 60, 360, 640},      // above the floor, looking down
        {{5, 3, 2}, {20, 135, 10}, 40, 1080, 1920},   // rolled and turned
        {{-3, 8, 4}, {89, -30, 0}, 90, 640, 360},     // nearly straight down, landscape
    };
    const Vec3 points[] = {{0, 0, 0}, {1.5f, 0.5f, 2}, {-4, 0, 6}, {2, 3, -1}};
    for (const auto& c : cases) {
        World world;
        Camera* cam = makeCamera(world, c.pos, c.euler, c.fov, c.w, c.h);
        for (Vec3 p : points) {
            Vec3 s = cam->worldToScreenPoint(p);
            if (s.z <= cam->nearClipPlane) continue;  // not in front of this camera
            // The allowed error grows with depth, since a small pixel error spreads with distance:
            // 0.011 at depth 10.
            expectNear(cam->screenToWorldPoint(s), p, 1e-3f * (1 + s.z), "round trip");
            Ray ray = cam->screenPointToRay(s);
            EXPECT_NEAR(ray.direction.length(), 1.0f, 1e-5f);
            EXPECT_LT(distanceToRay(ray, p), 1e-3f * (1 + s.z)) << "the ray misses the point";
            // The ray starts on the near plane, pointing away from the camera.
            EXPECT_NEAR(cam->worldToScreenPoint(ray.origin).z, cam->nearClipPlane, 1e-4f);
            // The distance check would also accept a reversed ray, so the direction needs its own
            // check.
            EXPECT_GT(Vec3::dot(ray.direction, cam->transform().forward()), 0.0f);
        }
    }
}

TEST(Camera, ScreenSizeIsSharedUntilACameraHasItsOwn) {
    World world;
    auto* cam = world.createObject("C")->addComponent<Camera>();
    Camera::setScreenSize(360, 640);
    EXPECT_EQ(cam->pixelWidth(), 360);
    EXPECT_EQ(cam->pixelHeight(), 640);
    cam->setPixelSize(100, 50);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    // A size of zero drops the camera's own size, and the shared one counts again.
    cam->setPixelSize(0, 0);
    EXPECT_EQ(cam->pixelWidth(), 360);
    Camera::setScreenSize(720, 1280);
}

TEST(Camera, MainIsTheFirstActiveEnabledTaggedCameraOfThatWorld) {
    World world, other;
    EXPECT_EQ(Camera::main(world), nullptr);
    auto* untagged = world.createObject("Plain")->addComponent<Camera>();
    EXPECT_EQ(Camera::main(world), nullptr);
    GameObject* a = world.createObject("A");
    auto* first = a->addComponent<Camera>();
    first->makeMain();
    GameObject* b = world.createObject("B");
    b->setTag("MainCamera");
    auto* second = b->addComponent<Camera>();
    auto* foreign = other.createObject("F")->addComponent<Camera>();
    foreign->makeMain();

    EXPECT_EQ(Camera::main(world), first);
    EXPECT_EQ(Camera::main(other), foreign);
    // Counts the untagged camera too, but not the one in `other`.
    EXPECT_EQ(Camera::allCameras(world).size(), 3u);
    first->setEnabled(false);
    EXPECT_EQ(Camera::main(world), second);
    first->setEnabled(true);
    a->setActive(false);
    EXPECT_EQ(Camera::main(world), second);
    // The older camera's object is still inactive, so no tagged candidate remains.
    world.destroy(b);
    EXPECT_EQ(Camera::main(world), nullptr);  // destroyed this frame: already gone for lookups
    world.frame(0.016f);
    EXPECT_EQ(Camera::main(world), nullptr);
    a->setActive(true);
    EXPECT_EQ(Camera::main(world), first);
    EXPECT_FALSE(untagged->isMain());
}

TEST(Camera, RegisteredFieldsLoadFromSceneData) {
    registerCameraComponents();
    World world;
    ASSERT_TRUE(world.loadSceneData(Json::parse(R"({"objects":[{"name":"Main Camera","tag":"MainCamera",
        "components":[{"type":"Camera","fieldOfView":40,"near":0.5,"far":200,"backgroundColor":"#336699"}]}]})"),
                                    "cam.json"));
    Camera* cam = Camera::main(world);
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 40.0f);
    EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.5f);
    EXPECT_FLOAT_EQ(cam->farClipPlane, 200.0f);
    // 0x99 is 153, and 153 / 255 = 0.6.
    EXPECT_NEAR(cam->backgroundColor.b, 0.6f, 1e-3f);
    EXPECT_EQ(cam->typeName(), "Camera");
}
