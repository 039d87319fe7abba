#pragma once
// Where a frame goes: a GL framebuffer, the size of its whole surface, and the picture rectangle
// inside it (the rest of the surface is letterbox, cleared to black).
namespace eng {

struct Viewport {
    int x = 0, y = 0;  // bottom-left corner, in surface pixels
    int width = 0, height = 0;
    bool operator==(const Viewport&) const = default;
};

struct RenderTarget {
    unsigned framebuffer = 0;  // 0: the window's own framebuffer
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    Viewport picture;
};

}  // namespace eng
