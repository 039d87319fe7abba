/*
 * Draws a world's shapes and particles as one camera sees them, lit by one directional light with
 * one shadow map. create() needs a current GL context and builds the programs and meshes. Each
 * render() then sorts the shapes into per-mesh batches, fits the light's box to what is visible,
 * uploads a single instance stream, and draws the shadow map, opaque shapes, transparent shapes,
 * particles and overlay in that order. Gpu owns the GL names and keeps the frame's lists. The
 * light's box depends on the height range found while gathering, and the stream must be complete
 * before the first shape is drawn.
 */
#include "platform/render/renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/material/material.h"
#include "platform/core/game_object.h"
#include "platform/core/shape.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/particles/particle_effect.h"
#include "platform/render/mesh_data.h"

namespace eng {

namespace {

// Meshes: one per kind, and a coarser one of each round kind for shapes that are small on
// screen and for shapes that only cast a shadow (vertex work is what a CPU rasteriser pays for
// on the thread that issues the draws).
enum Slot {
    // These five double as ShapeKind values: meshFor() casts them straight back.
    kBoxSlot, kCylinderSlot, kSphereSlot, kCapsuleSlot, kPlaneSlot,  // in ShapeKind order
    kCylinderLow, kSphereLow, kCapsuleLow,
    kSlots
};
static_assert(kCapsuleSlot == int(ShapeKind::Capsule) && kPlaneSlot == int(ShapeKind::Plane));
// Shapes whose bounding radius covers fewer pixels than this get the coarse mesh.
constexpr float kLowDetailPixels = 24.0f;

// Boxes and planes have no coarse version, so the flag makes no difference to them.
int slotFor(ShapeKind kind, bool low) {
    switch (kind) {
        case ShapeKind::Box: return kBoxSlot;
        case ShapeKind::Plane: return kPlaneSlot;
        case ShapeKind::Cylinder: return low ? kCylinderLow : kCylinderSlot;
        case ShapeKind::Sphere: return low ? kSphereLow : kSphereSlot;
        case ShapeKind::Capsule: return low ? kCapsuleLow : kCapsuleSlot;
    }
    return kBoxSlot;
}
bool isCapsule(int slot) { return slot == kCapsuleSlot || slot == kCapsuleLow; }
MeshData meshFor(int slot) {
    switch (slot) {
        case kCylinderLow: return makeCylinderMesh(8);
        case kSphereLow: return makeSphereMesh(8, 6);
        case kCapsuleLow: return makeCapsuleMesh(8, 2);
        default: return makeMesh(static_cast<ShapeKind>(slot));
    }
}

// Per-instance data: the top three rows of the model matrix and an RGBA8 colour.
struct Instance {
    // Row by row, four floats each: the scaled axes in the first three columns and the position in
    // the fourth, hence indices 3, 7 and 11 in centre().
    float rows[12];
    std::uint8_t color[4];
    Vec3 centre() const { return {rows[3], rows[7], rows[11]}; }
    // Radius of a sphere around the scaled unit box.
    float radius() const {
        // Adds up the squares of the three axis lengths, which gives the box's full diagonal
        // squared. A 2 x 1 x 2 box gives 4 + 1 + 4 = 9, so the diagonal is 3 and the radius 1.5.
        // Rotation does not change the result.
        float s = 0;
        for (int i = 0; i < 3; ++i) s += rows[i] * rows[i] + rows[4 + i] * rows[4 + i] + rows[8 + i] * rows[8 + i];
        return 0.5f * std::sqrt(s);
    }
};
// 48 bytes of rows plus 4 of colour. draw() uses these offsets as plain numbers, so padding or a
// new field would make the GPU read the wrong bytes.
static_assert(sizeof(Instance) == 52);

// Per-particle data: centre, size across, RGBA8 colour.
struct ParticleInstance {
    float centreSize[4];
    std::uint8_t color[4];
};
static_assert(sizeof(ParticleInstance) == 20);

// Attribute locations shared by both programs, so one VAO per mesh serves both passes.
enum Attr : GLuint { kPos = 0, kNormal = 1, kCap = 2, kRow0 = 3, kRow1 = 4, kRow2 = 5, kColor = 6 };

// ---------------------------------------------------------------- shaders
// Lighting is worked out per vertex: the light is directional and most shapes are flat-faced,
// so it is exact where it matters, and it leaves the fragment shader one shadow lookup and a
// multiply-add (fragment work is what a CPU rasteriser pays for most).

// The model matrix comes in per instance as three rows; the shape's own scale is read back from
// its columns (normals need it, and capsules use it to keep their ends round).
const char* kInstancedInputs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aCap;
layout(location = 3) in vec4 aRow0;
layout(location = 4) in vec4 aRow1;
layout(location = 5) in vec4 aRow2;
layout(location = 6) in vec4 aColor;
uniform int uCapsule;

vec3 toWorld(vec3 p) { vec4 h = vec4(p, 1.0); return vec3(dot(aRow0, h), dot(aRow1, h), dot(aRow2, h)); }
vec3 linearPart(vec3 v) { return vec3(dot(aRow0.xyz, v), dot(aRow1.xyz, v), dot(aRow2.xyz, v)); }
vec3 columnScale() {
    return max(vec3(length(vec3(aRow0.x, aRow1.x, aRow2.x)), length(vec3(aRow0.y, aRow1.y, aRow2.y)),
                    length(vec3(aRow0.z, aRow1.z, aRow2.z))), vec3(1e-6));
}
// Local position after the capsule stretch: each end keeps radius min(width, depth) / 2.
vec3 localPosition(vec3 s) {
    if (uCapsule == 0) return aPos;
    float k = clamp(0.5 * min(s.x, s.z) / s.y, 0.0, 0.5);
    return vec3(aPos.x, aPos.y * 2.0 * k + aCap * (0.5 - k), aPos.z);
}
// The inverse transpose of (rotation x scale) is rotation / scale; capsule ends are round in
// world space, so their normals only turn with the object.
vec3 worldNormal(vec3 s) {
    vec3 local = uCapsule == 0 ? aNormal / (s * s) : aNormal / s;
    return normalize(linearPart(local));
}
)";

// Not a shader by itself: it follows kInstancedInputs, which carries the version line, and a
// main() follows it. emit() keeps ambient and direct light apart so that a shadow can dim the
// direct part alone. The ambient colour depends on the normal's height: up takes the sky colour,
// down the ground colour, sideways an even mix.
const char* kLightingVS = R"(
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;   // world -> shadow map texture space (0..1)
uniform float uNormalOffset;  // pushes the shadow lookup off the surface against acne
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
out vec4 vAmbient;   // rgb: colour under ambient light; a: the shape's alpha
out vec3 vDirect;    // what the sun adds where it is not shadowed
out vec3 vShadowPos;
out float vDepth;    // distance along the view direction (linear, so it interpolates exactly)
void emit(vec3 world, vec3 normal, vec4 color) {
    float lambert = max(dot(normal, uToLight), 0.0);
    vAmbient = vec4(color.rgb * mix(uAmbientGround, uAmbientSky, normal.y * 0.5 + 0.5), color.a);
    vDirect = color.rgb * uLightColor * lambert;
    vShadowPos = (uShadowMatrix * vec4(world + normal * uNormalOffset, 1.0)).xyz;
    vDepth = dot(world - uCameraPos, uCameraForward);
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* kInstancedMain = R"(
void main() {
    vec3 s = columnScale();
    emit(toWorld(localPosition(s)), worldNormal(s), aColor);
}
)";

// Uses the same capsule stretch as the scene's main(), so a capsule's shadow has the outline of
// the capsule drawn.
const char* kInstancedShadow = R"(
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * vec4(toWorld(localPosition(columnScale())), 1.0); }
)";

