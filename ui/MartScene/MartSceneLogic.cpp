// The logic of the "MartScene" package's classes that have some of their own.
#include <string>

#include "ui/MartScene/MartSceneBinder.h"

namespace UI::MartScene {

void UIMartEmployeeUnlockFloor::UpdateCharacterHeadIcon(int characterType, int characterIndex) {
    if (!ctrlIcon) return;
    const std::string n = std::to_string(characterIndex + 1);
    if (characterType == kPorter) ctrlIcon->setSelectedPage("Porter" + n);
    else if (characterType == kEmployee) ctrlIcon->setSelectedPage("Employee" + n);
}

}  // namespace UI::MartScene
