/*
 * Writes an opening br tag in angle brackets and a closing one as nothing.
 */
#include "ui/BrUBBParser.h"

#include <string>

BrUBBParser::BrUBBParser() {
    addHandler("br", [](std::string_view tag, bool end, std::string_view) {
        return end ? std::string() : "<" + std::string(tag) + ">";
    });
}
