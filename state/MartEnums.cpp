/*
 * Turns the game's enum values into readable text for log lines. The overloads of EnumName cast
 * their value to int; those for densely numbered enums use it as an index into a name table
 * through nameFrom, while the one for MartBuilding works out its text from number ranges, because
 * building ids have large gaps. The tables are matched to the enums by position alone, so a new
 * enumerator in the header needs its name at the same index here. Nothing is stored, so calls may
 * come in any order.
 */
#include "state/MartEnums.h"

#include <array>
#include <string_view>
#include <utility>

namespace {

// The negative test comes before the cast to size_t, and the bound comes from the array's own size
// N, so a damaged or unknown number never indexes past the table. An empty slot also falls through
// to the number, which covers a table with fewer names than its declared size. For example, item
// 25 against the 20 item names gives "25".
template <std::size_t N>
std::string nameFrom(const std::array<std::string_view, N>& names, int value) {
    if (value >= 0 && static_cast<std::size_t>(value) < N && !names[static_cast<std::size_t>(value)].empty())
        return std::string(names[static_cast<std::size_t>(value)]);
    return std::to_string(value);
}

// The index is the MartItem value, so ORANGE_JUICE must stay at 10. The product building names
// read this table too, so a shifted entry would mislabel both goods and buildings.
constexpr std::array<std::string_view, 20> kItemNames{
    "NONE",          "TOMATO",      "EGG",    "STEAK",         "CANNED_TOMATO", "FRIED_EGG",        "FRIED_STEAK",
    "ORANGE",        "FLOUR",       "CHICKEN", "ORANGE_JUICE", "BREAD",         "FRIED_CHICKEN",    "LETTUCE",
    "SALAD",         "MILK",        "CAKE",   "SPAGHETTI",     "COOKED_SPAGHETTI", "MAX"};

// The index is the MartUpgradeType value, 0 to 59; CHECKOUT_SPEED, for instance, sits at 36. A new
// type goes at the end here, and the array size grows with it.
constexpr std::array<std::string_view, 60> kUpgradeNames{
    "NONE",
    "PLAYER_CARRY",
    "EMPLOYEE1_CARRY",
    "EMPLOYEE1_SPEED",
    "PORTER_CARRY",
    "PORTER_SPEED",
    "EMPLOYEE2_CARRY",
    "EMPLOYEE2_SPEED",
    "EMPLOYEE3_CARRY",
    "EMPLOYEE3_SPEED",
    "PORTER2_CARRY",
    "PORTER2_SPEED",
    "TOMATO_SHELF_CAPACITY",
    "EGG_SHELF_CAPACITY",
    "STEAK_SHELF_CAPACITY",
    "ORANGE_SHELF_CAPACITY",
    "FLOUR_SHELF_CAPACITY",
    "CHICKEN_SHELF_CAPACITY",
    "TOMATO_PRODUCTION_PRICE",
    "EGG_PRODUCTION_PRICE",
    "STEAK_PRODUCTION_PRICE",
    "ORANGE_PRODUCTION_PRICE",
    "FLOUR_PRODUCTION_PRICE",
    "CHICKEN_PRODUCTION_PRICE",
    "TOMATO_CONV_TABLE_PRICE",
    "EGG_CONV_TABLE_PRICE",
    "STEAK_CONV_TABLE_PRICE",
    "ORANGE_CONV_TABLE_PRICE",
    "FLOUR_CONV_TABLE_PRICE",
    "CHICKEN_CONV_TABLE_PRICE",
    "TOMATO_CONV_TABLE_SPEED",
    "EGG_CONV_TABLE_SPEED",
    "STEAK_CONV_TABLE_SPEED",
    "ORANGE_CONV_TABLE_SPEED",
    "FLOUR_CONV_TABLE_SPEED",
    "CHICKEN_CONV_TABLE_SPEED",
    "CHECKOUT_SPEED",
    "TOMATO_SHELF_BOX_COUNT",
    "EGG_SHELF_BOX_COUNT",
    "STEAK_SHELF_BOX_COUNT",
    "ORANGE_SHELF_BOX_COUNT",
    "FLOUR_SHELF_BOX_COUNT",
    "CHICKEN_SHELF_BOX_COUNT",
    "EMPLOYEE4_CARRY",
    "EMPLOYEE4_SPEED",
    "LETTUCE_SHELF_CAPACITY",
    "LETTUCE_PRODUCTION_PRICE",
    "LETTUCE_CONV_TABLE_PRICE",
    "LETTUCE_CONV_TABLE_SPEED",
    "LETTUCE_SHELF_BOX_COUNT",
    "MILK_SHELF_CAPACITY",
    "MILK_PRODUCTION_PRICE",
    "MILK_CONV_TABLE_PRICE",
    "MILK_CONV_TABLE_SPEED",
    "MILK_SHELF_BOX_COUNT",
    "SPAGHETTI_SHELF_CAPACITY",
    "SPAGHETTI_PRODUCTION_PRICE",
    "SPAGHETTI_CONV_TABLE_PRICE",
    "SPAGHETTI_CONV_TABLE_SPEED",
    "SPAGHETTI_SHELF_BOX_COUNT",
};

// The source goods in box-shelf order, for the shelf and shelf-upgrade names.
constexpr std::array<std::string_view, 9> kShelfGoods{"TOMATO",  "EGG",     "STEAK", "ORANGE",   "FLOUR",
                                                     "CHICKEN", "LETTUCE", "MILK",  "SPAGHETTI"};

}  // namespace

