#pragma once
// The list in the bubble over the delivery truck: one row per source good with boxes on the truck,
// showing "x" and the number of goods those boxes hold. World-space widgets are not drawn yet, so
// this keeps the rows as data; the widget layer reads RowCount, RowIconUrl and RowText.
#include <string>
#include <vector>

#include "state/MartRecords.h"

class UIMartStackItemCom {
public:
    // Goods shown: itemId and cnt (boxes). Empty until set.
    std::vector<MartItemInfo> lstItemInfo;

    static UIMartStackItemCom CreateInstance() { return UIMartStackItemCom(); }

    // Takes the caller's fresh list as its own, then refreshes.
    void SetItemList(std::vector<MartItemInfo> list);
    void RefreshList();

    // Rows after the last refresh.
    int RowCount() const { return _rowCount; }
    // Row i, or empty text past the end of the list. The count is boxes times the items per box of
    // the good's box shelf at its current capacity level, read at each call.
    std::string RowIconUrl(int index) const;
    std::string RowText(int index) const;

private:
    int _rowCount = 0;
};
