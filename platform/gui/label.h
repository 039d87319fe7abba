#pragma once
// Text widgets: Label (one style, wrapping, alignment, template variables "{name=default}"),
// RichLabel (UBB markup through the stage's parser: colour, size, bold, line breaks, images) and
// TextInput (editable, with a prompt).
#include <map>
#include <memory>

#include "platform/gui/loader.h"
#include "platform/gui/text_layout.h"
#include "platform/gui/widget.h"

namespace eng::gui {

enum class AutoSize : std::uint8_t { None, Both, Height, Shrink };

class Label : public Widget {
public:
    Label();
    std::string text() const override { return text_; }
    void setText(std::string_view t) override;
    TextStyle& style() { markDirty(); return style_; }
    const TextStyle& style() const { return style_; }
    Color color() const override { return style_.color; }
    void setColor(Color c) override { style_.color = c; }
    HAlign align = HAlign::Left;
    VAlign verticalAlign = VAlign::Top;
    AutoSize autoSize() const { return autoSize_; }
    void setAutoSize(AutoSize a);
    bool singleLine = false;

    // Template variables: "{name=default}" in the text shows the variable's value.
    bool templateVars = false;
    void setVar(std::string_view name, std::string_view value);
    void flushVars() { markDirty(); }

    // The laid-out text (laid out on demand, again only when text, style or width changed).
    const TextLayout& layout() const;
    // The text as shown (variables filled in).
    std::string shownText() const;

    void onSizeChanged() override { markDirty(); }
    void draw(DrawContext& dc) const override;

protected:
    void markDirty() { dirty_ = true; }
    virtual void relayout() const;
    std::string text_;
    TextStyle style_;
    AutoSize autoSize_ = AutoSize::Both;
    std::map<std::string, std::string, std::less<>> vars_;
    mutable TextLayout layout_;
    mutable bool dirty_ = true;
    mutable float laidWidth_ = -1;
    mutable float shrink_ = 1;
};

class RichLabel : public Label {
public:
    RichLabel();
    // The markup after the UBB parser ran (an HTML subset: <br>, <font color= size=>, <b>, <img>).
    const std::string& parsedText() const { return parsed_; }
    bool ubbEnabled = true;

protected:
    void relayout() const override;

private:
    mutable std::string parsed_;
};

class TextInput : public Label {
public:
    // Characters typing may put into a field without a maxLength of its own.
    static constexpr int kTypedLimit = 256;

    TextInput();
    std::string promptText;
    int maxLength = 0;  // characters; 0: no limit for set text, kTypedLimit for typing
    bool password = false;
    bool focused() const;
    void setText(std::string_view t) override;
    // Listeners of edits.
    std::function<void(TextInput&)> onChanged;
    std::function<void(TextInput&)> onSubmit;
    // Typing into it (the stage routes the focused input's typing here). Malformed UTF-8 shows as
    // replacement characters (logged); a single-line field drops control characters; typing stops
    // at the length limit. Backspace takes the last whole character.
    void insertText(std::string_view utf8);
    void backspace();
    void draw(DrawContext& dc) const override;

protected:
    void relayout() const override;
};

}  // namespace eng::gui
