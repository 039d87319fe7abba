#pragma once
// The UBB markup parser used by rich text: "[tag=attr]...[/tag]" becomes the HTML subset rich
// text understands. Tags: color, size, b, i, u, img, url. A game adds its own tags with
// addHandler (a handler maps the start and end tag to replacement text). Unknown tags stay as
// written.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace eng::gui {

class UbbParser {
public:
    // tag name, end tag?, the attribute after '=' (may be empty) -> the replacement
    using TagHandler = std::function<std::string(std::string_view tag, bool end, std::string_view attr)>;

    UbbParser();
    virtual ~UbbParser() = default;
    void addHandler(std::string tag, TagHandler handler);
    bool hasHandler(std::string_view tag) const;
    virtual std::string parse(std::string_view text) const;

    // The parser rich text uses; install a game's own at start-up. Never none.
    static const UbbParser& current();
    static void install(std::shared_ptr<UbbParser> parser);

private:
    std::map<std::string, TagHandler, std::less<>> handlers_;
};

}  // namespace eng::gui
