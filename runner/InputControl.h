#pragma once
// The swipe reader: a finger or the mouse sliding left closes the legs, sliding right spreads them;
// holding still holds them. The arrow keys do the same while held. Writes ParkourModel.playerState
// every frame.
//
// Scene data fields: "bUseMouse".
#include "platform/core/component.h"
#include "platform/math/math.h"
#include "state/ParkourModel.h"

class InputControl : public eng::Component {
public:
    bool bUseMouse = true;
    bool touchBegin = false;

    // What the input of this frame asks of the legs.
    PlayerState ReadState();
    void Reset() { touchBegin = false; }

    void onUpdate() override;

private:
    eng::Vec2 _lastPos{};
};
