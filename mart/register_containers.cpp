/*
 * Tells the component registry how to fill containers, stackers and shelves from scene data. Two
 * codecs parse compound values, a grid size and a shelf model, and two checks bound the sizes that
 * decide how many slots are made. Templates register the fields a family shares and return the
 * builder, so a derived type adds just its own. The codecs are template specialisations and must
 * stay above the first registration that uses them.
 */
#include "mart/register_containers.h"

#include "mart/GameMoneyMatrix.h"
#include "mart/GamePackageBase.h"
#include "mart/GamePackageBlackHole.h"
#include "mart/GamePackageMatrix.h"
#include "mart/GamePackageStack.h"
#include "mart/GarbageControl.h"
#include "mart/MoneyStacker.h"
#include "mart/PlayerMoneyStacker.h"
#include "mart/ShelfControl.h"
#include "mart/VirtualStacker.h"
#include "platform/core/component_registry.h"

// A grid size in scene data: [x, y, z] whole numbers.
template <>
struct eng::FieldCodec<Vector3Int> {
    // Takes exactly three integers: [2, 3, 1] is read, [2, 3.0, 1] is refused because 3.0 is a
    // floating-point number. Signs are not looked at here; checkGrid refuses negative sizes.
    static void read(const Json& j, Vector3Int& out, LoadContext& ctx) {
        if (!j.is_array() || j.size() != 3 || !j[0].is_number_integer() || !j[1].is_number_integer() ||
            !j[2].is_number_integer())
            ctx.fail("a grid size is [x, y, z] whole numbers");
        eng::FieldCodec<int>::read(j[0], out.x, ctx);
        eng::FieldCodec<int>::read(j[1], out.y, ctx);
        eng::FieldCodec<int>::read(j[2], out.z, ctx);
    }
};

// One shelf model of a box shelf: {"boxCount": n, "shelf": {"ref": ...}, "boxes": {"ref": ...}}.
template <>
struct eng::FieldCodec<ShelfControl::ShelfBoxes> {
    // Only "boxCount" is required. A missing "shelf" or "boxes" leaves that handle as it was, so a
    // model without boxes can omit the key.
    static void read(const Json& j, ShelfControl::ShelfBoxes& out, LoadContext& ctx) {
        if (!j.is_object()) ctx.fail("a shelf model is {\"boxCount\": n, \"shelf\": ref, \"boxes\": ref}");
        if (!j.contains("boxCount") || !j.at("boxCount").is_number_integer())
            ctx.fail("a shelf model needs a whole-number \"boxCount\" (-1 for the model without boxes)");
        out.boxCount = j.at("boxCount").get<int>();
        if (j.contains("shelf")) FieldCodec<Handle<GameObject>>::read(j.at("shelf"), out.shelf, ctx);
        if (j.contains("boxes")) FieldCodec<Handle<GamePackageBase>>::read(j.at("boxes"), out.boxes, ctx);
    }
};

namespace {

// A container's slots are made at its start; sizes no shop needs would exhaust memory there.
constexpr int kMaxSlots = 100000;

// The returned text is the complaint, and an empty result accepts the value. Both ends are
// allowed: 0 and 100000 pass, -1 and 100001 do not.
std::string checkSlotCount(int n) {
    if (n < 0 || n > kMaxSlots) return "must be from 0 to " + std::to_string(kMaxSlots) + ", is " + std::to_string(n);
    return {};
}

// Bounds each side before the product, so the product is at most 10^15 and fits in 64 bits. 50 x
// 50 x 40 gives 100000 cells and passes, 50 x 50 x 41 gives 102500 and fails; a side of 0 is
// allowed.
std::string checkGrid(const Vector3Int& s) {
    for (int d : {s.x, s.y, s.z})
        if (d < 0 || d > kMaxSlots) return "each size must be from 0 to " + std::to_string(kMaxSlots);
    // The cast on the first factor makes the whole product 64-bit; 100000 * 100000 alone would
    // overflow a 32-bit int.
    if (static_cast<long long>(s.x) * s.y * s.z > kMaxSlots)
        return "x * y * z must be at most " + std::to_string(kMaxSlots) + " cells";
    return {};
}

// T must derive from GamePackageBase, whose members these pointers name.
template <class T>
eng::ComponentTypeBuilder<T> addPackage(const char* name) {
    return eng::ComponentRegistry::instance()
        .add<T>(name)
        .field("flyDuration", &GamePackageBase::flyDuration)
        .field("syncPos", &GamePackageBase::syncPos)
        .field("_arrGridPos", &GamePackageBase::_arrGridPos);
}

// T must derive from VirtualStacker, so a field added here reaches all three stacker types below.
template <class T>
eng::ComponentTypeBuilder<T> addStacker(const char* name) {
    return eng::ComponentRegistry::instance()
        .add<T>(name)
        .field("_tlAlignTarget", &VirtualStacker::_tlAlignTarget)
        .field("_curveAlign", &VirtualStacker::_curveAlign)
        .field("_designCnt2Lerp", &VirtualStacker::_designCnt2Lerp)
        .field("itemSize", &VirtualStacker::itemSize)
        .field("_useHandleAlign", &VirtualStacker::_useHandleAlign);
}

}  // namespace

void registerMartContainerComponents() {
    auto& registry = eng::ComponentRegistry::instance();

    addPackage<GamePackageBase>("GamePackageBase");
    addPackage<GamePackageStack>("GamePackageStack").field("itemCntMax", &GamePackageStack::itemCntMax, checkSlotCount);
    addPackage<GamePackageMatrix>("GamePackageMatrix")
        .field("_itemSize", &GamePackageMatrix::_itemSize)
        .field("_sizeMatirx", &GamePackageMatrix::_sizeMatirx, checkGrid);
    addPackage<GamePackageBlackHole>("GamePackageBlackHole");
    registry.add<GarbageControl>("GarbageControl").field("package", &GarbageControl::package);

    registry.add<GameMoneyMatrix>("GameMoneyMatrix")
        .field("package", &GameMoneyMatrix::package)
        .field("moneyCnt", &GameMoneyMatrix::moneyCnt);
    addStacker<VirtualStacker>("VirtualStacker");
    addStacker<MoneyStacker>("MoneyStacker").field("_maxCnt", &MoneyStacker::_maxCnt);
    // The limit is named through MoneyStacker, so PlayerMoneyStacker has to stay derived from that
    // class.
    addStacker<PlayerMoneyStacker>("PlayerMoneyStacker").field("_maxCnt", &MoneyStacker::_maxCnt);

    registry.add<ShelfControl>("ShelfControl")
        .field("buildingId", &ShelfControl::buildingId)
        .field("itemId", &ShelfControl::itemId)
        .field("matItemId", &ShelfControl::matItemId)
        .field("lstShelfBoxes", &ShelfControl::lstShelfBoxes)
        .field("itemPos", &ShelfControl::itemPos)
        .field("saleShelf", &ShelfControl::saleShelf)
        .field("salePackage", &ShelfControl::salePackage)
        .field("matPackage", &ShelfControl::matPackage)
        .field("waitingArea", &ShelfControl::waitingArea);
}
