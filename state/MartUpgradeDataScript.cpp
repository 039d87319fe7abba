/*
 * Turns the JSON upgrade table into per-type lists and answers lookups on them. FromJson parses
 * the text and stores a row twice: raw in dicUpgradeData, then through AddTypedRow in the typed
 * list that the type's table entry points to. The six constant tables are the single mapping from
 * upgrade type to list; filling, kind queries and the typed getters all search them. A type must
 * therefore stand in one table to get a typed list, and the list's record type decides whether the
 * value keeps its fraction.
 */
#include "state/MartUpgradeDataScript.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "platform/log/log.h"

namespace {

using Script = MartUpgradeDataScript;
using T = MartUpgradeType;

// Pointer to a member vector, not to an object: it names a list within any Script, so the constant
// tables serve every instance and need a Script to be read through.
template <class Rec>
using ListPtr = std::vector<Rec> Script::*;

template <class Rec>
struct TypedList {
    T type;
    ListPtr<Rec> list;
};

// The six tables hold 7 + 6 + 9 + 18 + 10 + 9 = 59 types, and no type appears in two of them. Keep
// it so when adding one, since the searches stop at the first match.
constexpr TypedList<UpgradeCharacterCarry> kCarry[] = {
    {T::PLAYER_CARRY, &Script::lstPlayerCarry},       {T::EMPLOYEE1_CARRY, &Script::lstEmployee1Carry},
    {T::PORTER_CARRY, &Script::lstPorterCarry},       {T::EMPLOYEE2_CARRY, &Script::lstEmployee2Carry},
    {T::EMPLOYEE3_CARRY, &Script::lstEmployee3Carry}, {T::PORTER2_CARRY, &Script::lstPorter2Carry},
    {T::EMPLOYEE4_CARRY, &Script::lstEmployee4Carry},
};

constexpr TypedList<UpgradeCharacterSpeed> kSpeed[] = {
    {T::EMPLOYEE1_SPEED, &Script::lstEmployee1Speed}, {T::PORTER_SPEED, &Script::lstPorterSpeed},
    {T::EMPLOYEE2_SPEED, &Script::lstEmployee2Speed}, {T::EMPLOYEE3_SPEED, &Script::lstEmployee3Speed},
    {T::PORTER2_SPEED, &Script::lstPorter2Speed},     {T::EMPLOYEE4_SPEED, &Script::lstEmployee4Speed},
};

constexpr TypedList<UpgradeBuildingCapacity> kCapacity[] = {
    {T::TOMATO_SHELF_CAPACITY, &Script::lstTomatoShelfCapacity},
    {T::EGG_SHELF_CAPACITY, &Script::lstEggShelfCapacity},
    {T::STEAK_SHELF_CAPACITY, &Script::lstSteakShelfCapacity},
    {T::ORANGE_SHELF_CAPACITY, &Script::lstOrangeShelfCapacity},
    {T::FLOUR_SHELF_CAPACITY, &Script::lstFlourShelfCapacity},
    {T::CHICKEN_SHELF_CAPACITY, &Script::lstChickenShelfCapacity},
    {T::LETTUCE_SHELF_CAPACITY, &Script::lstLettuceShelfCapacity},
    {T::MILK_SHELF_CAPACITY, &Script::lstMilkShelfCapacity},
    {T::SPAGHETTI_SHELF_CAPACITY, &Script::lstSpaghettiShelfCapacity},
};

// Stands and conversion tables share this record type, so a good's two prices are separate types
// of the same kind.
constexpr TypedList<UpgradeBuildingSaleItemPrice> kPrice[] = {
    {T::TOMATO_PRODUCTION_PRICE, &Script::lstTomatoProductionPrice},
    {T::EGG_PRODUCTION_PRICE, &Script::lstEggProductionPrice},
    {T::STEAK_PRODUCTION_PRICE, &Script::lstSteakProductionPrice},
    {T::ORANGE_PRODUCTION_PRICE, &Script::lstOrangeProductionPrice},
    {T::FLOUR_PRODUCTION_PRICE, &Script::lstFlourProductionPrice},
    {T::CHICKEN_PRODUCTION_PRICE, &Script::lstChickenProductionPrice},
    {T::LETTUCE_PRODUCTION_PRICE, &Script::lstLettuceProductionPrice},
    {T::MILK_PRODUCTION_PRICE, &Script::lstMilkProductionPrice},
    {T::SPAGHETTI_PRODUCTION_PRICE, &Script::lstSpaghettiProductionPrice},
    {T::TOMATO_CONV_TABLE_PRICE, &Script::lstTomatoConvTablePrice},
    {T::EGG_CONV_TABLE_PRICE, &Script::lstEggConvTablePrice},
    {T::STEAK_CONV_TABLE_PRICE, &Script::lstSteakConvTablePrice},
    {T::ORANGE_CONV_TABLE_PRICE, &Script::lstOrangeConvTablePrice},
    {T::FLOUR_CONV_TABLE_PRICE, &Script::lstFlourConvTablePrice},
    {T::CHICKEN_CONV_TABLE_PRICE, &Script::lstChickenConvTablePrice},
    {T::LETTUCE_CONV_TABLE_PRICE, &Script::lstLettuceConvTablePrice},
    {T::MILK_CONV_TABLE_PRICE, &Script::lstMilkConvTablePrice},
    {T::SPAGHETTI_CONV_TABLE_PRICE, &Script::lstSpaghettiConvTablePrice},
};

// These types are named SPEED but are of kind TIME; the SPEED kind covers the characters in
// kSpeed.
constexpr TypedList<UpgradeBuildingSpeed> kTime[] = {
    {T::TOMATO_CONV_TABLE_SPEED, &Script::lstTomatoConvTableSpeed},
    {T::EGG_CONV_TABLE_SPEED, &Script::lstEggConvTableSpeed},
    {T::STEAK_CONV_TABLE_SPEED, &Script::lstSteakConvTableSpeed},
    {T::ORANGE_CONV_TABLE_SPEED, &Script::lstOrangeConvTableSpeed},
    {T::FLOUR_CONV_TABLE_SPEED, &Script::lstFlourConvTableSpeed},
    {T::CHICKEN_CONV_TABLE_SPEED, &Script::lstChickenConvTableSpeed},
    {T::LETTUCE_CONV_TABLE_SPEED, &Script::lstLettuceConvTableSpeed},
    {T::MILK_CONV_TABLE_SPEED, &Script::lstMilkConvTableSpeed},
    {T::SPAGHETTI_CONV_TABLE_SPEED, &Script::lstSpaghettiConvTableSpeed},
    {T::CHECKOUT_SPEED, &Script::lstCheckoutSpeed},
};

constexpr TypedList<UpgradeShelfBoxCount> kBoxCount[] = {
    {T::TOMATO_SHELF_BOX_COUNT, &Script::lstTomatoShelfBoxCount},
    {T::EGG_SHELF_BOX_COUNT, &Script::lstEggShelfBoxCount},
    {T::STEAK_SHELF_BOX_COUNT, &Script::lstSteakShelfBoxCount},
    {T::ORANGE_SHELF_BOX_COUNT, &Script::lstOrangeShelfBoxCount},
    {T::FLOUR_SHELF_BOX_COUNT, &Script::lstFlourShelfBoxCount},
    {T::CHICKEN_SHELF_BOX_COUNT, &Script::lstChickenShelfBoxCount},
    {T::LETTUCE_SHELF_BOX_COUNT, &Script::lstLettuceShelfBoxCount},
    {T::MILK_SHELF_BOX_COUNT, &Script::lstMilkShelfBoxCount},
    {T::SPAGHETTI_SHELF_BOX_COUNT, &Script::lstSpaghettiShelfBoxCount},
};

// Linear search of one table; N is deduced from the array, so a new entry needs no size change.
// Null is an unambiguous miss, because a pointer to a real member never compares equal to null,
// even for the first member.
template <class Rec, std::size_t N>
ListPtr<Rec> find(const TypedList<Rec> (&table)[N], T type) {
    for (const auto& e : table)
        if (e.type == type) return e.list;
    return nullptr;
}

// Binds the found member to s. The result points into s and is valid only while s lives. A listed
// type without rows gives an empty list, not null.
template <class Rec, std::size_t N>
const std::vector<Rec>* listOf(const Script& s, const TypedList<Rec> (&table)[N], T type) {
    ListPtr<Rec> p = find(table, type);
    return p ? &(s.*p) : nullptr;
}

// Float values keep their fraction; every other kind takes the value truncated toward zero.
int truncated(float v) {
    // NaN and values outside int's range are handled first, because converting them to int is
    // undefined behaviour.
    if (std::isnan(v)) return 0;
    if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
    // The bound is 2^31 since a float cannot hold 2147483647 exactly. The largest float below it,
    // 2147483520, still converts; 2147483648 gives int's maximum. In range, 2.9 becomes 2 and -2.9
    // becomes -2.
    if (v >= 2147483648.0f) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

}  // namespace

// The kind is whichever table lists the type, so it cannot disagree with where AddTypedRow puts
// the rows. NONE means no table has it.
MartUpgradeKind KindOfUpgrade(MartUpgradeType type) {
    if (find(kCarry, type)) return MartUpgradeKind::CARRY;
    if (find(kSpeed, type)) return MartUpgradeKind::SPEED;
    if (find(kCapacity, type)) return MartUpgradeKind::SHELF_CAPACITY;
    if (find(kPrice, type)) return MartUpgradeKind::PRICE;
    if (find(kTime, type)) return MartUpgradeKind::TIME;
    if (find(kBoxCount, type)) return MartUpgradeKind::BOX_COUNT;
    return MartUpgradeKind::NONE;
}

// Appends one row to its type's list. The branches differ in the record built: carry, capacity,
// price and box count are cut to int, while speed and time stay float. An upAbility of 1.5 is
// stored as 1 for a carry type and 1.5 for a speed type.
void MartUpgradeDataScript::AddTypedRow(const MartUpgradeData& row) {
    const T type = static_cast<T>(row.upgradeType);
    if (auto p = find(kCarry, type)) {
        (this->*p).emplace_back(row.level, truncated(row.upAbility), row.upMoney);
    } else if (auto p = find(kSpeed, type)) {
        (this->*p).emplace_back(row.level, row.upAbility, row.upMoney);
    } else if (auto p = find(kCapacity, type)) {
        (this->*p).emplace_back(row.level, truncated(row.upAbility), row.upMoney);
    } else if (auto p = find(kPrice, type)) {
        (this->*p).emplace_back(row.level, truncated(row.upAbility), row.upMoney);
    } else if (auto p = find(kTime, type)) {
        (this->*p).emplace_back(row.level, row.upAbility, row.upMoney);
    } else if (auto p = find(kBoxCount, type)) {
        (this->*p).emplace_back(row.level, truncated(row.upAbility), row.upMoney);
    } else {
        eng::Log::error("未处理的升级类型" + std::to_string(row.upgradeType));
    }
}

// Both stores are filled in one pass in file order, so for a listed type position n in the typed
// list is the same row as position n in dicUpgradeData.
MartUpgradeDataScript MartUpgradeDataScript::FromJson(std::string_view text) {
    MartUpgradeDataScript script;
    // The last argument turns exceptions off; malformed text comes back as a discarded value,
    // tested next.
    eng::OrderedJson json = eng::OrderedJson::parse(text, nullptr, false);
    if (json.is_discarded()) {
        eng::Log::error("@MartUpgradeDataScript the upgrade table is not valid JSON; no upgrades");
        return script;
    }
    if (!json.is_array()) {
        eng::Log::error(std::string("@MartUpgradeDataScript the upgrade table is ") + json.type_name() +
                        ", not an array of rows; no upgrades");
        return script;
    }
    int skipped = 0;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const eng::OrderedJson& e = json[i];
        if (!e.is_object()) {
            // A skipped element takes up no level: of a type's row, a bare number and another row
            // of that type, the two rows become levels 0 and 1.
            ++skipped;
            continue;
        }
        // A fresh row per element keeps values from an earlier row from leaking into this one.
        MartUpgradeData row;
        // The index in the label counts skipped elements too, so it matches the position in the
        // file.
        eng::fromJson(e, row, "@MartUpgradeDataScript row " + std::to_string(i));
        script.dicUpgradeData[row.upgradeType].push_back(row);
        script.AddTypedRow(row);
    }
    if (skipped > 0)
        eng::Log::warning("@MartUpgradeDataScript skipped " + std::to_string(skipped) +
                          " element(s) of the upgrade table that are not row objects");
    return script;
}

