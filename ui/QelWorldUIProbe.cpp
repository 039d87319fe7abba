/*
 * Ties a scene object to one widget on the world UI stage. At start the widget is made at once if
 * the stage is ready, otherwise the probe waits for OnStageReady; reading ui() can also trigger
 * it. These paths meet in CreateUI, which does nothing while _ui holds a widget. Enabling,
 * disabling and destroying the object carry over to the widget, and the subclasses reposition it
 * in onLateUpdate.
 */
#include "ui/QelWorldUIProbe.h"

#include <cmath>

#include "platform/camera/camera.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/gui/widget.h"
#include "platform/gui/world_panel.h"
#include "platform/log/log.h"
#include "ui/MartWorldUIStage.h"

eng::Vec3 QelWorldUIProbe::AnchorPosition() const { return transform().position(); }

// A failed attempt leaves _ui empty, so the next read tries again, for instance once the stage has
// its root.
eng::gui::Widget* QelWorldUIProbe::ui() {
    if (!_ui) CreateUI();
    return _ui.get();
}

void QelWorldUIProbe::CreateUI() {
    if (_ui || packageName.empty() || componentName.empty()) return;
    QelWorldUIStageBase* stage = QelWorldUIStageBase::inst();
    if (!stage) {
        // A scene without a stage: no widget rather than a crash.
        if (!_warnedNoStage) eng::Log::warning("@QelWorldUIProbe no world UI stage for " + gameObject().name());
        // ui() may be read many times, so the warning is given once per probe.
        _warnedNoStage = true;
        return;
    }
    eng::gui::Widget* w = stage->CreateUI(packageName, componentName, AnchorPosition());
    if (!w) return;
    _ui = w;
    if (_useGlobalAlign) {
        Align2Global();
    } else {
        // fmod keeps the sign, so the yaw is lifted into 0 to 360: -90 becomes 270, and 450
        // becomes 90.
        float yaw = std::fmod(transform().eulerAngles().y, 360.0f);
        if (yaw < 0) yaw += 360.0f;
        w->setRotation(yaw);
    }
    w->setSortingOrder(_sortingOrder);
    // ui() can be read while the object is inactive, so the new widget takes over the object's
    // state instead of waiting for an enable.
    w->setVisible(gameObject().activeInHierarchy());
    OnUICreated();
}

void QelWorldUIProbe::Align2Global() {
    eng::gui::Widget* w = _ui.get();
    QelWorldUIStageBase* stage = QelWorldUIStageBase::inst();
    if (!w || !stage) return;
    stage->SyncPos(*w, AnchorPosition());
}

void QelWorldUIProbe::onStart() {
    QelWorldUIStageBase* stage = QelWorldUIStageBase::inst();
    if (!stage) {
        CreateUI();  // logs the missing stage
        return;
    }
    if (stage->isReady()) {
        CreateUI();
        return;
    }
    // The callee is kept in a field because the same one is needed to unsubscribe later.
    _onReady = calleeOf(this, &QelWorldUIProbe::OnStageReady);
    stage->OnStageReady += _onReady;
    _listening = true;
}

void QelWorldUIProbe::OnStageReady() {
    if (_listening) {
        if (QelWorldUIStageBase* stage = QelWorldUIStageBase::inst()) stage->OnStageReady -= _onReady;
        _listening = false;
    }
    CreateUI();
}

void QelWorldUIProbe::onEnable() {
    if (eng::gui::Widget* w = _ui.get()) w->setVisible(true);
}

void QelWorldUIProbe::onDisable() {
    // A disposed widget stays reachable through the handle until it is freed, hence the extra
    // check.
    if (eng::gui::Widget* w = _ui.get(); w && !w->disposed()) w->setVisible(false);
}

// The stage can outlive this probe, so the probe unsubscribes first; otherwise the stage would
// later call into a destroyed object.
void QelWorldUIProbe::onDestroy() {
    if (_listening)
        if (QelWorldUIStageBase* stage = QelWorldUIStageBase::inst()) stage->OnStageReady -= _onReady;
    _listening = false;
    if (eng::gui::Widget* w = _ui.get()) w->dispose();
    _ui.reset();
}

void FollowWorldUIProbe::onLateUpdate() { Align2Global(); }

void BillboardWorldUIProbe::onStart() {
    QelWorldUIProbe::onStart();
    // The starting rotation is kept so that each late update composes the camera's rotation with
    // it, not with the previous result, which would make the turn pile up.
    originalRotation = transform().rotation();
}

void BillboardWorldUIProbe::onLateUpdate() {
    eng::gui::Widget* w = _ui.get();
    eng::Camera* cam = eng::Camera::main(world());
    if (!w || !cam) return;
    transform().setRotation(cam->transform().rotation() * originalRotation);
    const eng::Vec3 goal = transform().position();
    const float dt = world().time().deltaTime;
    // The first pass jumps to the goal; _smoothed starts at the world origin and the widget would
    // otherwise glide in from there.
    if (!_hasSmoothed) {
        _smoothed = goal;
        _hasSmoothed = true;
    } else if (dt > 0) {
        // A paused or zero step leaves the widget where it is.
        _smoothed = eng::smoothDamp(_smoothed, goal, _smoothVelocity, 0.02f, dt);
    }
    // Placement reads AnchorPosition, which here returns _smoothed, so this must follow the
    // smoothing.
    Align2Global();
}

// The names given here are the "type" strings scene data uses. The subclasses list the four
// inherited fields again, so keep the three lists alike.
void registerWorldUIComponents() {
    eng::gui::registerGuiComponents();
    auto& registry = eng::ComponentRegistry::instance();
    registry.add<QelWorldUIProbe>("QelWorldUIProbe")
        .field("packageName", &QelWorldUIProbe::packageName)
        .field("componentName", &QelWorldUIProbe::componentName)
        .field("_useGlobalAlign", &QelWorldUIProbe::_useGlobalAlign)
        .field("_sortingOrder", &QelWorldUIProbe::_sortingOrder);
    registry.add<FollowWorldUIProbe>("FollowWorldUIProbe")
        .field("packageName", &FollowWorldUIProbe::packageName)
        .field("componentName", &FollowWorldUIProbe::componentName)
        .field("_useGlobalAlign", &FollowWorldUIProbe::_useGlobalAlign)
        .field("_sortingOrder", &FollowWorldUIProbe::_sortingOrder);
    registry.add<BillboardWorldUIProbe>("BillboardWorldUIProbe")
        .field("packageName", &BillboardWorldUIProbe::packageName)
        .field("componentName", &BillboardWorldUIProbe::componentName)
        .field("_useGlobalAlign", &BillboardWorldUIProbe::_useGlobalAlign)
        .field("_sortingOrder", &BillboardWorldUIProbe::_sortingOrder);
    registry.add<MartWorldUIStage>("MartWorldUIStage");
}
