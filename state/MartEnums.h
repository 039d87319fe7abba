#pragma once
// The game's shared enumerations. Every one is saved and passed around as its int value.
#include <string>

enum class GameMode : int { NONE = 0, PARKOUR = 1, IDLE = 2 };

enum class MartCharacterType : int { CUSTOMER = 0, EMPLOYEE = 1, PLAYER = 2, PORTER = 3 };

// SHELF: a box shelf; PRODUCT: the stand of a source good; CONVERT_TABLE: a conversion table, which
// also sells its product.
enum class ShelfType : int { SHELF = 0, PRODUCT = 1, CONVERT_TABLE = 2 };

enum class MartUpgradeGroup : int { CHARACTER = 0, BUILDING = 1 };

// The goods. Source goods come off the truck; each product is made from one source good at its table.
enum class MartItem : int {
    NONE = 0,
    TOMATO = 1,
    EGG = 2,
    STEAK = 3,
    CANNED_TOMATO = 4,
    FRIED_EGG = 5,
    FRIED_STEAK = 6,
    ORANGE = 7,
    FLOUR = 8,
    CHICKEN = 9,
    ORANGE_JUICE = 10,
    BREAD = 11,
    FRIED_CHICKEN = 12,
    LETTUCE = 13,
    SALAD = 14,
    MILK = 15,
    CAKE = 16,
    SPAGHETTI = 17,
    COOKED_SPAGHETTI = 18,
    MAX = 19,
};

// Ids of buildings and areas. A product building is 200 + its good; box shelves and their upgrade
// areas follow the source goods in the order TOMATO, EGG, STEAK, ORANGE, FLOUR, CHICKEN, LETTUCE,
// MILK, SPAGHETTI.
enum class MartBuilding : int {
    NONE = 0,
    CHECKOUT_COUNTER = 101,
    AREA_HIRE_EMPLOYEE = 106,
    AREA_BORN_PORTER = 107,
    AREA_UPGRADE_SHELF = 108,
    AREA_ENTER_PARKOUR = 109,
    AREA_UNLOCK_MAP1 = 110,
    AREA_HIRE_EMPLOYEE2 = 111,
    AREA_HIRE_EMPLOYEE3 = 112,
    AREA_BORN_PORTER2 = 113,
    AREA_HIRE_EMPLOYEE4 = 114,
    GARBAGE_0 = 120,

    PRODUCT_BEGIN = 200,
    PRODUCT_TOMATO = 201,
    PRODUCT_EGG = 202,
    PRODUCT_STEAK = 203,
    PRODUCT_CANNED_TOMATO = 204,
    PRODUCT_FRIED_EGG = 205,
    PRODUCT_FRIED_STEAK = 206,
    PRODUCT_ORANGE = 207,
    PRODUCT_FLOUR = 208,
    PRODUCT_CHICKEN = 209,
    PRODUCT_ORANGE_JUICE = 210,
    PRODUCT_BREAD = 211,
    PRODUCT_FRIED_CHICKEN = 212,
    PRODUCT_LETTUCE = 213,
    PRODUCT_SALAD = 214,
    PRODUCT_MILK = 215,
    PRODUCT_CAKE = 216,
    PRODUCT_SPAGHETTI = 217,
    PRODUCT_COOKED_SPAGHETTI = 218,
    PRODUCT_END = 219,

    SHELF_BEGIN = 300,
    SHELF_TOMATO = 301,
    SHELF_EGG = 302,
    SHELF_STEAK = 303,
    SHELF_ORANGE = 304,
    SHELF_FLOUR = 305,
    SHELF_CHICKEN = 306,
    SHELF_LETTUCE = 307,
    SHELF_MILK = 308,
    SHELF_SPAGHETTI = 309,
    SHELF_END = 310,

    AREA_UPGRADE_SHELF_TOMATO = 401,
    AREA_UPGRADE_SHELF_EGG = 402,
    AREA_UPGRADE_SHELF_STEAK = 403,
    AREA_UPGRADE_SHELF_ORANGE = 404,
    AREA_UPGRADE_SHELF_FLOUR = 405,
    AREA_UPGRADE_SHELF_CHICKEN = 406,
    AREA_UPGRADE_SHELF_LETTUCE = 407,
    AREA_UPGRADE_SHELF_MILK = 408,
    AREA_UPGRADE_SHELF_SPAGHETTI = 409,
};

