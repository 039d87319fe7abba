/*
 * Keeps the rows of a goods list and works out their icon and text on request; the row count is
 * cached by RefreshList, so a direct change to lstItemInfo needs that call.
 */
#include "mart/UIMartStackItemCom.h"

#include <utility>

#include "mart/GameTool.h"
#include "state/MartModel.h"

void UIMartStackItemCom::SetItemList(std::vector<MartItemInfo> list) {
    lstItemInfo = std::move(list);
    RefreshList();
}

void UIMartStackItemCom::RefreshList() { _rowCount = static_cast<int>(lstItemInfo.size()); }

std::string UIMartStackItemCom::RowIconUrl(int index) const {
    if (index < 0 || index >= static_cast<int>(lstItemInfo.size())) return {};
    return GameTool::ItemIdToIconUrl(lstItemInfo[index].itemId);
}

std::string UIMartStackItemCom::RowText(int index) const {
    if (index < 0 || index >= static_cast<int>(lstItemInfo.size())) return {};
    const MartItemInfo& info = lstItemInfo[index];
    const long long perBox = MartModel::inst().GetUpShelfCapacity(GameTool::GetShelfBuildingIdByItem(info.itemId));
    // Three boxes at 12 items per box read "x36".
    return "x" + std::to_string(perBox * info.cnt);
}