std::string EnumName(GameMode value) {
    static constexpr std::array<std::string_view, 3> names{"NONE", "PARKOUR", "IDLE"};
    return nameFrom(names, static_cast<int>(value));
}

std::string EnumName(MartCharacterType value) {
    static constexpr std::array<std::string_view, 4> names{"CUSTOMER", "EMPLOYEE", "PLAYER", "PORTER"};
    return nameFrom(names, static_cast<int>(value));
}

std::string EnumName(ShelfType value) {
    static constexpr std::array<std::string_view, 3> names{"SHELF", "PRODUCT", "CONVERT_TABLE"};
    return nameFrom(names, static_cast<int>(value));
}

std::string EnumName(MartUpgradeGroup value) {
    static constexpr std::array<std::string_view, 2> names{"CHARACTER", "BUILDING"};
    return nameFrom(names, static_cast<int>(value));
}

std::string EnumName(MartItem value) { return nameFrom(kItemNames, static_cast<int>(value)); }

std::string EnumName(MartUpgradeType value) { return nameFrom(kUpgradeNames, static_cast<int>(value)); }

// The switch handles the ids that follow no pattern, along with the BEGIN and END markers;
// whatever it leaves goes on to the range checks below.
std::string EnumName(MartBuilding value) {
    const int v = static_cast<int>(value);
    switch (value) {
        case MartBuilding::NONE: return "NONE";
        case MartBuilding::CHECKOUT_COUNTER: return "CHECKOUT_COUNTER";
        case MartBuilding::AREA_HIRE_EMPLOYEE: return "AREA_HIRE_EMPLOYEE";
        case MartBuilding::AREA_BORN_PORTER: return "AREA_BORN_PORTER";
        case MartBuilding::AREA_UPGRADE_SHELF: return "AREA_UPGRADE_SHELF";
        case MartBuilding::AREA_ENTER_PARKOUR: return "AREA_ENTER_PARKOUR";
        case MartBuilding::AREA_UNLOCK_MAP1: return "AREA_UNLOCK_MAP1";
        case MartBuilding::AREA_HIRE_EMPLOYEE2: return "AREA_HIRE_EMPLOYEE2";
        case MartBuilding::AREA_HIRE_EMPLOYEE3: return "AREA_HIRE_EMPLOYEE3";
        case MartBuilding::AREA_BORN_PORTER2: return "AREA_BORN_PORTER2";
        case MartBuilding::AREA_HIRE_EMPLOYEE4: return "AREA_HIRE_EMPLOYEE4";
        case MartBuilding::GARBAGE_0: return "GARBAGE_0";
        case MartBuilding::PRODUCT_BEGIN: return "PRODUCT_BEGIN";
        case MartBuilding::PRODUCT_END: return "PRODUCT_END";
        case MartBuilding::SHELF_BEGIN: return "SHELF_BEGIN";
        case MartBuilding::SHELF_END: return "SHELF_END";
        default: break;
    }
    // The offset differs by range: products subtract 200 because kItemNames has NONE at 0, shelves
    // and upgrade areas subtract 301 and 401 because kShelfGoods starts straight at TOMATO. So 210
    // reads index 10 and gives "PRODUCT_ORANGE_JUICE", and 304 reads index 3 and gives
    // "SHELF_ORANGE".
    if (v > 200 && v < 219) return "PRODUCT_" + std::string(kItemNames[static_cast<std::size_t>(v - 200)]);
    if (v > 300 && v < 310) return "SHELF_" + std::string(kShelfGoods[static_cast<std::size_t>(v - 301)]);
    if (v > 400 && v < 410) return "AREA_UPGRADE_SHELF_" + std::string(kShelfGoods[static_cast<std::size_t>(v - 401)]);
    return std::to_string(v);
}
