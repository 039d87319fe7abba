/*
 * Gathers compile-time constants in two structs, one of tag texts and one of layer numbers, with
 * no state or logic. The two sets are independent: a tag and a layer may share a word, as Door and
 * DOOR do, without one implying the other.
 */
#pragma once
// Scene tag texts and physics layer numbers. Trigger areas and goods are recognised by their
// object's tag; the layer numbers are those of the scene data.

struct QelTags {
    // Engine built-ins.
    static constexpr const char* Untagged = "Untagged";
    static constexpr const char* Finish = "Finish";
    static constexpr const char* Respawn = "Respawn";
    static constexpr const char* MainCamera = "MainCamera";
    static constexpr const char* Player = "Player";
    static constexpr const char* GameController = "GameController";
    static constexpr const char* EditorOnly = "EditorOnly";
    // Runner.
    static constexpr const char* Door = "Door";
    // This text begins with the whole of Player, so tags must be compared in full; a prefix test
    // for Player would accept both.
    static constexpr const char* PlayerCube = "PlayerCube";
    static constexpr const char* CubeWall = "CubeWall";
    static constexpr const char* CubeHp = "CubeHp";
    static constexpr const char* Water = "Water";
    static constexpr const char* Magma = "Magma";
    static constexpr const char* SafeAreaExit = "SafeAreaExit";
    // Supermarket areas.
    static constexpr const char* CheckoutArea = "CheckoutArea";
    static constexpr const char* ShelfArea = "ShelfArea";
    static constexpr const char* ProductArea = "ProductArea";
    static constexpr const char* MoneyMatrix = "MoneyMatrix";
    static constexpr const char* UnlockArea = "UnlockArea";
    static constexpr const char* Garbage = "Garbage";
    static constexpr const char* EnterParkour = "EnterParkour";
    static constexpr const char* TruckArea = "TruckArea";
    static constexpr const char* UpgradeArea = "UpgradeArea";
    // Goods, one per item kind 1 to 18.
    static constexpr const char* TOMATO = "Tomato";
    // The constants are char pointers, so == between two of them compares addresses; compare
    // through std::string or std::string_view to match the text.
    static constexpr const char* EGG = "Egg";
    static constexpr const char* STEAK = "Steak";
    // From here on the constant's name and its text differ in form: CANNED_TOMATO holds
    // "CannedTomato". Scene data has to carry the text, not the name.
    static constexpr const char* CANNED_TOMATO = "CannedTomato";
    static constexpr const char* FRIED_EGG = "FriedEgg";
    static constexpr const char* FRIED_STEAK = "FriedSteak";
    static constexpr const char* ORANGE = "Orange";
    static constexpr const char* FLOUR = "Flour";
    static constexpr const char* CHICKEN = "Chicken";
    static constexpr const char* ORANGE_JUICE = "OrangeJuice";
    static constexpr const char* BREAD = "Bread";
    static constexpr const char* FRIED_CHICKEN = "FriedChicken";
    static constexpr const char* LETTUCE = "Lettuce";
    static constexpr const char* SALAD = "Salad";
    static constexpr const char* MILK = "Milk";
    static constexpr const char* CAKE = "Cake";
    static constexpr const char* SPAGHETTI = "Spaghetti";
    static constexpr const char* COOKED_SPAGHETTI = "CookedSpaghetti";
    // Boxes of the source goods.
    static constexpr const char* BOX_TOMATO = "BoxTomato";
    // Each box text is "Box" followed by the tag of the goods inside, as in "BoxEgg" for "Egg".
    // Nine of the eighteen goods have one; prepared goods such as FriedEgg or Bread do not.
    static constexpr const char* BOX_EGG = "BoxEgg";
    static constexpr const char* BOX_STEAK = "BoxSteak";
    static constexpr const char* BOX_ORANGE = "BoxOrange";
    static constexpr const char* BOX_FLOUR = "BoxFlour";
    static constexpr const char* BOX_CHICKEN = "BoxChicken";
    static constexpr const char* BOX_LETTUCE = "BoxLettuce";
    static constexpr const char* BOX_MILK = "BoxMilk";
    static constexpr const char* BOX_SPAGHETTI = "BoxSpaghetti";
};

// These are layer indexes, not bit masks: a mask for GROUND would be 1 << 6, which is 64. The
// numbers have gaps, with no constant for 3 or for 7 to 9, so they cannot be walked as a range.
struct QelLayers {
    static constexpr int DEFAULT = 0;
    static constexpr int TRANSPARENTFX = 1;
    static constexpr int IGNORERAYCAST = 2;
    static constexpr int WATER = 4;
    static constexpr int UI = 5;
    static constexpr int GROUND = 6;
    static constexpr int DOOR = 10;
    static constexpr int OBSTACLE = 11;
    static constexpr int CHARACTER = 12;
    static constexpr int playerwall = 13;
    static constexpr int HIDE = 14;
};