// With three rows, levels 0 to 2 give a row, while -1 and 3 give null. The pointer leads into the
// stored vector, so adding rows to that type or destroying the table invalidates it.
const MartUpgradeDataScript::MartUpgradeData* MartUpgradeDataScript::GetUpgradeData(MartUpgradeType type,
                                                                                   int level) const {
    auto it = dicUpgradeData.find(static_cast<int>(type));
    // The missing-type test must come first, as the size test reads through the iterator.
    if (it == dicUpgradeData.end() || level < 0 || static_cast<std::size_t>(level) >= it->second.size())
        return nullptr;
    return &it->second[static_cast<std::size_t>(level)];
}

// The highest level of a type with rows is this count minus one.
int MartUpgradeDataScript::RowCount(MartUpgradeType type) const {
    auto it = dicUpgradeData.find(static_cast<int>(type));
    return it == dicUpgradeData.end() ? 0 : static_cast<int>(it->second.size());
}

// This getter and the five below differ in the table searched, which fixes the record type
// returned; asking for a speed type here gives null.
const std::vector<UpgradeCharacterCarry>* MartUpgradeDataScript::CarryList(MartUpgradeType type) const {
    return listOf(*this, kCarry, type);
}
const std::vector<UpgradeCharacterSpeed>* MartUpgradeDataScript::SpeedList(MartUpgradeType type) const {
    return listOf(*this, kSpeed, type);
}
const std::vector<UpgradeBuildingCapacity>* MartUpgradeDataScript::CapacityList(MartUpgradeType type) const {
    return listOf(*this, kCapacity, type);
}
const std::vector<UpgradeBuildingSaleItemPrice>* MartUpgradeDataScript::PriceList(MartUpgradeType type) const {
    return listOf(*this, kPrice, type);
}
const std::vector<UpgradeBuildingSpeed>* MartUpgradeDataScript::TimeList(MartUpgradeType type) const {
    return listOf(*this, kTime, type);
}
const std::vector<UpgradeShelfBoxCount>* MartUpgradeDataScript::BoxCountList(MartUpgradeType type) const {
    return listOf(*this, kBoxCount, type);
}
