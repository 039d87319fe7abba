/*
 * Builds the building-to-goods table that fills DIC_SHELF_DATA when the tuning values are
 * constructed: a box shelf, a stand and a conversion table per pair of goods.
 */
#include "state/MartTuning.h"

std::map<MartBuilding, ShelfData> MartTuning::MakeShelfData() {
    // (source good, its product), in box-shelf order.
    static constexpr std::pair<MartItem, MartItem> kGoods[] = {
        {MartItem::TOMATO, MartItem::CANNED_TOMATO},   {MartItem::EGG, MartItem::FRIED_EGG},
        {MartItem::STEAK, MartItem::FRIED_STEAK},      {MartItem::ORANGE, MartItem::ORANGE_JUICE},
        {MartItem::FLOUR, MartItem::BREAD},            {MartItem::CHICKEN, MartItem::FRIED_CHICKEN},
        {MartItem::LETTUCE, MartItem::SALAD},          {MartItem::MILK, MartItem::CAKE},
        {MartItem::SPAGHETTI, MartItem::COOKED_SPAGHETTI},
    };
    std::map<MartBuilding, ShelfData> data;
    // Box shelf keys are made by counting up from here, so those enumerators must stay consecutive
    // and in the order of kGoods.
    int shelf = static_cast<int>(MartBuilding::SHELF_TOMATO);
    for (auto [source, product] : kGoods) {
        const int base = static_cast<int>(MartBuilding::PRODUCT_BEGIN);
        data[static_cast<MartBuilding>(shelf++)] = ShelfData(ShelfType::SHELF, source, MartItem::NONE);
        // Stands and tables are keyed by PRODUCT_BEGIN plus the item's value, so row order does
        // not matter here.
        data[static_cast<MartBuilding>(base + static_cast<int>(source))] =
            ShelfData(ShelfType::PRODUCT, source, MartItem::NONE);
        data[static_cast<MartBuilding>(base + static_cast<int>(product))] =
            ShelfData(ShelfType::CONVERT_TABLE, product, source);
    }
    return data;
}
