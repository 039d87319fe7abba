/*
 * Lays out and draws text, caching the result until the text, a variable or the relevant width
 * changes. layout() is the gate: it calls the virtual relayout() when the cache is stale, then
 * applies auto-sizing, shrinking and alignment, and draw() goes through it. The plain label lays
 * out one style, the rich label turns markup into styled spans and images, and the text input
 * shows its prompt, its text or stars. Code that changes anything the layout depends on must mark
 * it dirty.
 */
#include "platform/gui/label.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gui/draw_context.h"
#include "platform/gui/stage.h"
#include "platform/gui/ubb_parser.h"
#include "platform/input/utf8.h"
#include "platform/log/log.h"

namespace eng::gui {

namespace {
int alignIndex(HAlign a) { return a == HAlign::Left ? 0 : a == HAlign::Center ? 1 : 2; }

// Replaces {name} with its variable and {name=default} with the default when the variable is
// unset: "{n=5} left" becomes "5 left", or "3 left" once n is 3. An unset name without a default
// vanishes, and an unclosed brace is copied as written.
std::string fillVars(std::string_view text, const std::map<std::string, std::string, std::less<>>& vars) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t open = text.find('{', i);
        if (open == std::string_view::npos) {
            out += text.substr(i);
            break;
        }
        std::size_t close = text.find('}', open);
        if (close == std::string_view::npos) {
            out += text.substr(i);
            break;
        }
        out += text.substr(i, open - i);
        std::string_view body = text.substr(open + 1, close - open - 1);
        std::size_t eq = body.find('=');
        std::string_view name = body.substr(0, eq);
        auto it = vars.find(name);
        if (it != vars.end()) out += it->second;
        else if (eq != std::string_view::npos) out += body.substr(eq + 1);
        i = close + 1;
    }
    return out;
}

std::string decodeEntities(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            auto semi = s.find(';', i);
            // The limit keeps a stray ampersand from pairing with a distant semicolon; the longest
            // names here, as in "&quot;", put it 5 places on.
            if (semi != std::string_view::npos && semi - i <= 6) {
                std::string_view e = s.substr(i + 1, semi - i - 1);
                const char* rep = e == "lt" ? "<" : e == "gt" ? ">" : e == "amp" ? "&" : e == "quot" ? "\"" : e == "apos" ? "'" : nullptr;
                if (rep) {
                    out += rep;
                    // The loop's increment then steps past the semicolon. Replacements are not
                    // scanned again, so "&amp;lt;" yields "&lt;".
                    i = semi;
                    continue;
                }
            }
        }
        out += s[i];
    }
    return out;
}

std::string attrOf(std::string_view tag, std::string_view name) {
    std::size_t p = 0;
    while ((p = tag.find(name, p)) != std::string_view::npos) {
        std::size_t q = p + name.size();
        // Needs a space or the start before the name and an equals sign after it, so "size" does
        // not match inside "fontsize=20".
        if ((p == 0 || tag[p - 1] == ' ') && q < tag.size() && tag[q] == '=') {
            ++q;
            char quote = q < tag.size() && (tag[q] == '"' || tag[q] == '\'') ? tag[q] : 0;
            if (quote) ++q;
            // An unquoted value stops at a space or slash, so a url needs quotes.
            std::size_t e = quote ? tag.find(quote, q) : tag.find_first_of(" />", q);
            return std::string(tag.substr(q, e == std::string_view::npos ? std::string_view::npos : e - q));
        }
        p = q;
    }
    return {};
}
}  // namespace

Label::Label() {
    kind_ = WidgetKind::Label;
    style_.color = {0, 0, 0, 1};
}

void Label::setText(std::string_view t) {
    if (t == text_) return;
    text_ = std::string(t);
    markDirty();
    // These modes derive the size from the text, so laying out now lets callers read the new size
    // at once.
    if (autoSize_ != AutoSize::None && autoSize_ != AutoSize::Shrink) layout();
}

void Label::setAutoSize(AutoSize a) {
    autoSize_ = a;
    markDirty();
}

void Label::setVar(std::string_view name, std::string_view value) {
    vars_[std::string(name)] = std::string(value);
    markDirty();
}

std::string Label::shownText() const { return templateVars ? fillVars(text_, vars_) : text_; }

