#pragma once
// The translated texts code shows. Each is written in code in its source language and read through
// the language model, so a text without a translation shows as written.
#include <string>
#include <string_view>

struct GameText {
    static constexpr const char* SRC_COMMON_15 = "---Please don't delete the important info below!---";
    static constexpr const char* SRC_ITEM_CANNED_TOMATO = "番茄罐头";
    static constexpr const char* SRC_ITEM_FRIED_EGG = "煎鸡蛋";

    static std::string _(std::string_view text);

    // The note above the device details in the support mail.
    static std::string COMMON_15() { return _(SRC_COMMON_15); }
    static std::string ITEM_CANNED_TOMATO() { return _(SRC_ITEM_CANNED_TOMATO); }
    static std::string ITEM_FRIED_EGG() { return _(SRC_ITEM_FRIED_EGG); }
};
