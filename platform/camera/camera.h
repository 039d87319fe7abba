#pragma once
// A perspective camera on a scene object. Position and facing come from the object's transform
// (left-handed, looking down its +z). Screen points are in pixels of the rendered picture with the
// origin at the bottom-left and y up; a screen point's z is the distance in front of the camera
// along its forward axis.
#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"
#include "platform/math/ray.h"

namespace eng {

class World;

class Camera final : public Component {
public:
    static constexpr const char* kMainTag = "MainCamera";

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.46f, 0.62f, 0.78f, 1.0f};

    ~Camera() override;

    // The first active, enabled camera whose object is tagged "MainCamera"; none when there is none.
    static Camera* main(World& world);
    // Every active, enabled camera of the world, in the order they were enabled.
    static std::vector<Camera*> allCameras(World& world);
    bool isMain() const;
    // Tags this camera's object "MainCamera".
    void makeMain();

    // Size of the picture the camera renders to. The renderer sets the shared screen size each
    // frame; a camera can hold its own size instead (setPixelSize; 0 x 0 returns to the shared one).
    static void setScreenSize(int width, int height);
    static int screenWidth();
    static int screenHeight();
    void setPixelSize(int width, int height);
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Mat4 worldToCameraMatrix() const;  // the view matrix (scale of the transform ignored)
    Mat4 projectionMatrix() const;     // OpenGL clip space, depth -1..1

    // World point -> (pixel x, pixel y, distance along forward). A point behind the camera gets a
    // negative z (and mirrored x, y).
    Vec3 worldToScreenPoint(Vec3 world) const;
    // (pixel x, pixel y, distance along forward) -> world point.
    Vec3 screenToWorldPoint(Vec3 screen) const;
    // World point -> (0..1, 0..1, distance along forward), origin bottom-left.
    Vec3 worldToViewportPoint(Vec3 world) const;
    // worldToViewportPoint / worldToScreenPoint for many points of one frame: the camera's pose,
    // lens and pixel size are read once. Valid while none of them changes.
    class Projection {
    public:
        explicit Projection(const Camera& cam);
        Vec3 viewportPoint(Vec3 world) const;
        Vec3 screenPoint(Vec3 world) const;
        Quat rotation() const { return rotation_; }

    private:
        Vec3 position_;
        Quat rotation_, inverse_;
        float focal_, aspect_;
        int pixelWidth_, pixelHeight_;
    };
    // A ray from the near plane through the pixel, away from the camera.
    Ray screenPointToRay(Vec2 screen) const;
    Ray screenPointToRay(Vec3 screen) const { return screenPointToRay(Vec2{screen.x, screen.y}); }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void unlist();
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
};

// Registers "Camera" (fields fieldOfView, near, far, backgroundColor) with the component registry.
void registerCameraComponents();

}  // namespace eng
