#pragma once
// The game's world-space UI stage: the first one persists across scene changes (later copies remove
// their objects), and it binds the "MartScene" package and the widget frames both scenes use.
#include "ui/QelWorldUIStageBase.h"

class MartWorldUIStage : public QelWorldUIStageBase {
public:
    void onCreate() override;

protected:
    void ValidateBinder() override;
};
