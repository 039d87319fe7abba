#pragma once
// Sets its scene object's tag from data at creation.
#include <string>

#include "platform/core/component.h"

class QelTagger : public eng::Component {
public:
    std::string qelTag;

    void onCreate() override;
};