// Compiled three ways: TAPS 0 (no shadows), 1 (one bilinear compare: 2x2 filtering) or 4 (four
// bilinear compares around the point: a wider, softer edge at four times the cost).
const char* kSceneFS = R"(
precision highp float;
precision highp sampler2DShadow;
in vec4 vAmbient;
in vec3 vDirect;
in vec3 vShadowPos;
in float vDepth;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTap;       // filter offset in texture units
uniform float uShadowStrength;
uniform float uShadowDistance;
out vec4 fragColor;
void main() {
    float lit = 1.0;
#if TAPS > 0
    vec3 p = vShadowPos;
#if TAPS == 1
    float s = texture(uShadowMap, p);
#else
    vec2 o = uShadowTap;
    float s = 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-o.x, -o.y), p.z)) +
                      texture(uShadowMap, vec3(p.xy + vec2(o.x, -o.y), p.z)) +
                      texture(uShadowMap, vec3(p.xy + vec2(-o.x, o.y), p.z)) +
                      texture(uShadowMap, vec3(p.xy + vec2(o.x, o.y), p.z)));
#endif
    // Fade out over the last fifth of the shadow distance instead of ending at a hard line.
    float fade = clamp((vDepth - 0.8 * uShadowDistance) / (0.2 * uShadowDistance), 0.0, 1.0);
    lit = 1.0 - uShadowStrength * (1.0 - max(s, fade));
#endif
    fragColor = vec4(min(vAmbient.rgb + vDirect * lit, vec3(1.0)), vAmbient.a);
}
)";

// Particles: camera-facing quads, one instance each, shaded as soft-edged discs.
const char* kParticleVS = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec3 world = aCentreSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * (0.5 * aCentreSize.w);
    vUv = aCorner;
    vColor = aColor;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// The quad's corners run from -1 to 1, so d is the squared distance from the centre: 1 on the
// disc's edge and 2 in a corner, where the pixel is dropped. The fade starts at d = 0.45, about
// two thirds of the way out.
const char* kParticleFS = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float d = dot(vUv, vUv);
    if (d > 1.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.45, 1.0, d)));
}
)";

// Writes no colour, because the shadow framebuffer has only a depth attachment.
const char* kDepthFS = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Returns 0 on failure, with the driver's message logged and the shader already deleted.
GLuint compile(GLenum type, const std::string& src, const char* label) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::error(std::string("renderer: ") + label + " shader does not compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link(const std::string& vs, const std::string& fs, const char* label) {
    // Both stages are compiled before either result is checked, so one run logs the errors of
    // both.
    GLuint v = compile(GL_VERTEX_SHADER, vs, label);
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, label);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // An attached shader is only marked for deletion here and goes away together with the program,
    // so the program is the one name left to manage.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::error(std::string("renderer: ") + label + " program does not link: " + log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Clamps first, then rounds to nearest: 0.5 becomes 127.5 and is stored as 128, while 1.7 is
