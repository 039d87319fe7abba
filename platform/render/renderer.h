#pragma once
// Draws a World's shapes through its main camera with OpenGL ES 3: one directional light (Lambert
// plus a sky/ground ambient), a filtered shadow map, and one instanced draw per mesh and pass, so
// a scene of thousands of shapes costs a handful of draw calls. Shapes outside the view (and out
// of reach of its shadows) are skipped; round shapes small on screen get a coarser mesh.
// The same renderer draws into a window or an offscreen framebuffer: it needs only a current
// GL ES 3 context and a RenderTarget.
//
// Transparent shapes (colour alpha < 1) are drawn after the opaque ones, far to near within each
// mesh, and cast no shadow. Planes (floors) receive shadows but cast none. Then the live particles
// of every ParticleEffect, all in one instanced draw, far to near.
#include <functional>
#include <memory>

#include "platform/math/math.h"
#include "platform/render/render_target.h"

namespace eng {

class World;
class Camera;

struct LightSettings {
    // The way the light travels (from the sun toward the ground).
    Vec3 direction = Quat::euler(50.0f, -30.0f, 0.0f) * Vec3::forward();
    Color color{1.0f, 0.97f, 0.92f, 1.0f};
    float intensity = 0.75f;
    // Ambient from above and from below, blended by the surface's facing.
    Color ambientSky{0.50f, 0.53f, 0.58f, 1.0f};
    Color ambientGround{0.33f, 0.31f, 0.29f, 1.0f};
};

struct ShadowSettings {
    bool enabled = true;
    int mapSize = 1024;        // texels per side (the map covers only the visible part of the view)
    // Shadows reach this far along the view direction, fading out over the last fifth.
    float distance = 45.0f;
    float strength = 0.55f;    // 0: no darkening, 1: shadowed parts get ambient light only
    // Filter width in texels. Up to 0.5: one bilinear lookup (a one-texel soft edge); above: four
    // lookups spread this far apart (softer, four times the lookups per pixel).
    float softness = 1.5f;
};

struct RenderStats {
    int shapes = 0;          // shapes drawn this frame
    int shadowCasters = 0;   // shapes drawn into the shadow map
    int culled = 0;          // shapes outside both the view and the shadow box
    int particles = 0;       // particles drawn (all in one draw call)
    int drawCalls = 0;       // every pass
};

class Renderer {
public:
    // The overlay is drawn over the 3D picture each frame, given the picture's size in pixels.
    // When it runs, the picture's viewport is set, depth test and face culling are off and
    // standard alpha blending is on; it may leave any GL state behind (the renderer sets its own
    // state each frame).
    using Overlay = std::function<void(int width, int height)>;

    // Needs a current OpenGL ES 3 context; none, with an error line, when shaders or buffers fail.
    static std::unique_ptr<Renderer> create();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // One frame: clears the surface (black letterbox, the camera's background in the picture),
    // draws every active, enabled Shape of the world through Camera::main, then the overlay.
    // Sets Camera's screen size to the picture's size first. Without a main camera only the
    // background and the overlay are drawn.
    void render(World& world, const RenderTarget& target);
    // The same through a given camera.
    void render(World& world, Camera* camera, const RenderTarget& target);

    void setOverlay(Overlay overlay) { overlay_ = std::move(overlay); }

    LightSettings& light() { return light_; }
    ShadowSettings& shadows() { return shadows_; }
    const RenderStats& stats() const { return stats_; }

private:
    struct Gpu;
    Renderer();
    bool init();

    std::unique_ptr<Gpu> gpu_;
    Overlay overlay_;
    LightSettings light_;
    ShadowSettings shadows_;
    RenderStats stats_;
    bool warnedNoCamera_ = false;
};

}  // namespace eng
