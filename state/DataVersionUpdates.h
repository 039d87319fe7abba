#pragma once
// The save-format steps run by DataVersionUpdateTool, one per version. Each works on the preference
// keys alone; a key that is missing skips its part, and text of an unexpected shape is logged and
// left in the store as it was.

// Version 1: the guide records. The build-guide list also becomes the unlock-building list, and a
// save that finished the tomato push step gets the three steps that came after it.
struct DataVersionUpdate1 {
    static constexpr int GUIDE_PUSH_TOMATO = 6;
    static constexpr int GUIDE_CHECKOUT_AGAIN = 7;
    static constexpr int GUIDE_GO_PARKOUR = 8;
    static constexpr int GUIDE_NEWBIE_FINISH = 110;
    static void Update();
};

// Version 2: per-good shelf counts become boxes on the box shelves; the single employee's and the
// single porter's hands become the first entries of per-character lists.
struct DataVersionUpdate2 {
    static void Update();
};

// Version 3: upgrade levels saved as bare ints become level records.
struct DataVersionUpdate3 {
    static void Update();
};
