#pragma once
// The garbage bin. Its trigger area is tagged "Garbage"; characters standing in it empty their hands
// into `package`. No behaviour of its own.
//
// Scene data fields: "package" (ref to the bin's GamePackageBlackHole).
#include "mart/GamePackageBlackHole.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

class GarbageControl : public eng::Component {
public:
    eng::Handle<GamePackageBlackHole> package;
};
