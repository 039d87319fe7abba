#pragma once
// Boot component: engine switches, the daily login record and the configuration defaults.
#include "platform/core/component.h"
#include "platform/core/handle.h"

class GameInit : public eng::Component {
public:
    void onCreate() override;
    void onStart() override;
    static GameInit* inst() { return _inst.get(); }

private:
    static inline eng::Handle<GameInit> _inst;
};
