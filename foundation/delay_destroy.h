#pragma once
// Removes its scene object `delayTime` seconds of scaled game time after it starts.
#include "platform/core/component.h"

class DelayDestroy : public eng::Component {
public:
    float delayTime = 0;

    void onStart() override;
};