const TextLayout& Label::layout() const {
    // Zero stands for a layout that does not depend on the label's width, so resizing such a label
    // does not make the cache stale.
    float w = autoSize_ == AutoSize::Both || singleLine ? 0 : width();
    if (dirty_ || laidWidth_ != w) {
        dirty_ = false;
        laidWidth_ = w;
        relayout();
        if (autoSize_ == AutoSize::Both || autoSize_ == AutoSize::Height) {
            // layout() is const because draw() calls it, yet auto-sizing has to change the widget
            // itself.
            auto* self = const_cast<Label*>(this);
            float nw = autoSize_ == AutoSize::Both ? std::ceil(layout_.width) : width();
            self->setSize(nw, std::ceil(layout_.height));
            // The layout just made fits the new size, so it is marked current again whatever
            // setSize did to the flag.
            dirty_ = false;
            laidWidth_ = autoSize_ == AutoSize::Both || singleLine ? 0 : width();
        }
        shrink_ = 1;
        // Takes the tighter axis and never enlarges: text 200 by 20 in a label 100 by 20 gives
        // 0.5. Empty text keeps 1 and avoids a division by zero.
        if (autoSize_ == AutoSize::Shrink && layout_.width > 0 && layout_.height > 0)
            shrink_ = std::min({1.0f, width() / layout_.width, height() / layout_.height});
        // Alignment works in unscaled text units because draw() scales afterwards: a width of 100
        // at shrink 0.5 aligns within 200.
        alignLines(layout_, alignIndex(align), autoSize_ == AutoSize::Both ? layout_.width : width() / shrink_);
    }
    return layout_;
}

void Label::relayout() const {
    float w = autoSize_ == AutoSize::Both || autoSize_ == AutoSize::Shrink || singleLine ? 0 : width();
    layout_ = layoutText(shownText(), style_, w);
}

void Label::draw(DrawContext& dc) const {
    const TextLayout& l = layout();
    float s = shrink_;
    float h = l.height * s;
    // Uses the scaled height: text 20 high in a label 40 high starts at 10 when centred.
    float y = verticalAlign == VAlign::Top ? 0 : verticalAlign == VAlign::Middle ? (height() - h) * 0.5f : height() - h;
    Affine keep = dc.transform;
    // The rightmost transform applies first, so the text is scaled and then moved; y is not
    // shrunk.
    if (s != 1) dc.transform = dc.transform * Affine::translate(0, y) * Affine::scale(s, s);
    else dc.transform = dc.transform * Affine::translate(0, y);
    dc.drawText(l, {0, 0}, style_);
    for (const PlacedImage& im : l.images) {
        ImageSource src = resolveImage(im.url);
        if (src.vector) dc.drawVector(*src.vector, im.rect, {1, 1, 1, 1}, {});
        else if (!src.atlasKey.empty()) dc.drawAtlasImage(src.atlasKey, im.rect, {1, 1, 1, 1}, {}, {});
    }
    dc.transform = keep;
}

RichLabel::RichLabel() { kind_ = WidgetKind::RichLabel; }