// stored as 255.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f)); }

// Model matrix of a shape: its object's transform, then the shape's offset and size.
void fillInstance(Instance& inst, const Mat4& objectToWorld, const Shape& shape) {
    Vec3 size = shape.size;
    // The plane is flat: its height must not collapse the normal.
    if (shape.kind == ShapeKind::Plane) size.y = 1.0f;
    // A size of zero would wipe out a matrix column, and the shader divides by the scale it reads
    // back from those columns. Tiny sizes are therefore raised to 0.0001, keeping the sign so that
    // a mirrored shape stays mirrored.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(size[i]) < 1e-4f) size[i] = size[i] < 0 ? -1e-4f : 1e-4f;
    // The offset goes through the object's full transform, so it turns and scales with the object.
    // It is not multiplied by the shape's own size.
    Vec3 centre = objectToWorld.multiplyPoint(shape.offset);
    for (int r = 0; r < 3; ++r) {
        inst.rows[r * 4 + 0] = objectToWorld.at(r, 0) * size.x;
        inst.rows[r * 4 + 1] = objectToWorld.at(r, 1) * size.y;
        inst.rows[r * 4 + 2] = objectToWorld.at(r, 2) * size.z;
        inst.rows[r * 4 + 3] = centre[r];
    }
    // An object's own property block overrides the shape's colour.
    const Color color = drawColor(shape.gameObject(), shape.color);
    inst.color[0] = toByte(color.r);
    inst.color[1] = toByte(color.g);
    inst.color[2] = toByte(color.b);
    inst.color[3] = toByte(color.a);
}

// The six planes of a view-projection matrix (OpenGL clip space), pointing inward.
struct Frustum {
    float planes[6][4];
    explicit Frustum(const Mat4& m) {
        // A point is inside when -w <= x <= w, and likewise for y and z. Each inequality is one
        // plane: the matrix's last row plus or minus row i.
        for (int i = 0; i < 3; ++i)
            for (int sign = 0; sign < 2; ++sign) {
                float* p = planes[i * 2 + sign];
                float s = sign ? -1.0f : 1.0f;
                for (int c = 0; c < 4; ++c) p[c] = m.at(3, c) + s * m.at(i, c);
                // Scaling to a unit normal turns the plane's value into a distance in world units,
                // which sees() can compare with a radius.
                float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
                if (len > 0)
                    for (int c = 0; c < 4; ++c) p[c] /= len;
            }
    }
    bool sees(Vec3 c, float r) const { return sees(c, c, r); }
    // Whether a sphere swept from a to b may touch the frustum (it is out when both ends are out
    // past the same plane).
    bool sees(Vec3 a, Vec3 b, float r) const {
        // Errs on the side of drawing: a sphere near a corner of the view can be outside and still
        // not lie wholly behind any single plane.
        for (auto& p : planes)
            if (p[0] * a.x + p[1] * a.y + p[2] * a.z + p[3] < -r && p[0] * b.x + p[1] * b.y + p[2] * b.z + p[3] < -r)
                return false;
        return true;
    }
};

}  // namespace

// Holds the GL names and the per-frame lists. The lists are cleared and not freed between frames,
// so their memory is reused once they have grown.
struct Renderer::Gpu {
    struct Mesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    // One mesh's shapes this frame. Laid out in the instance stream as
    // [shadow-only casters | visible casters | other visible opaque | transparent], so the shadow
    // pass draws the first two parts and the opaque pass the middle two.
    struct Batch {
        std::vector<Instance> shadowOnly, casters, opaque;
        std::vector<std::pair<float, Instance>> transparent;  // (view depth, instance), far first
        std::size_t first = 0;                                 // first instance in the stream
    };
    struct SceneUniforms {
        GLint viewProj, shadowMatrix, normalOffset, capsule, toLight, lightColor, ambientSky, ambientGround,
            cameraPos, cameraForward, shadowMap, shadowTap, shadowStrength, shadowDistance;
    };
    struct SceneProgram {
        GLuint id = 0;
        SceneUniforms u{};
    };

    std::array<SceneProgram, 3> scene;  // with 0, 1 and 4 shadow taps
    GLuint depthProgram = 0;
    GLint depthLightViewProj = -1, depthCapsule = -1;
    std::array<Mesh, kSlots> meshes;
    GLuint instanceBuffer = 0;
    // In bytes, as is particleCapacity below, not a number of instances.
    std::size_t instanceCapacity = 0;
    GLuint shadowTexture = 0, shadowFramebuffer = 0;
    int shadowSize = 0;
    std::array<Batch, kSlots> batches;
    std::vector<Instance> stream;
    // Shapes outside the view whose shadow may still reach into it. They wait here because the
    // light's box is known only after every shape has been looked at.
    std::vector<std::pair<int, Instance>> offscreenCasters;  // (kind, instance)
    GLuint particleProgram = 0;
    GLint particleViewProj = -1, particleRight = -1, particleUp = -1;
    GLuint particleVao = 0, particleQuad = 0, particleBuffer = 0;
    std::size_t particleCapacity = 0;
    std::vector<std::pair<float, ParticleInstance>> particles;  // (view depth, instance)
    std::vector<ParticleInstance> particleStream;

