#pragma once
// The upgrade table ("Data/UpgradeData") in memory. The file is one JSON array of rows; the rows of
// one upgrade type, in file order, are that type's levels 0, 1, 2, ... whatever their `level` member
// says. Each row is kept raw per type and, by the type's kind, as a typed record in the type's list.
#include <map>
#include <string_view>
#include <vector>

#include "platform/json/json_record.h"
#include "state/MartEnums.h"

struct UpgradeCharacterCarry {
    int level = 0;
    int carry = 0;
    int upMoney = 0;
    UpgradeCharacterCarry(int lv, int value, int money) : level(lv), carry(value), upMoney(money) {}
};

struct UpgradeCharacterSpeed {
    int level = 0;
    float speed = 0;
    int upMoney = 0;
    UpgradeCharacterSpeed(int lv, float value, int money) : level(lv), speed(value), upMoney(money) {}
};

struct UpgradeBuildingCapacity {
    int level = 0;
    int capacity = 0;
    int upMoney = 0;
    UpgradeBuildingCapacity(int lv, int value, int money) : level(lv), capacity(value), upMoney(money) {}
};

struct UpgradeBuildingSaleItemPrice {
    int level = 0;
    int price = 0;
    int upMoney = 0;
    UpgradeBuildingSaleItemPrice(int lv, int value, int money) : level(lv), price(value), upMoney(money) {}
};

struct UpgradeBuildingSpeed {
    int level = 0;
    float rate = 0;
    int upMoney = 0;
    UpgradeBuildingSpeed(int lv, float value, int money) : level(lv), rate(value), upMoney(money) {}
};

struct UpgradeShelfBoxCount {
    int level = 0;
    int boxCount = 0;
    int upMoney = 0;
    UpgradeShelfBoxCount(int lv, int value, int money) : level(lv), boxCount(value), upMoney(money) {}
};

// What an upgrade type's value means, and so which typed list holds its rows.
enum class MartUpgradeKind { NONE, CARRY, SPEED, SHELF_CAPACITY, PRICE, TIME, BOX_COUNT };

MartUpgradeKind KindOfUpgrade(MartUpgradeType type);

class MartUpgradeDataScript {
public:
    // One row of the file.
    struct MartUpgradeData {
        int upgradeType = 0;
        int level = 0;  // informative; lookups go by position
        float upAbility = 0;
        int upMoney = 0;  // what buys this level from the one below
    };

    // Upgrade type -> its raw rows in file order (also rows of types outside 1..59).
    std::map<int, std::vector<MartUpgradeData>> dicUpgradeData;

    std::vector<UpgradeCharacterCarry> lstPlayerCarry;
    std::vector<UpgradeCharacterCarry> lstEmployee1Carry;
    std::vector<UpgradeCharacterSpeed> lstEmployee1Speed;
    std::vector<UpgradeCharacterCarry> lstEmployee2Carry;
    std::vector<UpgradeCharacterSpeed> lstEmployee2Speed;
    std::vector<UpgradeCharacterCarry> lstEmployee3Carry;
    std::vector<UpgradeCharacterSpeed> lstEmployee3Speed;
    std::vector<UpgradeCharacterCarry> lstPorterCarry;
    std::vector<UpgradeCharacterSpeed> lstPorterSpeed;
    std::vector<UpgradeCharacterCarry> lstPorter2Carry;
    std::vector<UpgradeCharacterSpeed> lstPorter2Speed;

    std::vector<UpgradeBuildingCapacity> lstTomatoShelfCapacity;
    std::vector<UpgradeBuildingCapacity> lstEggShelfCapacity;
    std::vector<UpgradeBuildingCapacity> lstSteakShelfCapacity;
    std::vector<UpgradeBuildingCapacity> lstOrangeShelfCapacity;
    std::vector<UpgradeBuildingCapacity> lstFlourShelfCapacity;
    std::vector<UpgradeBuildingCapacity> lstChickenShelfCapacity;

    std::vector<UpgradeBuildingSaleItemPrice> lstTomatoProductionPrice;
    std::vector<UpgradeBuildingSaleItemPrice> lstEggProductionPrice;
    std::vector<UpgradeBuildingSaleItemPrice> lstSteakProductionPrice;
    std::vector<UpgradeBuildingSaleItemPrice> lstOrangeProductionPrice;
    std::vector<UpgradeBuildingSaleItemPrice> lstFlourProductionPrice;
    std::vector<UpgradeBuildingSaleItemPrice> lstChickenProductionPrice;

