/*
 * Builds a windowless GL ES 3 context through EGL and gives it a colour and depth framebuffer to
 * draw into. create() goes step by step from extension checks to display, context and framebuffer;
 * a step that fails records its reason and lets the half-built object's destructor undo the
 * earlier ones. With multisampling a second, single-sample framebuffer exists, and readPixels()
 * resolves into it before copying. The error text and the count of display users are shared by the
 * whole process.
 */
#include "platform/render/offscreen.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstring>

#include "platform/log/log.h"
#include "platform/render/image.h"

namespace eng {

namespace {

// One string for the process: a later failure in create() replaces it and a success clears it.
std::string& errorText() {
    static std::string e;
    return e;
}

// Returning nullptr_t lets create() log, remember and return an empty unique_ptr in a single
// statement.
std::nullptr_t fail(const std::string& why) {
    errorText() = why;
    Log::error("offscreen: " + why);
    return nullptr;
}

std::string eglErrorName(EGLint e) {
    switch (e) {
        case EGL_NOT_INITIALIZED: return "EGL_NOT_INITIALIZED";
        case EGL_BAD_ALLOC: return "EGL_BAD_ALLOC";
        case EGL_BAD_CONFIG: return "EGL_BAD_CONFIG";
        case EGL_BAD_CONTEXT: return "EGL_BAD_CONTEXT";
        case EGL_BAD_DISPLAY: return "EGL_BAD_DISPLAY";
        case EGL_BAD_MATCH: return "EGL_BAD_MATCH";
        case EGL_BAD_PARAMETER: return "EGL_BAD_PARAMETER";
        default: return "EGL error " + std::to_string(e);
    }
}

// Matches whole names only. The hit must start the list or follow a space, and must end at a space
// or the end of the list, so a name that is merely the beginning of a longer one does not count.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    std::size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)); p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

// The surfaceless display is shared by every Offscreen in the process; terminating it would kill
// the other contexts, so it stays up until the last one goes.
int gDisplayUsers = 0;

}  // namespace

const std::string& Offscreen::lastError() { return errorText(); }

std::unique_ptr<Offscreen> Offscreen::create(int width, int height, int samples) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return fail("bad size " + std::to_string(width) + "x" + std::to_string(height));
    // Asking with no display gives the client extensions. EGL versions without that feature return
    // null, which hasExtension() treats as an empty list.
    const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExt, "EGL_MESA_platform_surfaceless"))
        return fail("EGL has no surfaceless platform (EGL_MESA_platform_surfaceless missing)");
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return fail("eglGetPlatformDisplayEXT is missing");
    EGLDisplay dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (dpy == EGL_NO_DISPLAY) return fail("no surfaceless EGL display: " + eglErrorName(eglGetError()));
    EGLint major = 0, minor = 0;
    if (!eglInitialize(dpy, &major, &minor)) return fail("eglInitialize failed: " + eglErrorName(eglGetError()));
    // Counted only once the display is initialised, and matched by display_ being set just below.
    // From here each early return runs the destructor, which lowers the count again.
    ++gDisplayUsers;
    std::unique_ptr<Offscreen> o(new Offscreen());
    o->display_ = dpy;
    o->width_ = width;
    o->height_ = height;
    // 0 and 1 both mean no multisampling and are stored as 0.
    o->samples_ = samples > 1 ? samples : 0;

    if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail("EGL cannot bind OpenGL ES");
    const char* ext = eglQueryString(dpy, EGL_EXTENSIONS);
    if (!hasExtension(ext, "EGL_KHR_surfaceless_context"))
        return fail("EGL_KHR_surfaceless_context missing");
    // Surfaceless displays often offer no configs; a config-less context is what they expect.
    EGLConfig config = nullptr;
    EGLint count = 0;
    const EGLint want[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
    if (!eglChooseConfig(dpy, want, &config, 1, &count) || count < 1) {
        if (!hasExtension(ext, "EGL_KHR_no_config_context") && !hasExtension(ext, "EGL_MESA_configless_context"))
            return fail("no GL ES 3 config and no config-less contexts");
        config = nullptr;  // EGL_NO_CONFIG_KHR
    }
    // Asks for version 3.0; a driver may give a later compatible one.
    const EGLint attrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, attrs);
    if (ctx == EGL_NO_CONTEXT) return fail("no GL ES 3 context: " + eglErrorName(eglGetError()));
    // Stored at once, so the destructor frees the context if a later step fails. The message of a
    // failing return is built before that destructor runs, so eglGetError() still reports the step
    // that failed.
    o->context_ = ctx;
    if (!o->makeCurrent()) return fail("cannot make the context current: " + eglErrorName(eglGetError()));
    if (!o->makeFramebuffer()) return fail("framebuffer " + std::to_string(width) + "x" + std::to_string(height) +
                                           " is incomplete");
    errorText().clear();
    return o;
}