    // The context that made these names must be current. Names still 0 are ignored by GL, so a Gpu
    // whose setup stopped halfway is cleaned up the same way.
    ~Gpu() {
        glDeleteVertexArrays(1, &particleVao);
        glDeleteBuffers(1, &particleQuad);
        glDeleteBuffers(1, &particleBuffer);
        glDeleteProgram(particleProgram);
        for (auto& m : meshes) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
        glDeleteBuffers(1, &instanceBuffer);
        glDeleteFramebuffers(1, &shadowFramebuffer);
        glDeleteTextures(1, &shadowTexture);
        for (auto& s : scene) glDeleteProgram(s.id);
        glDeleteProgram(depthProgram);
    }

    bool makePrograms() {
        const int taps[3] = {0, 1, 4};
        for (int i = 0; i < 3; ++i) {
            // The version line has to open the shader, so the TAPS definition goes between it and
            // the shared source.
            std::string fs = "#version 300 es\n#define TAPS " + std::to_string(taps[i]) + "\n" + kSceneFS;
            GLuint id = link(std::string(kInstancedInputs) + kLightingVS + kInstancedMain, fs, "scene");
            if (!id) return false;
            auto u = [id](const char* n) { return glGetUniformLocation(id, n); };
            // A uniform the compiler removed, such as the shadow map with TAPS 0, gets location
            // -1. GL ignores writes to -1, so render() can set the same list for all three
            // programs.
            scene[i] = {id,
                        {u("uViewProj"), u("uShadowMatrix"), u("uNormalOffset"), u("uCapsule"), u("uToLight"),
                         u("uLightColor"), u("uAmbientSky"), u("uAmbientGround"), u("uCameraPos"),
                         u("uCameraForward"), u("uShadowMap"), u("uShadowTap"), u("uShadowStrength"),
                         u("uShadowDistance")}};
        }
        depthProgram = link(std::string(kInstancedInputs) + kInstancedShadow, kDepthFS, "shadow map");
        if (!depthProgram) return false;
        depthLightViewProj = glGetUniformLocation(depthProgram, "uLightViewProj");
        depthCapsule = glGetUniformLocation(depthProgram, "uCapsule");
        particleProgram = link(kParticleVS, kParticleFS, "particles");
        if (!particleProgram) return false;
        particleViewProj = glGetUniformLocation(particleProgram, "uViewProj");
        particleRight = glGetUniformLocation(particleProgram, "uRight");
        particleUp = glGetUniformLocation(particleProgram, "uUp");
        return true;
    }