    std::vector<UpgradeBuildingSaleItemPrice> lstTomatoConvTablePrice;
    std::vector<UpgradeBuildingSaleItemPrice> lstEggConvTablePrice;
    std::vector<UpgradeBuildingSaleItemPrice> lstSteakConvTablePrice;
    std::vector<UpgradeBuildingSaleItemPrice> lstOrangeConvTablePrice;
    std::vector<UpgradeBuildingSaleItemPrice> lstFlourConvTablePrice;
    std::vector<UpgradeBuildingSaleItemPrice> lstChickenConvTablePrice;

    std::vector<UpgradeBuildingSpeed> lstTomatoConvTableSpeed;
    std::vector<UpgradeBuildingSpeed> lstEggConvTableSpeed;
    std::vector<UpgradeBuildingSpeed> lstSteakConvTableSpeed;
    std::vector<UpgradeBuildingSpeed> lstOrangeConvTableSpeed;
    std::vector<UpgradeBuildingSpeed> lstFlourConvTableSpeed;
    std::vector<UpgradeBuildingSpeed> lstChickenConvTableSpeed;

    std::vector<UpgradeBuildingSpeed> lstCheckoutSpeed;

    std::vector<UpgradeShelfBoxCount> lstTomatoShelfBoxCount;
    std::vector<UpgradeShelfBoxCount> lstEggShelfBoxCount;
    std::vector<UpgradeShelfBoxCount> lstSteakShelfBoxCount;
    std::vector<UpgradeShelfBoxCount> lstOrangeShelfBoxCount;
    std::vector<UpgradeShelfBoxCount> lstFlourShelfBoxCount;
    std::vector<UpgradeShelfBoxCount> lstChickenShelfBoxCount;

    std::vector<UpgradeCharacterCarry> lstEmployee4Carry;
    std::vector<UpgradeCharacterSpeed> lstEmployee4Speed;

    std::vector<UpgradeBuildingCapacity> lstLettuceShelfCapacity;
    std::vector<UpgradeBuildingSaleItemPrice> lstLettuceProductionPrice;
    std::vector<UpgradeBuildingSaleItemPrice> lstLettuceConvTablePrice;
    std::vector<UpgradeBuildingSpeed> lstLettuceConvTableSpeed;
    std::vector<UpgradeShelfBoxCount> lstLettuceShelfBoxCount;

    std::vector<UpgradeBuildingCapacity> lstMilkShelfCapacity;
    std::vector<UpgradeBuildingSaleItemPrice> lstMilkProductionPrice;
    std::vector<UpgradeBuildingSaleItemPrice> lstMilkConvTablePrice;
    std::vector<UpgradeBuildingSpeed> lstMilkConvTableSpeed;
    std::vector<UpgradeShelfBoxCount> lstMilkShelfBoxCount;

    std::vector<UpgradeBuildingCapacity> lstSpaghettiShelfCapacity;
    std::vector<UpgradeBuildingSaleItemPrice> lstSpaghettiProductionPrice;
    std::vector<UpgradeBuildingSaleItemPrice> lstSpaghettiConvTablePrice;
    std::vector<UpgradeBuildingSpeed> lstSpaghettiConvTableSpeed;
    std::vector<UpgradeShelfBoxCount> lstSpaghettiShelfBoxCount;

    // The table of a text. Text that is not a JSON array gives an empty table with a log line; an
    // element that is not a row object is skipped with a log line; a row of a type outside 1..59 is
    // logged and kept in dicUpgradeData only.
    static MartUpgradeDataScript FromJson(std::string_view text);

    // The raw row at position `level` of the type, or null.
    const MartUpgradeData* GetUpgradeData(MartUpgradeType type, int level) const;
    // Number of rows of the type (0 for a type without rows).
    int RowCount(MartUpgradeType type) const;

    // The typed list of a type, or null when the type is of another kind.
    const std::vector<UpgradeCharacterCarry>* CarryList(MartUpgradeType type) const;
    const std::vector<UpgradeCharacterSpeed>* SpeedList(MartUpgradeType type) const;
    const std::vector<UpgradeBuildingCapacity>* CapacityList(MartUpgradeType type) const;
    const std::vector<UpgradeBuildingSaleItemPrice>* PriceList(MartUpgradeType type) const;
    const std::vector<UpgradeBuildingSpeed>* TimeList(MartUpgradeType type) const;
    const std::vector<UpgradeShelfBoxCount>* BoxCountList(MartUpgradeType type) const;

private:
    void AddTypedRow(const MartUpgradeData& row);
};

MART_RECORD(MartUpgradeDataScript::MartUpgradeData, upgradeType, level, upAbility, upMoney)