// Everything that can be bought a level of. The first six goods have their five kinds laid out by
// kind (12-17, 18-23, ...); the last three were added later, five values per good (45-59).
enum class MartUpgradeType : int {
    NONE = 0,
    PLAYER_CARRY = 1,
    EMPLOYEE1_CARRY = 2,
    EMPLOYEE1_SPEED = 3,
    PORTER_CARRY = 4,
    PORTER_SPEED = 5,
    EMPLOYEE2_CARRY = 6,
    EMPLOYEE2_SPEED = 7,
    EMPLOYEE3_CARRY = 8,
    EMPLOYEE3_SPEED = 9,
    PORTER2_CARRY = 10,
    PORTER2_SPEED = 11,

    TOMATO_SHELF_CAPACITY = 12,
    EGG_SHELF_CAPACITY = 13,
    STEAK_SHELF_CAPACITY = 14,
    ORANGE_SHELF_CAPACITY = 15,
    FLOUR_SHELF_CAPACITY = 16,
    CHICKEN_SHELF_CAPACITY = 17,

    TOMATO_PRODUCTION_PRICE = 18,
    EGG_PRODUCTION_PRICE = 19,
    STEAK_PRODUCTION_PRICE = 20,
    ORANGE_PRODUCTION_PRICE = 21,
    FLOUR_PRODUCTION_PRICE = 22,
    CHICKEN_PRODUCTION_PRICE = 23,

    TOMATO_CONV_TABLE_PRICE = 24,
    EGG_CONV_TABLE_PRICE = 25,
    STEAK_CONV_TABLE_PRICE = 26,
    ORANGE_CONV_TABLE_PRICE = 27,
    FLOUR_CONV_TABLE_PRICE = 28,
    CHICKEN_CONV_TABLE_PRICE = 29,

    TOMATO_CONV_TABLE_SPEED = 30,
    EGG_CONV_TABLE_SPEED = 31,
    STEAK_CONV_TABLE_SPEED = 32,
    ORANGE_CONV_TABLE_SPEED = 33,
    FLOUR_CONV_TABLE_SPEED = 34,
    CHICKEN_CONV_TABLE_SPEED = 35,

    CHECKOUT_SPEED = 36,

    TOMATO_SHELF_BOX_COUNT = 37,
    EGG_SHELF_BOX_COUNT = 38,
    STEAK_SHELF_BOX_COUNT = 39,
    ORANGE_SHELF_BOX_COUNT = 40,
    FLOUR_SHELF_BOX_COUNT = 41,
    CHICKEN_SHELF_BOX_COUNT = 42,

    EMPLOYEE4_CARRY = 43,
    EMPLOYEE4_SPEED = 44,

    LETTUCE_SHELF_CAPACITY = 45,
    LETTUCE_PRODUCTION_PRICE = 46,
    LETTUCE_CONV_TABLE_PRICE = 47,
    LETTUCE_CONV_TABLE_SPEED = 48,
    LETTUCE_SHELF_BOX_COUNT = 49,

    MILK_SHELF_CAPACITY = 50,
    MILK_PRODUCTION_PRICE = 51,
    MILK_CONV_TABLE_PRICE = 52,
    MILK_CONV_TABLE_SPEED = 53,
    MILK_SHELF_BOX_COUNT = 54,

    SPAGHETTI_SHELF_CAPACITY = 55,
    SPAGHETTI_PRODUCTION_PRICE = 56,
    SPAGHETTI_CONV_TABLE_PRICE = 57,
    SPAGHETTI_CONV_TABLE_SPEED = 58,
    SPAGHETTI_SHELF_BOX_COUNT = 59,
};

// The highest upgrade type; types run 1..MART_UPGRADE_TYPE_MAX without gaps.
inline constexpr int MART_UPGRADE_TYPE_MAX = 59;

inline constexpr bool IsMartUpgradeType(int value) { return value >= 1 && value <= MART_UPGRADE_TYPE_MAX; }

// Enumerator names for log lines ("GetShelfBuildingIdByItem unhandle item: EGG"); a value with no
// name gives its number.
std::string EnumName(GameMode value);
std::string EnumName(MartCharacterType value);
std::string EnumName(ShelfType value);
std::string EnumName(MartUpgradeGroup value);
std::string EnumName(MartItem value);
std::string EnumName(MartBuilding value);
std::string EnumName(MartUpgradeType value);
