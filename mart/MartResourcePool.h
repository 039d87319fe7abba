#pragma once
// The supermarket scene's templates, from which goods, boxes, bills, people and effects are made.
// Nothing is reused: every request instantiates a fresh object. `inst()` is the pool of the current
// scene (the last one created); it reads as none once that pool's object is gone.
#include <vector>

#include "foundation/singleton_mono_base.h"
#include "platform/core/component_registry.h"  // eng::Prefab

class MartResourcePool : public SingletonMonoBase<MartResourcePool> {
public:
    eng::Prefab money;        // one bill
    eng::Prefab suitcase;     // the money suitcase
    eng::Prefab moneyPool;    // a heap of bills as one object (its children are single bills)
    eng::Prefab box;          // the checkout's empty packing box

    // One item per good.
    eng::Prefab tomato, egg, steak, cannedTomato, friedEgg, friedSteak, orange, flour, chicken, lettuce, milk,
        spaghetti, orangeJuice, bread, friedChicken, salad, cake, cookedSpaghetti;
    // One shelf box per source good.
    eng::Prefab boxTomato, boxEgg, boxSteak, boxOrange, boxFlour, boxChicken, boxLettuce, boxMilk, boxSpaghetti;

    std::vector<eng::Prefab> customerSkins;  // one per skin index
    eng::Prefab employeeSkin, playerSkin, porterSkin;
    eng::Prefab customerPrefab;
    std::vector<eng::Prefab> employeePrefabs;  // one per employee index (3 is the fourth employee)
    std::vector<eng::Prefab> porterPrefabs;    // one per porter index
    eng::Prefab buildingUpgradeEffectPrefab;
    eng::Prefab upgradeAttrChangePanelPrefab;
};
