#pragma once
// The head of the person to be hired, shown over a hire pad: page "Employee<n>" or "Porter<n>"
// (n = index + 1) of the widget.
//
// Scene data fields: "slot" (ref; default the nearest SlotUnlcokEmployee above the widget).
#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "state/MartEnums.h"

class SlotUnlcokEmployee;

class EmployeeUnlockIconControl : public eng::Component {
public:
    eng::Handle<SlotUnlcokEmployee> slot;
    std::string pageName;  // the selected page; empty for other character types

    // "Porter<n>" / "Employee<n>"; empty for the other types.
    static std::string HeadIconPage(MartCharacterType type, int index);

    void onCreate() override;
    void onStart() override;
};
