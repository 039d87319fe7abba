#pragma once
// A GL ES 3 context with no display (EGL's surfaceless platform) rendering into its own
// framebuffer: headless runs, screenshots and tests. The renderer draws into target() just as it
// draws into a window.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/render_target.h"

namespace eng {

class Offscreen {
public:
    // Creates the context, makes it current and sizes the framebuffer. `samples` > 1 asks for
    // multisampling (resolved when pixels are read). None, with an error line saying why, when
    // EGL or GL ES 3 is not available; lastError() keeps that reason.
    static std::unique_ptr<Offscreen> create(int width, int height, int samples = 0);
    static const std::string& lastError();
    ~Offscreen();
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;

    bool makeCurrent();
    // Re-sizes the framebuffer; false when the size is not allowed.
    bool resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    // Where the renderer draws: the whole framebuffer is the picture.
    RenderTarget target() const;
    // Waits for drawing to end and returns the picture, RGBA8, top row first.
    std::vector<std::uint8_t> readPixels();
    // readPixels() written to a PNG file.
    bool writePng(const std::string& path);
    // "OpenGL ES 3.2 Mesa ... / llvmpipe ..." (version and renderer strings).
    std::string describe() const;

private:
    Offscreen() = default;
    bool makeFramebuffer();
    void freeFramebuffer();

    void* display_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0, height_ = 0, samples_ = 0;
    unsigned framebuffer_ = 0, color_ = 0, depth_ = 0;
    // With multisampling: the single-sample framebuffer that pixels are resolved into.
    unsigned resolveFramebuffer_ = 0, resolveColor_ = 0;
};

}  // namespace eng
