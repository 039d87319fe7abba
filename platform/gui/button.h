#pragma once
// A button: an opaque panel that clicks, with an optional "button" controller (pages "up",
// "down", "over", "selectedOver"), a "title" text child and an "icon" loader child. Check and
// radio buttons keep a selected state.
#include "platform/gui/panel.h"

namespace eng::gui {

enum class ButtonMode : std::uint8_t { Common, Check, Radio };

class Button : public Panel {
public:
    Button();

    ButtonMode mode() const { return mode_; }
    void setMode(ButtonMode m) { mode_ = m; }
    bool selected() const { return selected_; }
    void setSelected(bool s);
    // Pressed down by a pointer right now.
    bool down() const { return down_; }
    // Shrinks to this scale while pressed (1: no effect).
    float downScale = 0.95f;
    // Clicks also toggle the selection (check) or select (radio).
    bool changeStateOnClick = true;

    std::string text() const override;
    void setText(std::string_view t) override;
    std::string icon() const override;
    void setIcon(std::string_view url) override;

    void onConstruct() override;

    // Called by the stage's input dispatch.
    void setDown(bool down);
    void setOver(bool over);
    void clicked();

private:
    void updateState();
    ButtonMode mode_ = ButtonMode::Common;
    bool selected_ = false, down_ = false, over_ = false;
    std::string title_, icon_;
    Vec2 upScale_{1, 1};
};

}  // namespace eng::gui
