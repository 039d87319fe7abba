#pragma once
// The popup over an upgraded person or building: the attribute's icon, the value before and the value
// after the upgrade (the table's upAbility at the level below and at the current level). It pops in,
// pulses the new value and removes its object 1.6 s after it starts, floating above its parent and a
// little toward the camera whichever way the parent moves. Made by MartUpgradeEffect, which sets
// upgradeType right after making it. Its widget is the billboard probe's "MartUpgradeAttrChangeFrame"
// on the same object.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "state/MartEnums.h"
#include "ui/MartScene/MartSceneBinder.h"

class MartUpgradeAttrChangePanel : public eng::Component {
public:
    static constexpr float POP_TIME = 0.2f;
    static constexpr float PULSE_TIME = 0.2f;  // each way
    static constexpr float HOLD_TIME = 1.0f;
    static constexpr float LIFE_TIME = POP_TIME + 2 * PULSE_TIME + HOLD_TIME;

    MartUpgradeType upgradeType = MartUpgradeType::NONE;

    // A table value as the popup writes it: "2.5", "3".
    static std::string FormatAbility(float value);

    UI::MartScene::UIMartUpgradeAttrChangeFrame* frame() const { return _frmMartUpgradeAttrChange.get(); }
    // The texts after the start (kept for the headless summary even without a widget).
    const std::string& oldText() const { return _oldText; }
    const std::string& newText() const { return _newText; }
    float age() const { return _age; }
    // The popups showing now, in the order they were made.
    static std::vector<MartUpgradeAttrChangePanel*> Live();

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onLateUpdate() override;
    void onDestroy() override;

private:
    void TakeWidget();
    void Fill();

    eng::Handle<UI::MartScene::UIMartUpgradeAttrChangeFrame> _frmMartUpgradeAttrChange;
    std::string _oldText, _newText;
    float _age = 0;
    bool _filled = false;
    static inline std::vector<eng::Handle<MartUpgradeAttrChangePanel>> _live;
};
