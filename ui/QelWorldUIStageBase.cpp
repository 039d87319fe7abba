/*
 * Owns the link to a world panel's root and hangs widgets on it at world positions. onCreate
 * listens for the panel's enable and binds the widget classes; that enable or onStart, whichever
 * comes first, leads to ValidateRoot, which stores the root and wakes the waiting probes. Until
 * then CreateUI returns null. New widgets only mark the order dirty, so one SortUI call in the
 * next onUpdate serves a whole batch.
 */
#include "ui/QelWorldUIStageBase.h"

#include <algorithm>

#include "platform/gui/label.h"  // before stage.h, which needs TextInput complete
#include "platform/core/game_object.h"
#include "platform/gui/package.h"
#include "platform/gui/stage.h"
#include "platform/gui/world_panel.h"
#include "platform/log/log.h"

eng::gui::WorldPanel* QelWorldUIStageBase::Panel() const { return gameObject().getComponent<eng::gui::WorldPanel>(); }

void QelWorldUIStageBase::onCreate() {
    SingletonMonoBase<QelWorldUIStageBase>::onCreate();
    // A later copy of the stage stops here and neither listens nor binds.
    if (inst() != this) return;
    if (eng::gui::WorldPanel* panel = Panel()) {
        eng::Handle<QelWorldUIStageBase> self(this);
        panel->onEnableInPlayMode.push_back([self] {
            if (QelWorldUIStageBase* s = self.get()) s->ValidateRoot();
        });
    }
    ValidateBinder();
}

void QelWorldUIStageBase::onStart() {
    // The panel's first enable may have come before this stage listened to it.
    if (inst() == this) ValidateRoot();
}

void QelWorldUIStageBase::onDestroy() {
    // The panel's notification holds a handle to this stage and skips it once it is gone.
    SingletonMonoBase<QelWorldUIStageBase>::onDestroy();
}

void QelWorldUIStageBase::ValidateBinder() {
    eng::Log::error("@QelWorldUIStageBase ValidateBinder not implemented");
}

void QelWorldUIStageBase::ValidateRoot() {
    // Both the panel's enable and onStart lead here; this check keeps OnStageReady from being
    // raised again while the root is known.
    if (_root) return;
    eng::gui::WorldPanel* panel = Panel();
    if (!panel) {
        eng::Log::warning("@QelWorldUIStageBase no WorldPanel on " + gameObject().name());
        return;
    }
    _root = panel->root();
    // Raised after _root is stored, because listening probes call CreateUI straight away and need
    // it.
    if (_root && OnStageReady) OnStageReady();
}

eng::gui::Widget* QelWorldUIStageBase::CreateUI(const std::string& packageName, const std::string& componentName,
                                                eng::Vec3 worldPos) {
    eng::gui::Panel* root = _root.get();
    if (!root || !root->stage()) return nullptr;
    // An unknown name ends here, before anything is built.
    if (!eng::gui::Packages::item(packageName, componentName)) return nullptr;
    eng::gui::Widget* w = eng::gui::Packages::create(*root->stage(), packageName, componentName);
    if (!w) return nullptr;
    // Widgets hang from their centre over the probe unless their item names its own anchor.
    if (!w->pivotAsAnchor()) w->setPivot(0.5f, 0.5f, true);
    SyncPos(*w, worldPos);
    root->addChild(w);
    _isOrderDirty = true;
    return w;
}

// Repeats the steps of the name-based overload for a URL, so a change to placement or ordering
// belongs in both.
eng::gui::Widget* QelWorldUIStageBase::CreateUI(const std::string& url, eng::Vec3 worldPos) {
    eng::gui::Panel* root = _root.get();
    if (!root || !root->stage() || !eng::gui::Packages::itemByUrl(url)) return nullptr;
    eng::gui::Widget* w = eng::gui::Packages::createFromUrl(*root->stage(), url);
    if (!w) return nullptr;
    if (!w->pivotAsAnchor()) w->setPivot(0.5f, 0.5f, true);
    SyncPos(*w, worldPos);
    root->addChild(w);
    _isOrderDirty = true;
    return w;
}

eng::Vec3 QelWorldUIStageBase::WorldPos2Local(eng::Vec3 worldPos) const {
    eng::gui::WorldPanel* panel = Panel();
    // Without a panel the result is the zero vector. With an unmoved panel of scale 0.05, world y
    // 2 gives -40.
    return panel ? panel->worldToLocal(worldPos) : eng::Vec3{};
}

void QelWorldUIStageBase::SyncPos(eng::gui::Widget& widget, eng::Vec3 worldPos) const {
    const eng::Vec3 p = WorldPos2Local(worldPos);
    widget.setPosition(p.x, p.y);
    widget.setZ(p.z);
}

// Only the children go; the root stays known, so the stage remains ready for later probes.
void QelWorldUIStageBase::CleanStageBeforeLoadScene() {
    if (eng::gui::Panel* root = _root.get()) root->removeChildren(true);
}

// Sorts by ascending y. As y points down, widgets higher on the screen come first in the child
// list.
void QelWorldUIStageBase::DefaultSortingRule() {
    if (eng::gui::Panel* root = _root.get())
        root->sortChildren([](const eng::gui::Widget* a, const eng::gui::Widget* b) { return a->y() < b->y(); });
}

void QelWorldUIStageBase::onUpdate() {
    if (!_isOrderDirty) return;
    // Cleared before sorting, so a widget added during SortUI marks the order dirty for the next
    // update.
    _isOrderDirty = false;
    SortUI();
}