void RichLabel::relayout() const {
    std::string shown = shownText();
    // Variables are filled in before parsing, so their values can carry markup too.
    parsed_ = ubbEnabled ? UbbParser::current().parse(shown) : shown;
    // The HTML subset: <br>, <font color size>, <b>, <i>, <u>, <img src width height>.
    std::vector<TextSpan> spans;
    // The bottom entry is the label's own style and is never popped, so stack.back() stays valid
    // after surplus closing tags.
    std::vector<TextStyle> stack{style_};
    std::string cur;
    // Ends a run of equally styled text. Entities are decoded only here, after tags are split off,
    // so "&lt;b&gt;" shows as text and not as a tag.
    auto flush = [&] {
        if (cur.empty()) return;
        spans.push_back({decodeEntities(cur), stack.back(), {}, {}});
        cur.clear();
    };
    std::string_view s = parsed_;
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] != '<') {
            cur += s[i++];
            continue;
        }
        std::size_t e = s.find('>', i);
        if (e == std::string_view::npos) {
            cur += s.substr(i);
            break;
        }
        std::string_view tag = s.substr(i + 1, e - i - 1);
        i = e + 1;
        bool close = !tag.empty() && tag[0] == '/';
        if (close) tag.remove_prefix(1);
        std::string_view name = tag.substr(0, tag.find_first_of(" /"));
        if (name == "br") {
            cur += '\n';
        } else if (name == "font" || name == "b" || name == "i" || name == "u") {
            flush();
            if (close) {
                // A closing tag pops the newest style whatever its name, so tags have to nest
                // properly.
                if (stack.size() > 1) stack.pop_back();
            } else {
                // Starts from the enclosing style, so a nested tag changes only what it names.
                TextStyle st = stack.back();
                if (name == "b") st.bold = true;
                if (name == "font") {
                    std::string c = attrOf(tag, "color");
                    Color col;
                    if (!c.empty() && parseColor(c, col)) st.color = col;
                    std::string sz = attrOf(tag, "size");
                    if (!sz.empty()) {
                        float v = std::strtof(sz.c_str(), nullptr);
                        // strtof gives 0 for text that is not a number, so such a size keeps the
                        // enclosing one.
                        if (v > 0 && v < 1000) st.size = v;
                    }
                }
                stack.push_back(st);
            }
        } else if (name == "img") {
            flush();
            std::string src = attrOf(tag, "src");
            ImageSource is = resolveImage(src);
            Vec2 sz = is.naturalSize;
            std::string w = attrOf(tag, "width"), h = attrOf(tag, "height");
            // Each attribute overrides one axis alone: a 64 by 64 picture with width 32 becomes 32
            // by 64.
            if (!w.empty()) sz.x = std::strtof(w.c_str(), nullptr);
            if (!h.empty()) sz.y = std::strtof(h.c_str(), nullptr);
            // Without a usable size the image takes a square of the current font size.
            if (sz.x <= 0 || sz.y <= 0) sz = {stack.back().size, stack.back().size};
            spans.push_back({{}, stack.back(), src, sz});
        } else {
            // Unknown markup shows as written.
            cur += '<';
            // The slash was stripped from the tag above, so it is put back.
            cur += close ? "/" : "";
            cur += tag;
            cur += '>';
        }
    }
    flush();
    float w = autoSize_ == AutoSize::Both || autoSize_ == AutoSize::Shrink || singleLine ? 0 : width();
    layout_ = layoutText(spans, w);
}

TextInput::TextInput() {
    kind_ = WidgetKind::TextInput;
    autoSize_ = AutoSize::None;
    singleLine = true;
}

bool TextInput::focused() const { return stage() && stage()->focus() == this; }

void TextInput::setText(std::string_view t) {
    std::string v(t);
    // A maxLength of 0 or less sets no limit here, unlike typed text, which then falls back to
    // kTypedLimit.
    if (maxLength > 0) v.resize(utf8::prefixBytes(v, static_cast<std::size_t>(maxLength)));  // at a character boundary
    Label::setText(v);
}

void TextInput::insertText(std::string_view typed) {
    bool replaced = false;
    std::string add = utf8::repaired(typed, &replaced);
    if (replaced) Log::warning("gui: typed text that is not valid UTF-8 shows replacement characters in \"" + name() + "\"");
    if (singleLine)
        std::erase_if(add, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    const std::size_t limit = static_cast<std::size_t>(maxLength > 0 ? maxLength : kTypedLimit);
    const std::size_t have = utf8::length(text_);
    // Runs after control characters are removed, so they use up no room. With limit 5 and 3
    // characters present, typing "abcd" adds "ab".
    add.resize(have >= limit ? 0 : utf8::prefixBytes(add, limit - have));
    // Nothing left to add means no change and no onChanged call.
    if (add.empty()) return;
    Label::setText(text_ + add);
    if (onChanged) onChanged(*this);
}

void TextInput::backspace() {
    if (text_.empty()) return;
    // Cuts at the start of the last character, not the last byte, so the text stays valid UTF-8.
    Label::setText(text_.substr(0, utf8::lastStart(text_)));
    if (onChanged) onChanged(*this);
}

void TextInput::relayout() const {
    // One star per character, not per byte, so accented letters do not lengthen the masked text.
    std::string shown = text_.empty() ? promptText : (password ? std::string(utf8::length(text_), '*') : text_);
    TextStyle st = style_;
    if (text_.empty()) st.color.a *= 0.5f;
    layout_ = layoutText(shown, st, 0);
}

void TextInput::draw(DrawContext& dc) const {
    Label::draw(dc);
    if (focused()) {
        // The caret after the text.
        const TextLayout& l = layout();
        // With no text the layout holds the prompt, whose width must not push the caret along.
        float x = text_.empty() ? 0 : l.width;
        float h = style_.size * 1.1f;
        // Keeps the 2-wide caret inside the field: at width 100 it starts no further than 98, even
        // when the text runs past the edge.
        dc.fillRect({std::min(x + 1, std::max(0.0f, width() - 2)), (height() - h) * 0.5f, 2, h}, style_.color);
    }
}

}  // namespace eng::gui
