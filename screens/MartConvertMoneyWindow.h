#pragma once
// The diamond exchange (MART_CONVERT_MONEY), opened from the heads-up display's diamond counter:
// three fixed offers of diamonds for money, each worth a multiple of what a rewarded video pays at
// the shop's current stage. Taking an offer the balance can pay spends the diamonds, credits the
// money, raises DIAMOND_CONVERT_MONEY (the shop flies a heap of bills onto the player) and closes
// the window; one it cannot pay changes nothing and is logged.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/handle.h"
#include "ui/MartScene/MartSceneBinder.h"
#include "ui/WindowExtend.h"

struct ConvertMoneyData {
    int costDiamond = 0;
    float moneyMultiplier = 0;
};

class MartConvertMoneyWindow : public WindowExtend {
public:
    static inline const std::vector<ConvertMoneyData> lstConvertMoneyData{{15, 1}, {40, 3}, {100, 8}};

    // The money offer `row` gives now; 0 for a row outside the list.
    static int OfferMoney(std::size_t row);
    // The texts of a row: "+money" and the diamonds it costs.
    static std::string MoneyText(std::size_t row);
    static std::string PriceText(std::size_t row);
    // Takes offer `row`: false, with a log line and nothing changed, for a row outside the list or a
    // balance short of its price.
    static bool TakeOffer(std::size_t row);

    MartConvertMoneyWindow();

    UI::MartScene::UIMartConvertMoneyFrame* frame() const { return _frmConvert.get(); }
    // The shown rows, in offer order.
    const std::vector<eng::Handle<UI::MartScene::UIMartConvertMoneyItem>>& Rows() const { return _rows; }

    void RefreshConvertMoneyGoods();
    // The clicked row's button; a button of no shown row does nothing.
    void OnConvertMoneyBtnClick(eng::gui::Widget* button);

    void dispose() override;

protected:
    void onInit() override;

private:
    void InitView();
    void InitControl();
    void OnDiamondChange(int count);
    void OnUnlockBuilding(int buildingId);
    void OnCloseAll();

    eng::Handle<UI::MartScene::UIMartConvertMoneyFrame> _frmConvert;
    std::vector<eng::Handle<UI::MartScene::UIMartConvertMoneyItem>> _rows;
    std::vector<std::pair<eng::Handle<eng::gui::Widget>, int>> _clickListeners;
    bool _handlersAdded = false;
};
