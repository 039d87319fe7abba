#pragma once
// The supermarket's tuning values: timings, speeds, limits, prices and small tables. They are fields
// of MartModel (which derives from this), fixed when the model is made and read by name everywhere.
#include <map>
#include <utility>
#include <vector>

#include "platform/math/math.h"
#include "state/MartEnums.h"
#include "state/MartRecords.h"

struct MartTuning {
    // Seconds unless marked otherwise.
    const float ITEM_FLY_DURATION = 0.4f;       // one good's flight between two containers
    const float ITEM_PUT_TAKE_CD = 0.1f;        // between two single-good transfers in an area
    const float MONEY_FLY_DURATION = 0.3f;      // one bill's flight into a pad or a sink
    const float MONEY_CONSUME_CD = 0.06f;       // between two money flights
    const float MONEY_CONSUME_MAX_TIME = 2.5f;  // a whole pile or price moves within this
    const float MONEY_SUITCATE_FIRST_SHOW_TIME = 30;
    const float MONEY_SUITCASE_EXIST_TIME = 30;
    const float MONEY_SUITCASE_SHOW_CD = 100;
    const int MONEY_SUITCASE_CONVERT_NEED_DIAMOND = 1;
    // An upgrade row offers its video when this times the best unlocked good's reference price
    // exceeds the upgrade's money price.
    const float ITEM_VIDEO_FORMAL_RATE = 4;
    // Unlocking this building shows the upgrade buttons and allows the upgrade guide.
    const MartBuilding SHOW_UPGRADE_UI_BTN = MartBuilding::AREA_HIRE_EMPLOYEE;
    const float IDLE_TO_PARKOUR_STAY_TIME = 1;
    const int INSERT_AD_INTV = 60;  // least seconds between two interstitials
    const int AUTO_INSERT_AD_COUNTDOWN = 5;
    const int SHOW_INSERT_AD_START_MAP = 3;  // interstitials only above this shown map
    const int SHOW_VIDEO_AD_ON_PARKOUR_FINISH_START_MAP = 3;
    const int DEFAULT_STACK_CNT = 3;  // goods in hand when no carry upgrade applies
    const float DEFAULT_SPEED = 5;
    const float CUSTOM_SPEED = 4;
    const float PLAYER_TRIGGER_DELAY = 0.5f;  // standing in an area before it starts working
    const float CUSTOMER_CREATE_INTV = 8;
    const float CUSTOMER_PICK_ITEM_DELAY = 0.5f;  // a good rests this long before a customer takes it
    const int VIP_EMPLOYEE_INDEX = 3;
    const int UNLOCK_CHARACTER_NEED_DIAMOND = 3;

    // Character shapes without and with a shopping cart (engine units).
    const eng::Vec3 NO_CART_CHARACTER_CTRL_CENTER{0, 1.4f, 0};
    const eng::Vec3 CART_CHARACTER_CTRL_CENTER{0, 1.4f, 1.35f};
    const eng::Vec3 NO_CART_COLLIDER_CENTER{0, 1.5f, 0};
    const eng::Vec3 CART_COLLIDER_CENTER{0, 1.5f, -0.5f};
    const eng::Vec3 NO_CART_COLLIDER_SIZE{1, 3, 1};
    const eng::Vec3 CART_COLLIDER_SIZE{1, 3, 2};
    const eng::Vec3 CART_SKIN_POSITION{0, 0, -1.5f};

    // The source goods, in the order the wish pool walks them.
    const std::vector<MartItem> lstBaseItem{MartItem::TOMATO,  MartItem::EGG,     MartItem::STEAK,
                                            MartItem::ORANGE,  MartItem::FLOUR,   MartItem::CHICKEN,
                                            MartItem::LETTUCE, MartItem::MILK,    MartItem::SPAGHETTI};

    // Unlocked stands and tables -> most customers in the shop at once. Other counts are the scene
    // manager's to decide.
    const std::map<int, int> CUSTOMER_MAX{{1, 6}, {2, 10}};

    // Budget ranges (min, max) of a new customer; entry n (1-based, index n - 1) is for a shop that
    // sells n kinds of goods, capped at 18.
    const std::vector<std::pair<int, int>> CUSTOM_ENTER_MONEY{
        {5, 15},   {10, 22},  {15, 28},  {20, 30},  {20, 35},  {20, 50},  {30, 75},  {30, 100}, {30, 150},
        {30, 150}, {30, 200}, {30, 200}, {30, 200}, {30, 200}, {30, 200}, {30, 200}, {30, 200}, {30, 200},
    };

    // Weight of each good when a wish list is drawn.
    const std::map<MartItem, int> WISH_ITEM_WEIGHT{
        {MartItem::TOMATO, 10},        {MartItem::CANNED_TOMATO, 10}, {MartItem::EGG, 10},
        {MartItem::FRIED_EGG, 15},     {MartItem::STEAK, 15},         {MartItem::FRIED_STEAK, 15},
        {MartItem::ORANGE, 20},        {MartItem::ORANGE_JUICE, 20},  {MartItem::FLOUR, 20},
        {MartItem::BREAD, 25},         {MartItem::CHICKEN, 25},       {MartItem::FRIED_CHICKEN, 25},
        {MartItem::LETTUCE, 25},       {MartItem::SALAD, 25},         {MartItem::MILK, 25},
        {MartItem::CAKE, 25},          {MartItem::SPAGHETTI, 25},     {MartItem::COOKED_SPAGHETTI, 25},
    };

    // Reference money value per good; sizes video rewards and offers.
    const std::map<MartItem, int> ITEM_VIDEO_FORMAL_PRICE{
        {MartItem::TOMATO, 50},           {MartItem::CANNED_TOMATO, 50},   {MartItem::EGG, 100},
        {MartItem::FRIED_EGG, 150},       {MartItem::STEAK, 450},          {MartItem::FRIED_STEAK, 600},
        {MartItem::ORANGE, 1800},         {MartItem::ORANGE_JUICE, 2500},  {MartItem::FLOUR, 7500},
        {MartItem::BREAD, 16000},         {MartItem::CHICKEN, 45000},      {MartItem::FRIED_CHICKEN, 60000},
        {MartItem::LETTUCE, 150000},      {MartItem::SALAD, 200000},       {MartItem::MILK, 250000},
        {MartItem::CAKE, 300000},         {MartItem::SPAGHETTI, 790000},   {MartItem::COOKED_SPAGHETTI, 1080000},
    };

    // What each goods-holding building holds: the box shelves and stands of the source goods, and
    // the conversion tables with their raw good. No entry for the checkout or the areas.
    const std::map<MartBuilding, ShelfData> DIC_SHELF_DATA = MakeShelfData();

private:
    static std::map<MartBuilding, ShelfData> MakeShelfData();
};
