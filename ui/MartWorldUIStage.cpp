/*
 * Supplies the classes that world-space widgets are built as, by tying package item URLs to C++
 * types. The base stage calls ValidateBinder from its onCreate, before any root is handed out.
 */
#include "ui/MartWorldUIStage.h"

#include "platform/gui/package.h"
#include "ui/Main/MainBinder.h"
#include "ui/MartScene/MartSceneBinder.h"

void MartWorldUIStage::onCreate() {
    // Set before the base call so that the singleton set-up inside it already sees the flag.
    _isHegemony = true;
    QelWorldUIStageBase::onCreate();
}

void MartWorldUIStage::ValidateBinder() {
    using namespace UI;
    MartScene::MartSceneBinder::BindAll();
    eng::gui::Packages::bind<MartScene::UIMartItemWishFrame>("ui://z27xj2n2mimtc");
    eng::gui::Packages::bind<MartScene::UIMartFloorCntFrame>("ui://z27xj2n2mimte");
    eng::gui::Packages::bind<MartScene::UIMartEmployeeUnlockFrame>("ui://z27xj2n2mimtf");
    eng::gui::Packages::bind<MartScene::UIMartEnterParkourFrame>("ui://z27xj2n2mimtj");
    eng::gui::Packages::bind<MartScene::UIMartUnlockMoneyFrame>("ui://z27xj2n2pgucr");
    eng::gui::Packages::bind<Main::UIParkourEndRoadMsgFrame>("ui://z9bi7qw5mimt10");
    eng::gui::Packages::bind<MartScene::UIMartPlayerHeadFrame>("ui://z27xj2n2mady49");
}