    void makeParticleMesh() {
        // Ordered for a triangle strip: bottom left, bottom right, top left, top right.
        const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
        glGenVertexArrays(1, &particleVao);
        glBindVertexArray(particleVao);
        glGenBuffers(1, &particleQuad);
        glBindBuffer(GL_ARRAY_BUFFER, particleQuad);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glGenBuffers(1, &particleBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), nullptr);
        // Advances once per particle and not once per corner, so all four corners read the same
        // centre and size.
        glVertexAttribDivisor(1, 1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ParticleInstance),
                              reinterpret_cast<const void*>(offsetof(ParticleInstance, color)));
        glVertexAttribDivisor(2, 1);
        glBindVertexArray(0);
    }

    // Every particle in one instanced draw, far to near so the blending reads right.
    void drawParticles(const Mat4& viewProj, Vec3 right, Vec3 up, int& drawCalls) {
        if (particles.empty()) return;
        // Sorted across every effect in the world, so particles of different effects blend in the
        // right order too.
        std::sort(particles.begin(), particles.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        particleStream.clear();
        for (auto& p : particles) particleStream.push_back(p.second);
        glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
        std::size_t bytes = particleStream.size() * sizeof(ParticleInstance);
        // Grows by at least half so that a slowly rising count does not resize each frame: with
        // 2000 bytes held and 2100 needed it becomes 3000. It never shrinks.
        if (bytes > particleCapacity) particleCapacity = std::max(bytes, particleCapacity * 3 / 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleCapacity), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), particleStream.data());
        glUseProgram(particleProgram);
        glUniformMatrix4fv(particleViewProj, 1, GL_FALSE, viewProj.m);
        glUniform3f(particleRight, right.x, right.y, right.z);
        glUniform3f(particleUp, up.x, up.y, up.z);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Particles are still tested against the shapes' depth, so solid shapes hide them, but
        // they write none and so cannot cut each other's soft edges.
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Alpha has its own factors, so the target's alpha builds up as coverage. On an opaque
        // background it stays 1, and a saved picture does not become see-through under a particle.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(particleVao);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(particleStream.size()));
        ++drawCalls;
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // Returns at once when the map already has this size, so the cost is paid on first use and
    // when the setting changes. On a rebuild it leaves framebuffer 0 bound.
    bool ensureShadowMap(int size) {
        if (size == shadowSize && shadowFramebuffer) return true;
        // Storage made with glTexStorage2D cannot be resized, so a new size needs a new texture.
        glDeleteFramebuffers(1, &shadowFramebuffer);
        glDeleteTextures(1, &shadowTexture);
        glGenTextures(1, &shadowTexture);
        glBindTexture(GL_TEXTURE_2D, shadowTexture);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT24, size, size);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Makes a texture read return the result of a depth comparison, as sampler2DShadow
        // expects. Together with linear filtering one read blends four comparisons.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &shadowFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
        // With no colour attachment, drawing and reading colour are both switched off for this
        // framebuffer.
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!ok) {
            Log::error("renderer: the shadow map framebuffer is incomplete; shadows are off");
            glDeleteFramebuffers(1, &shadowFramebuffer);
            glDeleteTextures(1, &shadowTexture);
            // With the names back at 0 the next call does not take the early return and tries
            // again.
            shadowFramebuffer = shadowTexture = 0;
            shadowSize = 0;
            return false;
        }
        shadowSize = size;
        return true;
    }

    void layOutInstances() {
        stream.clear();
        for (auto& b : batches) {
            // Counted in instances. With first = 10 and 2 shadow-only, 3 casters, 4 opaque and 1
            // transparent, the shadow pass draws 10 to 14, the opaque pass 12 to 18, and the
            // transparent pass 19.
            b.first = stream.size();
            stream.insert(stream.end(), b.shadowOnly.begin(), b.shadowOnly.end());
            stream.insert(stream.end(), b.casters.begin(), b.casters.end());
            stream.insert(stream.end(), b.opaque.begin(), b.opaque.end());
            for (auto& t : b.transparent) stream.push_back(t.second);
        }
        // Nothing to upload; every count is then 0 and draw() returns early.
        if (stream.empty()) return;
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        std::size_t bytes = stream.size() * sizeof(Instance);
        if (bytes > instanceCapacity) instanceCapacity = std::max(bytes, instanceCapacity * 3 / 2);
        // Orphan last frame's storage so the driver never waits on the draws still using it.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), stream.data());
    }

    // Draws one run of the instance stream with one mesh. The capsule flag's location is a
    // parameter because the scene and depth programs each have their own.
    void draw(int slot, std::size_t firstInstance, std::size_t count, GLint capsuleUniform, int& drawCalls) {
        if (count == 0) return;
        glUniform1i(capsuleUniform, isCapsule(slot) ? 1 : 0);
        glBindVertexArray(meshes[slot].vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        // GL ES 3.0 has no draw call that starts at a given instance, so the attribute pointers
        // are moved instead. Instance 10 starts at byte 520. The pointers capture the buffer bound
        // at that moment, which is why it is bound just above.
        auto base = reinterpret_cast<const char*>(firstInstance * sizeof(Instance));
        for (int r = 0; r < 3; ++r)
            glVertexAttribPointer(kRow0 + r, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), base + r * 16);
        glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Instance), base + 48);
        glDrawElementsInstanced(GL_TRIANGLES, meshes[slot].indexCount, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(count));
        ++drawCalls;
    }
};

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::create() {
    // glGetString returns null when no context is current on this thread.
    if (!glGetString(GL_VERSION)) {
        Log::error("renderer: no current OpenGL ES context");
        return nullptr;
    }
    std::unique_ptr<Renderer> r(new Renderer());
    // On failure the half-built renderer is destroyed here, and its Gpu frees whatever had been
    // made.
    if (!r->init()) return nullptr;
    return r;
}

bool Renderer::init() {
    gpu_ = std::make_unique<Gpu>();
    Gpu& g = *gpu_;
    if (!g.makePrograms()) return false;
    g.makeParticleMesh();
    glGenBuffers(1, &g.instanceBuffer);
    for (int slot = 0; slot < kSlots; ++slot) {
        MeshData data = meshFor(slot);
        auto& m = g.meshes[slot];
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                     GL_STATIC_DRAW);
        glGenBuffers(1, &m.ibo);
        // The vertex array object remembers this binding, so draw() needs to bind only the vertex
        // array to get the right indices.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(std::uint16_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        m.indexCount = static_cast<GLsizei>(data.indices.size());
        glEnableVertexAttribArray(kPos);
        glVertexAttribPointer(kPos, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(kNormal);
        glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(kCap);
        glVertexAttribPointer(kCap, 1, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, cap)));
        // Only switched on and set to advance per instance here; draw() gives them their
        // addresses, which change with every run.
        for (GLuint a : {kRow0, kRow1, kRow2, kColor}) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }
    glBindVertexArray(0);
    // GL keeps an error until it is read, so this one check after the loop covers all the meshes.
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        Log::error("renderer: GL error " + std::to_string(err) + " while creating meshes");
        return false;
    }
    return true;
}

void Renderer::render(World& world, const RenderTarget& target) { render(world, Camera::main(world), target); }

