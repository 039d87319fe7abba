/*
 * Registers the resource pool and three small scene components, and teaches the registry to read a
 * loop type. The codec accepts a name or a number and reports anything else as a load failure. It
 * is a template specialisation, so it must stay above the AutoMover registration, which is where a
 * loop type is bound.
 */
#include "mart/register_scene_companions.h"

#include <string>

#include "mart/AutoMover.h"
#include "mart/MartResourcePool.h"
#include "mart/MartUpgradeAttrChangePanel.h"
#include "mart/TriggerDelegate.h"
#include "platform/core/component_registry.h"

// A loop type in scene data: "Restart", "Yoyo" or "Incremental" (or its number).
template <>
struct eng::FieldCodec<eng::LoopMode> {
    // A number is tried first, then a string. A value such as 1.0 is neither an integer nor a
    // string and ends in the failure below.
    static void read(const Json& j, eng::LoopMode& out, LoadContext& ctx) {
        if (j.is_number_integer()) {
            const int v = j.get<int>();
            // The range is checked before the cast, so 3 or -1 cannot become an enum value without
            // a name.
            if (v < 0 || v > 2) ctx.fail("loop type " + std::to_string(v) + " is not 0, 1 or 2");
            // The number form depends on the enum's numeric values: reordering LoopMode would
            // change what numbers in scene data mean, while names would keep their meaning.
            out = static_cast<eng::LoopMode>(v);
            return;
        }
        if (!j.is_string()) ctx.fail("a loop type is \"Restart\", \"Yoyo\" or \"Incremental\"");
        const std::string s = j.get<std::string>();
        // Names must match exactly, including case: "Yoyo" is accepted, "yoyo" fails.
        if (s == "Restart") out = eng::LoopMode::Restart;
        else if (s == "Yoyo") out = eng::LoopMode::Yoyo;
        else if (s == "Incremental") out = eng::LoopMode::Incremental;
        else ctx.fail("unknown loop type \"" + s + "\"");
    }
};

void registerMartSceneCompanionComponents() {
    auto& registry = eng::ComponentRegistry::instance();
    // Nine goods have two keys, a plain one and one for the box, such as milk and boxMilk; nine
    // others, such as bread, have just the plain key. A new good needs its line here before scene
    // data can fill it, and a boxed one needs two.
    registry.add<MartResourcePool>("MartResourcePool")
        .field("money", &MartResourcePool::money)
        .field("suitcase", &MartResourcePool::suitcase)
        .field("moneyPool", &MartResourcePool::moneyPool)
        .field("box", &MartResourcePool::box)
        .field("tomato", &MartResourcePool::tomato)
        .field("egg", &MartResourcePool::egg)
        .field("steak", &MartResourcePool::steak)
        .field("cannedTomato", &MartResourcePool::cannedTomato)
        .field("friedEgg", &MartResourcePool::friedEgg)
        .field("friedSteak", &MartResourcePool::friedSteak)
        .field("orange", &MartResourcePool::orange)
        .field("flour", &MartResourcePool::flour)
        .field("chicken", &MartResourcePool::chicken)
        .field("lettuce", &MartResourcePool::lettuce)
        .field("milk", &MartResourcePool::milk)
        .field("spaghetti", &MartResourcePool::spaghetti)
        .field("orangeJuice", &MartResourcePool::orangeJuice)
        .field("bread", &MartResourcePool::bread)
        .field("friedChicken", &MartResourcePool::friedChicken)
        .field("salad", &MartResourcePool::salad)
        .field("cake", &MartResourcePool::cake)
        .field("cookedSpaghetti", &MartResourcePool::cookedSpaghetti)
        .field("boxTomato", &MartResourcePool::boxTomato)
        .field("boxEgg", &MartResourcePool::boxEgg)
        .field("boxSteak", &MartResourcePool::boxSteak)
        .field("boxOrange", &MartResourcePool::boxOrange)
        .field("boxFlour", &MartResourcePool::boxFlour)
        .field("boxChicken", &MartResourcePool::boxChicken)
        .field("boxLettuce", &MartResourcePool::boxLettuce)
        .field("boxMilk", &MartResourcePool::boxMilk)
        .field("boxSpaghetti", &MartResourcePool::boxSpaghetti)
        .field("customerSkins", &MartResourcePool::customerSkins)
        .field("employeeSkin", &MartResourcePool::employeeSkin)
        .field("playerSkin", &MartResourcePool::playerSkin)
        .field("porterSkin", &MartResourcePool::porterSkin)
        .field("customerPrefab", &MartResourcePool::customerPrefab)
        .field("employeePrefabs", &MartResourcePool::employeePrefabs)
        .field("porterPrefabs", &MartResourcePool::porterPrefabs)
        .field("buildingUpgradeEffectPrefab", &MartResourcePool::buildingUpgradeEffectPrefab)
        .field("upgradeAttrChangePanelPrefab", &MartResourcePool::upgradeAttrChangePanelPrefab);
    // Registered without fields, so scene data can name the type but has no keys to set on it.
    registry.add<TriggerDelegate>("TriggerDelegate");
    registry.add<AutoMover>("AutoMover")
        .field("from", &AutoMover::from)
        .field("to", &AutoMover::to)
        .field("duration", &AutoMover::duration)
        .field("loopType", &AutoMover::loopType);
    registry.add<MartUpgradeAttrChangePanel>("MartUpgradeAttrChangePanel");
}
