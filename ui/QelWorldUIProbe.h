#pragma once
// A scene object's world-space widget: names a UI package and component, asks the stage for the
// widget when it starts (or when the stage becomes ready), shows and hides it with the object and
// disposes it with the object. FollowWorldUIProbe keeps the widget on the probe every frame;
// BillboardWorldUIProbe also turns with the camera and follows with a short smoothing.
//
// Scene data fields: "packageName", "componentName", "_useGlobalAlign" (bool), "_sortingOrder" (int).
#include <string>

#include "foundation/delegate_def.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/math.h"

namespace eng::gui {
class Widget;
}

class QelWorldUIProbe : public eng::Component {
public:
    // --- scene data
    std::string packageName;
    std::string componentName;
    bool _useGlobalAlign = false;
    int _sortingOrder = 0;

    // The widget, made on first read when the stage can make it.
    eng::gui::Widget* ui();
    // The widget if made, without trying to make it.
    eng::gui::Widget* uiIfMade() const { return _ui.get(); }
    // Places the widget at the probe's world position.
    void Align2Global();
    // The editor's source hook; does nothing while playing.
    void OnUpdateSource(const std::vector<std::string>& values) { (void)values; }

    void onDestroy() override;
    void onStart() override;
    void onEnable() override;
    void onDisable() override;

protected:
    virtual void OnUICreated() {}
    // The world position the widget is placed at (the probe's own by default).
    virtual eng::Vec3 AnchorPosition() const;
    void CreateUI();

    eng::Handle<eng::gui::Widget> _ui;

private:
    void OnStageReady();
    bool _listening = false;
    bool _warnedNoStage = false;
    calleeVoid _onReady;
};

class FollowWorldUIProbe : public QelWorldUIProbe {
public:
    void onLateUpdate() override;
};

class BillboardWorldUIProbe : public FollowWorldUIProbe {
public:
    eng::Quat originalRotation;
    eng::Vec3 _smoothVelocity{};

    void onStart() override;
    void onLateUpdate() override;

protected:
    eng::Vec3 AnchorPosition() const override { return _smoothed; }

private:
    eng::Vec3 _smoothed{};
    bool _hasSmoothed = false;
};

// Registers the three probes, "MartWorldUIStage", and the toolkit's scene components.
void registerWorldUIComponents();