void Renderer::render(World& world, Camera* camera, const RenderTarget& target) {
    Gpu& g = *gpu_;
    stats_ = {};
    const Viewport& pic = target.picture;
    // Passed on before the camera's matrices and pixel sizes are read below.
    if (pic.width > 0 && pic.height > 0) Camera::setScreenSize(pic.width, pic.height);
    if (!camera && !warnedNoCamera_) Log::info("renderer: the world has no main camera; drawing the background only");
    // The message appears once each time the camera goes missing, not on every frame without one.
    warnedNoCamera_ = !camera;

    // ---- gather, cull against the view, pick meshes
    Mat4 viewProj;
    Vec3 camPos, camForward{0, 0, 1};
    float focalPixels = 1;  // pixels per unit of size at unit distance
    if (camera) {
        viewProj = camera->projectionMatrix() * camera->worldToCameraMatrix();
        camPos = camera->transform().position();
        camForward = camera->transform().forward();
        // At 1080 pixels high with a 90 degree field of view this is 540, so something 1 unit
        // across at distance 10 covers 54 pixels. The clamp keeps the tangent away from zero and
        // infinity.
        focalPixels = float(camera->pixelHeight()) * 0.5f /
                      std::tan(std::clamp(camera->fieldOfView, 1.0f, 179.0f) * kDeg2Rad * 0.5f);
    }
    Frustum frustum(viewProj);
    for (auto& b : g.batches) {
        b.shadowOnly.clear();
        b.casters.clear();
        b.opaque.clear();
        b.transparent.clear();
    }
    g.offscreenCasters.clear();
    // The height range of what is visible: only there can a shadow be seen.
    float lowest = 1e30f, highest = -1e30f;
    if (camera) {
        for (Shape* shape : world.findComponents<Shape>()) {
            if (!shape->enabled() || shape->color.a <= 0.0f) continue;
            Instance inst;
            fillInstance(inst, shape->transform().localToWorldMatrix(), *shape);
            Vec3 c = inst.centre();
            float r = inst.radius();
            // Planes and see-through shapes cast no shadow, though they are still drawn and can
            // receive one.
            bool casts = shape->castShadow && shape->kind != ShapeKind::Plane && shape->color.a >= 1.0f;
            if (!frustum.sees(c, r)) {
                // Only casters get a second chance, and they are counted as culled later if they
                // fail it. Anything else outside the view has no effect on the picture.
                if (casts) g.offscreenCasters.push_back({int(shape->kind), inst});
                else ++stats_.culled;
                continue;
            }
            // The plane's unit height is only there for its normal; it has none.
            float halfHeight = shape->kind == ShapeKind::Plane
                                   ? 0.5f * (std::fabs(inst.rows[4]) + std::fabs(inst.rows[6]))
                                   : 0.5f * (std::fabs(inst.rows[4]) + std::fabs(inst.rows[5]) + std::fabs(inst.rows[6]));
            // The half height is half the sum of the absolute entries of the matrix's y row: the
            // world-space reach of the box at any rotation. An upright box 3 high reaches 1.5 each
            // way. Round shapes may reach less, so the range can be too wide but not too narrow.
            lowest = std::min(lowest, c.y - halfHeight);
            highest = std::max(highest, c.y + halfHeight);
            float depth = Vec3::dot(c - camPos, camForward);
            // Asks whether r * focalPixels / depth is below the limit, without the division. With
            // radius 0.5 and 540 focal pixels, the coarse mesh takes over beyond depth 11.25. The
            // floor of 0.01 handles shapes whose centre lies beside or behind the camera.
            bool low = r * focalPixels < kLowDetailPixels * std::max(depth, 0.01f);
            auto& batch = g.batches[slotFor(shape->kind, low)];
            // Transparent shapes keep their depth because they must be sorted; the depth buffer
            // sorts out the others.
            if (shape->color.a < 1.0f) batch.transparent.push_back({depth, inst});
            else if (casts) batch.casters.push_back(inst);
            else batch.opaque.push_back(inst);
        }
    }

    g.particles.clear();
    if (camera) {
        ParticleEffect::forEachLive(world, [&](const ParticleEffect& fx) {
            for (const Particle& p : fx.particles()) {
                float size = fx.sizeOf(p);
                Color c = fx.colorOf(p);
                // The full size serves as the radius. The quad's corners reach only about 0.71 of
                // it, so a particle is not dropped while a corner still shows.
                if (size <= 0.0f || c.a <= 0.0f || !frustum.sees(p.position, size)) continue;
                ParticleInstance inst{{p.position.x, p.position.y, p.position.z, size},
                                      {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}};
                g.particles.push_back({Vec3::dot(p.position - camPos, camForward), inst});
            }
        });
        stats_.particles = int(g.particles.size());
    }

    // ---- the light's view: a box around the visible part of the view within the shadow distance
    Vec3 toLight = (-light_.direction).normalized();
    // A direction without a usable length is replaced by light from straight above.
    if (toLight.sqrLength() < 0.5f) toLight = Vec3{0, 1, 0};
    // lowest <= highest holds only when some shape is visible, since the two start out the wrong
    // way round. The map is created last, so scenes that need no shadows never allocate one.
    bool shadows = camera && shadows_.enabled && lowest <= highest &&
                   g.ensureShadowMap(std::clamp(shadows_.mapSize, 256, 4096));
    Mat4 lightView, lightViewProj, shadowMatrix;
    Vec3 boxLo, boxHi;  // in light view space
    float texelWorld = 0;
    if (shadows) {
        // The up direction must not run along the light, so a nearly vertical light uses the
        // world's forward axis.
        Quat lightRot = Quat::lookRotation(-toLight, std::fabs(toLight.y) > 0.99f ? Vec3::forward() : Vec3::up());
        // Rotation only, with no position: the light's coordinates do not move with the camera,
        // and the snapping to whole texels below depends on that.
        lightView = Mat4::trs({}, lightRot, Vec3::one()).inverse();
        float nearD = std::max(camera->nearClipPlane, 0.01f);
        // Keeps at least 0.1 between the near and far ends, even when the shadow distance is
        // shorter than the near plane.
        float farD = std::max(nearD + 0.1f, std::min(camera->farClipPlane, shadows_.distance));
        Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        float w = float(camera->pixelWidth()), h = float(camera->pixelHeight());
        for (Vec2 corner : {Vec2{0, 0}, Vec2{w, 0}, Vec2{0, h}, Vec2{w, h}}) {
            // Each edge of the view ends where it leaves the visible height range: a camera
            // looking down sees nothing below the floor, so the box need not reach there.
            Vec3 perDepth = camera->screenToWorldPoint({corner.x, corner.y, 1.0f}) - camPos;
            float d = farD;
            // perDepth is how far the edge moves for each unit of depth. From height 10 with the
            // lowest shape at 0 and a drop of 0.5 per unit, the edge ends at depth (0 - 10) / -0.5
            // = 20. Nearly level edges skip the division and run to farD.
            if (perDepth.y < -1e-6f) d = std::min(d, (lowest - camPos.y) / perDepth.y);
            if (perDepth.y > 1e-6f) d = std::min(d, (highest - camPos.y) / perDepth.y);
            // The division can give a depth nearer than the near plane, or a negative one when the
            // camera is outside the height range.
            d = std::max(d, nearD);
            for (float depth : {nearD, d}) {
                Vec3 p = lightView.multiplyPoint(camPos + perDepth * depth);
                lo = Vec3::min(lo, p);
                hi = Vec3::max(hi, p);
            }
        }
        // A square whose side only changes in whole steps, moved in whole texels: shadow edges
        // stay still while the camera pans.
        float side = std::ceil(std::max({hi.x - lo.x, hi.y - lo.y, 1.0f}) / 2.0f) * 2.0f;
        // A view 13.2 wide is rounded up to a side of 14; on a 2048 map one texel then covers
        // about 0.0068 units.
        float texel = side / float(g.shadowSize);
        // Rounding the centre down to a multiple of the texel size keeps every texel over the same
        // spot in the world until the camera has moved by a whole texel.
        float cx = std::floor((lo.x + hi.x) * 0.5f / texel) * texel;
        float cy = std::floor((lo.y + hi.y) * 0.5f / texel) * texel;
        const float casterReach = 60.0f;  // things outside the view, toward the light, still cast into it
        // z grows away from the light in this space, so the box is extended at its low end to take
        // in casters between the light and the view.
        boxLo = {cx - side / 2, cy - side / 2, lo.z - casterReach};
        boxHi = {cx + side / 2, cy + side / 2, hi.z + 1.0f};
        lightViewProj = Mat4::orthographic(boxLo.x, boxHi.x, boxLo.y, boxHi.y, boxLo.z, boxHi.z) * lightView;
        // Maps clip space -1..1 to the texture's 0..1: -1 becomes 0, 0 becomes 0.5 and 1 becomes
        // 1. Depth needs it as well, because it is compared with the stored value.
        Mat4 bias;
        bias.at(0, 0) = bias.at(1, 1) = bias.at(2, 2) = 0.5f;
        bias.at(0, 3) = bias.at(1, 3) = bias.at(2, 3) = 0.5f;
        shadowMatrix = bias * lightViewProj;
        texelWorld = texel;
    }
    // Off-screen casters still matter when their shadow can fall into the view: inside the light
    // box, and with the sphere swept along the light as far as shadows reach touching the view.
    Vec3 shadowReach = -toLight * std::max(shadows_.distance, 1.0f);
    for (auto& [kind, inst] : g.offscreenCasters) {
        Vec3 c = inst.centre();
        float r = inst.radius();
        Vec3 p = lightView.multiplyPoint(c);
        // Tests the bounding sphere against the box on each axis. Touching is enough, as part of
        // the shape may still land in the map.
        bool inBox = p.x + r >= boxLo.x && p.x - r <= boxHi.x && p.y + r >= boxLo.y && p.y - r <= boxHi.y &&
                     p.z + r >= boxLo.z && p.z - r <= boxHi.z;
        // The coarse mesh will do here, since only the shadow of this shape can be seen. With
        // shadows off every waiting caster counts as culled.
        if (shadows && inBox && frustum.sees(c, c + shadowReach, r))
            g.batches[slotFor(ShapeKind(kind), true)].shadowOnly.push_back(inst);
        else
            ++stats_.culled;
    }

    bool anyTransparent = false;
    for (auto& b : g.batches) {
        // Farthest first, within this mesh only; different meshes are not sorted against each
        // other.
        std::sort(b.transparent.begin(), b.transparent.end(),
                  [](const auto& x, const auto& y) { return x.first > y.first; });
        // Shadow-only shapes count as casters but not as drawn shapes, because they do not appear
        // in the picture themselves.
        stats_.shadowCasters += int(b.shadowOnly.size() + b.casters.size());
        stats_.shapes += int(b.casters.size() + b.opaque.size() + b.transparent.size());
        anyTransparent |= !b.transparent.empty();
    }
    // With no casters the map would be empty, so the pass is skipped and the scene program without
    // shadow reads is chosen.
    shadows = shadows && stats_.shadowCasters > 0;
    if (!shadows) stats_.shadowCasters = 0;
    // Must follow the loop over the off-screen casters, which still adds to the batches, and come
    // before both passes that read the stream.
    g.layOutInstances();

    // Resets state that an overlay or other GL code may have left behind. glClear obeys the
    // scissor and the write masks, so leftovers would leave parts of the shadow map or picture
    // uncleared.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glFrontFace(GL_CW);  // the meshes are wound so in this left-handed space

    // ---- shadow map
    if (shadows) {
        glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFramebuffer);
        // The viewport is the size of the map here and is set again for the picture.
        glViewport(0, 0, g.shadowSize, g.shadowSize);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Back faces into the map (with a slope offset) keep lit faces clear of self-shadowing.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        glUseProgram(g.depthProgram);
        glUniformMatrix4fv(g.depthLightViewProj, 1, GL_FALSE, lightViewProj.m);
        for (int slot = 0; slot < kSlots; ++slot) {
            auto& b = g.batches[slot];
            // Takes the first two parts of the batch, which lie next to each other, in one draw.
            g.draw(slot, b.first, b.shadowOnly.size() + b.casters.size(), g.depthCapsule, stats_.drawCalls);
        }
        // Left on, the offset would also shift the depths of the picture itself.
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // ---- the picture
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.surfaceWidth, target.surfaceHeight);
    // When the picture covers the whole surface there are no bars, and the extra clear is saved.
    bool fills = pic.x == 0 && pic.y == 0 && pic.width == target.surfaceWidth && pic.height == target.surfaceHeight;
    if (!fills) {
        glClearColor(0, 0, 0, 1);  // the letterbox bars
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Comes after the bars are cleared, so a target with an empty picture still ends up black.
    if (pic.width <= 0 || pic.height <= 0) return;
    glViewport(pic.x, pic.y, pic.width, pic.height);
    // glClear ignores the viewport; the scissor is what keeps the background colour out of the
    // bars.
    glScissor(pic.x, pic.y, pic.width, pic.height);
    glEnable(GL_SCISSOR_TEST);
    Color bg = camera ? camera->backgroundColor : Color{0, 0, 0, 1};
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (camera && stats_.shapes > 0) {
        // Index 0 reads no shadow map, 1 reads it once and 2 reads it four times. Softness above
        // 0.5 picks the four-tap version.
        const Gpu::SceneProgram& sp = g.scene[!shadows ? 0 : (shadows_.softness > 0.5f ? 2 : 1)];
        const Gpu::SceneUniforms& u = sp.u;
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glUseProgram(sp.id);
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, viewProj.m);
        glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, shadowMatrix.m);
        // One and a half shadow texels in world units, so the push follows the map's resolution:
        // about 0.01 for a 14 unit box on a 2048 map.
        glUniform1f(u.normalOffset, texelWorld * 1.5f);
        glUniform3f(u.toLight, toLight.x, toLight.y, toLight.z);
        float li = light_.intensity;
        glUniform3f(u.lightColor, light_.color.r * li, light_.color.g * li, light_.color.b * li);
        glUniform3f(u.ambientSky, light_.ambientSky.r, light_.ambientSky.g, light_.ambientSky.b);
        glUniform3f(u.ambientGround, light_.ambientGround.r, light_.ambientGround.g, light_.ambientGround.b);
        glUniform3f(u.cameraPos, camPos.x, camPos.y, camPos.z);
        glUniform3f(u.cameraForward, camForward.x, camForward.y, camForward.z);
        glUniform1f(u.shadowStrength, clamp01(shadows_.strength));
        // Converts softness from texels to texture units: 1 on a 2048 map is about 0.0005.
        float tap = shadows ? std::max(shadows_.softness, 0.0f) / float(g.shadowSize) : 0.0f;
        glUniform2f(u.shadowTap, tap, tap);
        // The shader divides by a fraction of this, so it is kept at 1 or more. shadowReach uses
        // the same floor.
        glUniform1f(u.shadowDistance, std::max(shadows_.distance, 1.0f));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, shadows ? g.shadowTexture : 0);
        glUniform1i(u.shadowMap, 0);

        for (int slot = 0; slot < kSlots; ++slot) {
            auto& b = g.batches[slot];
            // Starts after the shadow-only instances, which lie outside the view, and draws
            // casters and other opaque shapes together.
            g.draw(slot, b.first + b.shadowOnly.size(), b.casters.size() + b.opaque.size(), u.capsule,
                   stats_.drawCalls);
        }
        if (anyTransparent) {
            // Far to near within each mesh; depth writes off so they do not hide one another.
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            // Depth testing stays on, so opaque shapes in front still hide transparent ones.
            glDepthMask(GL_FALSE);
            for (int slot = 0; slot < kSlots; ++slot) {
                auto& b = g.batches[slot];
                g.draw(slot, b.first + b.shadowOnly.size() + b.casters.size() + b.opaque.size(), b.transparent.size(),
                       u.capsule, stats_.drawCalls);
            }
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }
        glBindVertexArray(0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // Drawn after the shapes, so their depth is there to test against and particles blend over
    // what lies behind them. A frame with no visible shapes can still show particles.
    if (camera) g.drawParticles(viewProj, camera->transform().right(), camera->transform().up(), stats_.drawCalls);

    // The overlay starts with depth testing and culling off, the usual winding and alpha blending
    // on. The viewport and scissor still cover the picture, so it cannot draw over the bars.
    if (overlay_) {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        overlay_(pic.width, pic.height);
    }
    // Switched off so that a later clear by other code reaches the whole surface.
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace eng
