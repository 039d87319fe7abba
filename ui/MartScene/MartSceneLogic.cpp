// The logic of the "MartScene" package's classes that have some of their own.
#include <string>

#include "ui/MartScene/MartSceneBinder.h"

namespace UI::MartScene {

// Page names count from one, so a porter with index 0 selects "Porter1". Other character types
// leave the page unchanged.
void UIMartEmployeeUnlockFloor::UpdateCharacterHeadIcon(int characterType, int characterIndex) {
    if (!ctrlIcon) return;
    const std::string n = std::to_string(characterIndex + 1);
    if (characterType == kPorter) ctrlIcon->setSelectedPage("Porter" + n);
    else if (characterType == kEmployee) ctrlIcon->setSelectedPage("Employee" + n);
}

}  // namespace UI::MartScene

namespace UI::MartScene {

// Maps types 1 to 59 to icon pages 0 to 4, and anything outside to -1. Types that no branch lists,
// such as 2 or 45, fall through to page 0.
int UIMartUpgradeAttrIcon::IconPageOf(int t) {
    if (t < 1 || t > 59) return -1;
    if ((t >= 37 && t <= 42) || t == 49 || t == 54 || t == 59) return 4;
    if ((t >= 30 && t <= 36) || t == 48 || t == 53 || t == 58) return 3;
    if ((t >= 18 && t <= 29) || t == 46 || t == 47 || t == 51 || t == 52 || t == 56 || t == 57) return 2;
    if (t == 3 || t == 5 || t == 7 || t == 9 || t == 11 || t == 44) return 1;
    return 0;
}

void UIMartUpgradeAttrIcon::RefreshIcon(int upgradeType) {
    const int page = IconPageOf(upgradeType);
    // A page of -1 keeps the icon as it was.
    if (page >= 0 && crtlIcon) crtlIcon->setSelectedIndex(page);
}

}  // namespace UI::MartScene
