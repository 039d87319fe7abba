// Saved records: the same text under every record key, then the models' loads and the readers of
// the scene's saved lists, as a boot would read a damaged store.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/prefs_json_util.h"
#include "fuzz_support.h"
#include "mart/MartSceneCounter.h"
#include "state/CommonModel.h"
#include "state/DataVersionUpdateTool.h"
#include "state/MartModel.h"
#include "state/MartRecords.h"
#include "state/ParkourModel.h"
#include "state/PrefsDef.h"
#include "state/SavedJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietStart();
    auto& prefs = eng::Prefs::instance();
    // quietStart opens the memory store once per process, so keys written while handling an
    // earlier input would still be there. Clearing them makes a result depend on the current input
    // alone.
    prefs.deleteAll();
    const std::string_view text = fuzz::text(data, size);
    for (const char* key :
         {PrefsDef::BUILDINGS_INFO, PrefsDef::TRUCK_BOX_INFO, PrefsDef::SHELF_BOX_INFO, PrefsDef::UPGRADE_INFO,
          PrefsDef::CUSTOMER_WISH_ITEN_POOL, PrefsDef::CUSTOMERS_INFO, PrefsDef::PLAYER_HAND_ITEMS,
          PrefsDef::EMPLOYEE_HAND_ITEMS, PrefsDef::PORTER_HAND_ITEMS, PrefsDef::COUNTER_OFFLINE,
          PrefsDef::GAME_COUNTER_OFFLINE, PrefsDef::FINISH_GUIDES, PrefsDef::MONEY_CNT})
        prefs.setString(key, text);
    // Runs before the loads, so the models read the records as the data update leaves them, not
    // necessarily the raw text.
    DataVersionUpdateTool::inst().DoDataUpdate();
    MartModel::inst().LoadData();
    CommonModel::inst().LoadData();
    ParkourModel::inst().LoadData();
    // What is read from here on is dropped: a fuzz run fails by crashing or by a sanitizer report,
    // not by a wrong value, so damaged text only has to be survived.
    std::vector<CustomerSaveInfo> customers;
    SavedJson::Read(PrefsDef::CUSTOMERS_INFO, customers);
    std::vector<int> hand;
    SavedJson::Read(PrefsDef::PLAYER_HAND_ITEMS, hand);
    PrefsJsonUtil::GetObject<MartSceneOfflineData>(PrefsDef::COUNTER_OFFLINE);
    PrefsJsonUtil::GetList<int>(PrefsDef::FINISH_GUIDES);
    return 0;
}
