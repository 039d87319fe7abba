#pragma once
// A loader shows what a url names: a package image, an atlas image, or a package component
// (built as its content, its only child). The picture is fitted to the loader's rectangle.
#include "platform/gui/image.h"
#include "platform/gui/panel.h"

namespace eng::gui {

enum class LoaderFill : std::uint8_t { None, Scale, ScaleMatchHeight, ScaleMatchWidth, ScaleFree, ScaleNoBorder };
enum class HAlign : std::uint8_t { Left, Center, Right };
enum class VAlign : std::uint8_t { Top, Middle, Bottom };

class Loader : public Panel {
public:
    Loader();
    const std::string& url() const { return url_; }
    // An unknown url shows nothing (warning once per url).
    void setUrl(std::string_view url);
    std::string icon() const override { return url_; }
    void setIcon(std::string_view url) override { setUrl(url); }
    LoaderFill fillMode = LoaderFill::Scale;
    HAlign align = HAlign::Center;
    VAlign verticalAlign = VAlign::Middle;
    // Takes the natural size of what it shows.
    bool autoSize = false;
    Color color() const override { return color_; }
    void setColor(Color c) override { color_ = c; }
    FillSettings& fill() { return fill_; }
    const FillSettings& fill() const { return fill_; }
    void setFillAmount(float a);
    // The component made from a component url, or none.
    Widget* component() const { return component_.get(); }
    const ImageSource& source() const { return source_; }
    // Where the picture lies in the loader's space after fitting.
    Rect contentRect() const;

    void dispose() override;
    void onSizeChanged() override;
    bool hitSelf(Vec2 local) const override { return Widget::hitSelf(local); }
    void draw(DrawContext& dc) const override;

private:
    std::string url_;
    ImageSource source_;
    Handle<Widget> component_;
    Color color_{1, 1, 1, 1};
    FillSettings fill_;
};

}  // namespace eng::gui
