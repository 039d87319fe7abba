#pragma once
// Starts the services once per run (the loading window calls Init) and tells the game when the
// consent step has ended and when the services have started; then starts the advertising layer.
#include <any>

#include "platform/core/component.h"
#include "platform/core/handle.h"

class ThirdInit : public eng::Component {
public:
    static ThirdInit* inst() { return _inst.get(); }

    // Runs once; later calls return at once.
    void Init();
    bool hasInit() const { return _hasInit; }
    bool hasComplete() const { return _hasComplete; }
    bool isUmpInit() const { return _isUmpInit; }

    void onCreate() override;
    void onDestroy() override;
    void onAppPause(bool paused) override;

private:
    void OnUmpInitComplete(const std::any&);
    void OnThirdSdkInitComplete(const std::any&);

    static inline eng::Handle<ThirdInit> _inst;
    bool _hasInit = false;
    bool _hasComplete = false;
    bool _isUmpInit = false;
};
