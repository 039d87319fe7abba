#pragma once
// An image: a picture from a package (an authored vector image) or from the atlas (an image the
// game put there, e.g. an icon it rendered), tinted, optionally nine-sliced and partly filled
// (horizontal, vertical or radial fill amount).
#include <memory>
#include <string>

#include "platform/gui/graph.h"
#include "platform/gui/widget.h"

namespace eng::gui {

enum class FillMethod : std::uint8_t { None, Horizontal, Vertical, Radial90, Radial180, Radial360 };

// Where fills start. Horizontal: 0 left, 1 right. Vertical: 0 top, 1 bottom. Radial90: the corner
// 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right. Radial180: 0 top, 1 bottom, 2 left,
// 3 right. Radial360: 0 top, 1 bottom, 2 left, 3 right.
struct FillSettings {
    FillMethod method = FillMethod::None;
    int origin = 0;
    bool clockwise = true;
    float amount = 1;  // 0..1
};

// A vector picture: layers of shapes in the picture's own units.
struct VectorLayer {
    ShapeStyle shape;
    Rect rect;  // where the layer sits in the picture (its units)
};
struct VectorImage {
    Vec2 size{};
    std::vector<VectorLayer> layers;
};

// What an image or loader shows: a vector picture or an atlas region (by key).
struct ImageSource {
    std::shared_ptr<const VectorImage> vector;
    std::string atlasKey;
    // Nine-slice grid of an atlas image, in its pixels (x, y, w, h of the middle part); zero: none.
    Rect scale9;
    Vec2 naturalSize{};  // design units
    bool empty() const { return !vector && atlasKey.empty(); }
};

// Resolves a url: "ui://..." names a package image item; any other text is an atlas key.
ImageSource resolveImage(std::string_view url);

class Image : public Widget {
public:
    Image();
    const std::string& url() const { return url_; }
    void setUrl(std::string_view url);
    const ImageSource& source() const { return source_; }
    void setSource(ImageSource s) { source_ = std::move(s); }
    Color color() const override { return color_; }
    void setColor(Color c) override { color_ = c; }
    FillSettings& fill() { return fill_; }
    const FillSettings& fill() const { return fill_; }
    float fillAmount() const { return fill_.amount; }
    void setFillAmount(float a);
    std::string icon() const override { return url_; }
    void setIcon(std::string_view url) override { setUrl(url); }

    void draw(DrawContext& dc) const override;

private:
    std::string url_;
    ImageSource source_;
    Color color_{1, 1, 1, 1};
    FillSettings fill_;
};

}  // namespace eng::gui
