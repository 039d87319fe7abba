/*
 * Draws a finished DrawList over the current picture. create() builds the shader program and a
 * vertex array describing GuiVertex; draw() first brings the textures level with the atlas pages,
 * then uploads the geometry and walks the batches. Textures and their uploaded versions are
 * parallel arrays indexed by page number, which is also what a batch carries. All of it,
 * destruction included, needs the GL context to be current.
 */
#include "platform/gui/gui_renderer.h"

#include <GLES3/gl3.h>

#include <string>
#include <vector>

#include "platform/gui/atlas.h"
#include "platform/log/log.h"

namespace eng::gui {

namespace {
// Maps pixels with y down to clip space with y up: on an 800 by 600 picture, (200, 0) becomes
// (-0.5, 1).
const char* kVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";
const char* kFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 outColor;
void main() {
    outColor = texture(uAtlas, vUv) * vColor;
}
)";

// Returns 0 on failure, after logging the driver's message; GL never uses 0 as a shader name, so
// callers can test for it.
GLuint compileShader(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::error(std::string("gui: UI shader does not compile: ") + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

// Owns the GL objects. Zero names are skipped on destruction, so a partly built instance dropped
// by create() cleans up as well.
struct GuiRenderer::Gpu {
    GLuint program = 0, vao = 0, vbo = 0, ibo = 0;
    GLint screen = -1, atlas = -1;
    std::vector<GLuint> textures;
    std::vector<std::uint64_t> versions;
    ~Gpu() {
        if (!textures.empty()) glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
        if (vbo) glDeleteBuffers(1, &vbo);
        if (ibo) glDeleteBuffers(1, &ibo);
        if (vao) glDeleteVertexArrays(1, &vao);
        if (program) glDeleteProgram(program);
    }
};

std::unique_ptr<GuiRenderer> GuiRenderer::create() {
    std::unique_ptr<GuiRenderer> r(new GuiRenderer());
    r->gpu_ = std::make_unique<Gpu>();
    Gpu& g = *r->gpu_;
    GLuint vs = compileShader(GL_VERTEX_SHADER, kVs), fs = compileShader(GL_FRAGMENT_SHADER, kFs);
    if (!vs || !fs) return nullptr;
    g.program = glCreateProgram();
    glAttachShader(g.program, vs);
    glAttachShader(g.program, fs);
    glLinkProgram(g.program);
    // Attached shaders are only flagged here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(g.program, GL_LINK_STATUS, &ok);
    if (!ok) {
        Log::error("gui: UI shader does not link");
        return nullptr;
    }
    g.screen = glGetUniformLocation(g.program, "uScreen");
    g.atlas = glGetUniformLocation(g.program, "uAtlas");
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    // The vertex array records this binding, so it must be made while the array is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(GuiVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    // The offsets follow GuiVertex: position at byte 0, texture coordinates at 8 after two floats,
    // colour at 16. Changing the struct means changing these calls.
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(GuiVertex), reinterpret_cast<void*>(8));
    glEnableVertexAttribArray(2);
    // Normalised, so bytes 0 to 255 reach the shader as 0 to 1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GuiVertex), reinterpret_cast<void*>(16));
    glBindVertexArray(0);
    return r;
}

GuiRenderer::~GuiRenderer() = default;

void GuiRenderer::draw(const DrawList& list) {
    drawCalls_ = 0;
    // The counter is already reset, so a skipped frame reports 0 draw calls. A zero size would
    // also make the vertex shader divide by zero.
    if (list.batches.empty() || list.width <= 0 || list.height <= 0) return;
    Gpu& g = *gpu_;
    Atlas& atlas = Atlas::instance();
    // Pages that changed since the last frame go up again.
    while (static_cast<int>(g.textures.size()) < atlas.pageCount()) {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Allocates storage only; the pixels arrive through the version check below, which
        // compares against the 0 pushed here.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Atlas::kPageSize, Atlas::kPageSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        g.textures.push_back(t);
        g.versions.push_back(0);
    }
    for (int p = 0; p < atlas.pageCount(); ++p) {
        if (g.versions[p] == atlas.pageVersion(p)) continue;
        glBindTexture(GL_TEXTURE_2D, g.textures[p]);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, Atlas::kPageSize, Atlas::kPageSize, GL_RGBA, GL_UNSIGNED_BYTE,
                        atlas.pagePixels(p).data());
        g.versions[p] = atlas.pageVersion(p);
    }
    // The interface is flat and painted in list order, so later triangles cover earlier ones
    // without a depth test.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour uses straight alpha, while alpha gets its own factors so that coverage accumulates:
    // 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75, where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(g.program);
    // Uniforms go to the program in use, so glUseProgram has to come first.
    glUniform2f(g.screen, static_cast<float>(list.width), static_cast<float>(list.height));
    glUniform1i(g.atlas, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(GuiVertex)), list.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t)), list.indices.data(), GL_STREAM_DRAW);
    for (const DrawBatch& b : list.batches) {
        // Checks the page before it indexes the textures; such a batch is dropped and not counted.
        if (b.indexCount == 0 || b.page < 0 || b.page >= static_cast<int>(g.textures.size())) continue;
        glBindTexture(GL_TEXTURE_2D, g.textures[b.page]);
        // With an index buffer bound, the last argument is a byte offset: firstIndex 6 starts at
        // byte 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(b.firstIndex) * sizeof(std::uint32_t)));
        ++drawCalls_;
    }
    // Unbound so that later index buffer bindings elsewhere do not alter this vertex array.
    glBindVertexArray(0);
}

}  // namespace eng::gui
