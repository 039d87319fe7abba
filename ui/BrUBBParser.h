#pragma once
// The game's text markup parser: the toolkit's UBB parser with the tag br, a line break.
#include "platform/gui/ubb_parser.h"

class BrUBBParser : public eng::gui::UbbParser {
public:
    BrUBBParser();
};
