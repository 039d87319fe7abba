/*
 * Keeps a process-wide list of enabled cameras and converts points between world, viewport and
 * pixel space. Cameras enter the list in onEnable and leave it in onDisable, onDestroy or the
 * destructor; main and allCameras filter it by world. World-to-screen conversions go through
 * Projection, a snapshot of pose, lens and pixel size, while screenToWorldPoint works back from
 * the live camera. The list and the shared screen size are plain globals without a lock.
 */
#include "platform/camera/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"

namespace eng {

namespace {
// Enabled cameras, so that Camera::main does not walk the whole scene (game code asks for it often).
std::vector<Camera*>& liveCameras() {
    static std::vector<Camera*> cams;
    return cams;
}
int gScreenWidth = 720;
int gScreenHeight = 1280;
}  // namespace

// Covers the raw pointer in the list when onDestroy did not run, as it does only after onCreate;
// unlist does nothing if the camera has already left.
Camera::~Camera() { unlist(); }

void Camera::unlist() {
    auto& cams = liveCameras();
    cams.erase(std::remove(cams.begin(), cams.end(), this), cams.end());
}

void Camera::onEnable() {
    auto& cams = liveCameras();
    // The check keeps a camera listed once. Re-enabling appends it at the end, which can change
    // which tagged camera main finds first.
    if (std::find(cams.begin(), cams.end(), this) == cams.end()) cams.push_back(this);
}
void Camera::onDisable() { unlist(); }
void Camera::onDestroy() { unlist(); }

Camera* Camera::main(World& world) {
    // The list spans every world, and a camera marked for destruction can still be in it until the
    // end of the frame, hence the tests.
    for (Camera* c : liveCameras())
        if (&c->world() == &world && !c->isBeingDestroyed() && !c->gameObject().isBeingDestroyed() &&
            c->isActiveAndEnabled() && c->isMain())
            return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras(World& world) {
    std::vector<Camera*> out;
    for (Camera* c : liveCameras())
        if (&c->world() == &world && !c->isBeingDestroyed() && !c->gameObject().isBeingDestroyed() &&
            c->isActiveAndEnabled())
            out.push_back(c);
    return out;
}

bool Camera::isMain() const { return gameObject().compareTag(kMainTag); }
void Camera::makeMain() { gameObject().setTag(kMainTag); }

void Camera::setScreenSize(int width, int height) {
    // At least 1, so that aspect never divides by zero.
    gScreenWidth = std::max(1, width);
    gScreenHeight = std::max(1, height);
}
int Camera::screenWidth() { return gScreenWidth; }
int Camera::screenHeight() { return gScreenHeight; }

void Camera::setPixelSize(int width, int height) {
    pixelWidth_ = std::max(0, width);
    pixelHeight_ = std::max(0, height);
}
// The camera's own size counts only when both sides are positive: setPixelSize(800, 0) still
// yields the shared width and height, never a mix.
int Camera::pixelWidth() const { return pixelWidth_ > 0 && pixelHeight_ > 0 ? pixelWidth_ : gScreenWidth; }
int Camera::pixelHeight() const { return pixelWidth_ > 0 && pixelHeight_ > 0 ? pixelHeight_ : gScreenHeight; }
float Camera::aspect() const { return float(pixelWidth()) / float(pixelHeight()); }

Mat4 Camera::worldToCameraMatrix() const {
    return Mat4::trs(transform().position(), transform().rotation(), Vec3::one()).inverse();
}

Mat4 Camera::projectionMatrix() const {
    float n = std::max(nearClipPlane, 1e-4f);
    // Keeps far beyond near: near 0.3 with far 0.1 gives 0.301.
    float f = std::max(farClipPlane, n + 1e-3f);
    return Mat4::perspective(std::clamp(fieldOfView, 1e-3f, 179.0f), aspect(), n, f);
}

namespace {
// Cotangent of half the vertical field of view: view-space y / z at the top edge is 1 / this.
float focal(float fovDeg) { return 1.0f / std::tan(std::clamp(fovDeg, 1e-3f, 179.0f) * kDeg2Rad * 0.5f); }
}  // namespace

// rotation_ is declared before inverse_, so it is already set when inverse_ is computed from it.
Camera::Projection::Projection(const Camera& cam)
    : position_(cam.transform().position()),
      rotation_(cam.transform().rotation()),
      inverse_(rotation_.inverse()),
      focal_(focal(cam.fieldOfView)),
      aspect_(cam.aspect()),
      pixelWidth_(cam.pixelWidth()),
      pixelHeight_(cam.pixelHeight()) {}

Vec3 Camera::Projection::viewportPoint(Vec3 world) const {
    Vec3 local = inverse_ * (world - position_);
    float z = local.z;
    // A point on the camera's plane would divide by zero; nudge it so the result stays finite.
    float dz = std::fabs(z) < 1e-6f ? (z < 0 ? -1e-6f : 1e-6f) : z;
    // With a 90 degree view focal_ is 1; at aspect 1 a local point (1, 0, 2) gives ndcX 0.5 and so
    // viewport x 0.75.
    float ndcX = focal_ / aspect_ * local.x / dz;
    float ndcY = focal_ * local.y / dz;
    return {ndcX * 0.5f + 0.5f, ndcY * 0.5f + 0.5f, z};
}

Vec3 Camera::Projection::screenPoint(Vec3 world) const {
    Vec3 v = viewportPoint(world);
    return {v.x * float(pixelWidth_), v.y * float(pixelHeight_), v.z};
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const { return Projection(*this).viewportPoint(world); }

Vec3 Camera::worldToScreenPoint(Vec3 world) const { return Projection(*this).screenPoint(world); }

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    float t = focal(fieldOfView);
    // Undoes screenPoint: pixel 540 of 720 becomes 0.5, which is then scaled by the depth. Depth 0
    // yields the camera's own position for every pixel.
    float ndcX = 2.0f * screen.x / float(pixelWidth()) - 1.0f;
    float ndcY = 2.0f * screen.y / float(pixelHeight()) - 1.0f;
    Vec3 local{ndcX * aspect() / t * screen.z, ndcY / t * screen.z, screen.z};
    return transform().position() + transform().rotation() * local;
}

Ray Camera::screenPointToRay(Vec2 screen) const {
    // The lower bound on the near distance keeps this point off the camera's position, where the
    // ray would have no direction.
    Vec3 onNear = screenToWorldPoint({screen.x, screen.y, std::max(nearClipPlane, 1e-4f)});
    return Ray(onNear, onNear - transform().position());
}

void registerCameraComponents() {
    ComponentRegistry::instance()
        .add<Camera>("Camera")
        .field("fieldOfView", &Camera::fieldOfView)
        .field("near", &Camera::nearClipPlane)
        .field("far", &Camera::farClipPlane)
        .field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace eng
