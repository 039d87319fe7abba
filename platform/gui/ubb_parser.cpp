/*
 * Turns bracket markup into the tags rich text reads, in one pass from left to right. The parser
 * copies plain text with its markup characters escaped, and looks up each bracketed tag in a
 * handler table that the constructor fills and addHandler extends. A handler's result goes into
 * the output unescaped, so handlers clean their own attributes. One shared parser, replaceable
 * through install, serves callers of current().
 */
#include "platform/gui/ubb_parser.h"

namespace eng::gui {

namespace {
// Built on first use, so it is ready whenever current() or install() is first called.
std::shared_ptr<UbbParser>& installed() {
    static std::shared_ptr<UbbParser> p = std::make_shared<UbbParser>();
    return p;
}

// Drops the characters that could end the attribute or the tag early: re"d> becomes red.
std::string quoteAttr(std::string_view a) {
    std::string out;
    for (char c : a)
        if (c != '"' && c != '<' && c != '>') out += c;
    return out;
}
}  // namespace

UbbParser::UbbParser() {
    // The returned handler keeps only the pointer, so html must outlive it; string literals do.
    auto simple = [](const char* html) {
        return [html](std::string_view, bool end, std::string_view) {
            return end ? std::string("</") + html + ">" : std::string("<") + html + ">";
        };
    };
    handlers_["b"] = simple("b");
    handlers_["i"] = simple("i");
    handlers_["u"] = simple("u");
    handlers_["color"] = [](std::string_view, bool end, std::string_view attr) {
        return end ? std::string("</font>") : "<font color=\"" + quoteAttr(attr) + "\">";
    };
    handlers_["size"] = [](std::string_view, bool end, std::string_view attr) {
        return end ? std::string("</font>") : "<font size=\"" + quoteAttr(attr) + "\">";
    };
    // Both tags vanish and the text between them stays; the address is not used.
    handlers_["url"] = [](std::string_view, bool end, std::string_view) { return std::string(); };
    // [img]url[/img]: the url sits between the tags; parse() hands it over as the end tag's attribute.
    handlers_["img"] = [](std::string_view, bool end, std::string_view attr) {
        return end ? "<img src=\"" + quoteAttr(attr) + "\"/>" : std::string();
    };
}

// A handler under an existing name replaces it, built-in tags included.
void UbbParser::addHandler(std::string tag, TagHandler handler) { handlers_[std::move(tag)] = std::move(handler); }

bool UbbParser::hasHandler(std::string_view tag) const { return handlers_.find(tag) != handlers_.end(); }

std::string UbbParser::parse(std::string_view text) const {
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t i = 0;
    while (i < text.size()) {
        char ch = text[i];
        // Only a backslash right before '[' is an escape: \[b] comes out as [b]. Any other
        // backslash is kept as text.
        if (ch == '\\' && i + 1 < text.size() && text[i + 1] == '[') {
            out += '[';
            i += 2;
            continue;
        }
        if (ch != '[') {
            // Rich text reads markup; a plain '<' must stay text.
            if (ch == '<') out += "&lt;";
            else if (ch == '>') out += "&gt;";
            else if (ch == '&') out += "&amp;";
            else out += ch;
            ++i;
            continue;
        }
        std::size_t close = text.find(']', i + 1);
        if (close == std::string_view::npos) {
            out += text.substr(i);
            break;
        }
        std::string_view inner = text.substr(i + 1, close - i - 1);
        // For [color=#ff0000] the tag is color and the attribute #ff0000; for [/b] the tag is b
        // and end is true.
        bool end = !inner.empty() && inner[0] == '/';
        if (end) inner.remove_prefix(1);
        std::size_t eq = inner.find('=');
        std::string_view tag = inner.substr(0, eq);
        std::string_view attr = eq == std::string_view::npos ? std::string_view{} : inner.substr(eq + 1);
        auto h = handlers_.find(tag);
        // The empty-name test keeps [] and [=x] as text even if a handler was added under an empty
        // name.
        if (h == handlers_.end() || tag.empty()) {
            out += text.substr(i, close - i + 1);
            i = close + 1;
            continue;
        }
        if (!end && tag == "img" && attr.empty()) {
            // The url is the text up to [/img].
            std::size_t endTag = text.find("[/img]", close + 1);
            if (endTag != std::string_view::npos) {
                // For [img]a.png[/img], close is 4 and endTag is 10, so five characters are passed
                // on and i moves to 16, past the six of the end tag.
                out += h->second(tag, true, text.substr(close + 1, endTag - close - 1));
                i = endTag + 6;
                continue;
            }
        }
        out += h->second(tag, end, attr);
        i = close + 1;
    }
    return out;
}

const UbbParser& UbbParser::current() { return *installed(); }

// A null parser is ignored, since current() dereferences the pointer without a test. A reference
// from current() lasts only while that parser is installed or owned elsewhere.
void UbbParser::install(std::shared_ptr<UbbParser> parser) {
    if (parser) installed() = std::move(parser);
}

}  // namespace eng::gui