Offscreen::~Offscreen() {
    auto dpy = static_cast<EGLDisplay>(display_);
    if (!dpy) return;
    if (context_) {
        // GL deletes names in the current context, so this object's own context has to be current
        // first. Afterwards the thread has no current context, and another Offscreen must call
        // makeCurrent() before it is used.
        makeCurrent();
        freeFramebuffer();
        eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(dpy, static_cast<EGLContext>(context_));
    }
    if (--gDisplayUsers == 0) eglTerminate(dpy);
}

bool Offscreen::makeCurrent() {
    return eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE,
                          static_cast<EGLContext>(context_)) == EGL_TRUE;
}

// Needs this object's context to be current. Leaves framebuffer 0 bound whether it succeeds or
// not.
bool Offscreen::makeFramebuffer() {
    auto attach = [](GLuint& rb, GLenum format, GLenum point, int samples, int w, int h) {
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        // The driver may use more samples than requested, but not fewer.
        if (samples > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
        else glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, point, GL_RENDERBUFFER, rb);
    };
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    attach(color_, GL_RGBA8, GL_COLOR_ATTACHMENT0, samples_, width_, height_);
    attach(depth_, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL_ATTACHMENT, samples_, width_, height_);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok && samples_ > 1) {
        // glReadPixels cannot read a multisampled framebuffer, so the samples are first averaged
        // into this one. It has no depth, because only colour is resolved, and it uses the same
        // colour format as the resolve requires.
        glGenFramebuffers(1, &resolveFramebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_);
        attach(resolveColor_, GL_RGBA8, GL_COLOR_ATTACHMENT0, 0, width_, height_);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) freeFramebuffer();
    return ok;
}

// GL ignores the name 0 when deleting, so this works on a partly built set. Zeroing the names
// makes a second call harmless.
void Offscreen::freeFramebuffer() {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteFramebuffers(1, &resolveFramebuffer_);
    glDeleteRenderbuffers(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
    glDeleteRenderbuffers(1, &resolveColor_);
    framebuffer_ = resolveFramebuffer_ = color_ = depth_ = resolveColor_ = 0;
}

bool Offscreen::resize(int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        Log::error("offscreen: bad size " + std::to_string(width) + "x" + std::to_string(height));
        return false;
    }
    if (width == width_ && height == height_) return true;
    makeCurrent();
    // The old framebuffer goes before the new one is made, so a RenderTarget taken earlier holds a
    // stale name; call target() again after a change of size.
    freeFramebuffer();
    width_ = width;
    height_ = height;
    if (!makeFramebuffer()) {
        Log::error("offscreen: framebuffer " + std::to_string(width) + "x" + std::to_string(height) +
                   " is incomplete");
        return false;
    }
    return true;
}

RenderTarget Offscreen::target() const {
    return {framebuffer_, width_, height_, Viewport{0, 0, width_, height_}};
}

std::vector<std::uint8_t> Offscreen::readPixels() {
    // No framebuffer gives an empty buffer, which writePng() below then reports as too small. The
    // context must already be current, as this method does not switch to it.
    if (!framebuffer_) return {};
    unsigned from = framebuffer_;
    if (samples_ > 1) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_);
        // Both rectangles are the same size, as a multisample resolve requires.
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        from = resolveFramebuffer_;
    }
    auto pixels = readFramebuffer(from, Viewport{0, 0, width_, height_});
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return pixels;
}

bool Offscreen::writePng(const std::string& path) { return eng::writePng(path, readPixels(), width_, height_); }

std::string Offscreen::describe() const {
    auto s = [](GLenum name) {
        // glGetString returns null when no context is current, which shows as "?".
        const char* v = reinterpret_cast<const char*>(glGetString(name));
        return std::string(v ? v : "?");
    };
    return s(GL_VERSION) + " / " + s(GL_RENDERER);
}

}  // namespace eng
