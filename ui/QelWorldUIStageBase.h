#pragma once
// The world-space UI stage: a scene-component singleton on an object that also carries the
// toolkit's WorldPanel. Probes ask it for widgets, which become children of the panel's root, placed
// at world positions. Subclasses bind the packages their widgets come from (ValidateBinder).
#include <string>

#include "foundation/delegate_def.h"
#include "foundation/singleton_mono_base.h"
#include "platform/core/handle.h"
#include "platform/math/math.h"

namespace eng::gui {
class Panel;
class Widget;
class WorldPanel;
}  // namespace eng::gui

class QelWorldUIStageBase : public SingletonMonoBase<QelWorldUIStageBase> {
public:
    // Raised once, when the root becomes known.
    calleeVoid OnStageReady;

    bool isReady() const { return _root.alive(); }
    eng::gui::Panel* root() const { return _root.get(); }

    // Takes the panel's root when it is not known yet, then raises OnStageReady.
    void ValidateRoot();
    // The package's component placed at worldPos as a child of the root; none before the root is
    // known or when the package has no such component.
    eng::gui::Widget* CreateUI(const std::string& packageName, const std::string& componentName, eng::Vec3 worldPos);
    eng::gui::Widget* CreateUI(const std::string& url, eng::Vec3 worldPos);
    // The world position in the root's space, y negated (the UI's y points down).
    eng::Vec3 WorldPos2Local(eng::Vec3 worldPos) const;
    void SyncPos(eng::gui::Widget& widget, eng::Vec3 worldPos) const;
    void CleanStageBeforeLoadScene();
    void DefaultSortingRule();

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
    void onUpdate() override;

protected:
    // Binds the widget classes; every concrete stage overrides it.
    virtual void ValidateBinder();
    virtual void SortUI() {}

    eng::gui::WorldPanel* Panel() const;

private:
    eng::Handle<eng::gui::Panel> _root;
    bool _isOrderDirty = false;
};
