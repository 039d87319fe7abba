/*
 * Carries one popup from creation to removal: it joins the live list, works out its two texts at
 * the start, scales itself by age and finally destroys its object. upgradeType must be set before
 * onStart, which picks the table rows by it. The widget may turn up late, so TakeWidget is tried
 * again until it succeeds and Fill writes to it only once. Texts, age and removal do not depend on
 * the widget.
 */
#include "mart/MartUpgradeAttrChangePanel.h"

#include <cmath>
#include <cstdio>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/gui/label.h"
#include "platform/log/log.h"
#include "state/MartModel.h"
#include "ui/QelWorldUIProbe.h"

std::string MartUpgradeAttrChangePanel::FormatAbility(float value) {
    // Infinity and NaN are written as 0.
    if (!std::isfinite(value)) return "0";
    char buf[32];
    // This form drops trailing zeros but turns 1500000 into 1.5e+06; the whole-number case below
    // overwrites that with 1500000.
    std::snprintf(buf, sizeof buf, "%.6g", static_cast<double>(value));
    // Whole values up to the int range read as plain digits, never in exponent form.
    if (std::fabs(value) < 2.0e9f && std::floor(value) == value)
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(value));
    return buf;
}

void MartUpgradeAttrChangePanel::onCreate() {
    std::erase_if(_live, [](const eng::Handle<MartUpgradeAttrChangePanel>& h) { return !h.get(); });
    _live.emplace_back(this);
    TakeWidget();
}

void MartUpgradeAttrChangePanel::onDestroy() {
    // The popup's own handle may still resolve at this point, so it is also matched by pointer.
    std::erase_if(_live, [this](const eng::Handle<MartUpgradeAttrChangePanel>& h) { return !h.get() || h.get() == this; });
}

std::vector<MartUpgradeAttrChangePanel*> MartUpgradeAttrChangePanel::Live() {
    std::vector<MartUpgradeAttrChangePanel*> out;
    for (const auto& h : _live)
        if (MartUpgradeAttrChangePanel* p = h.get()) out.push_back(p);
    return out;
}

void MartUpgradeAttrChangePanel::TakeWidget() {
    if (_frmMartUpgradeAttrChange) return;
    if (auto* probe = gameObject().getComponent<QelWorldUIProbe>())
        _frmMartUpgradeAttrChange = dynamic_cast<UI::MartScene::UIMartUpgradeAttrChangeFrame*>(probe->ui());
}

void MartUpgradeAttrChangePanel::onStart() {
    MartModel& model = MartModel::inst();
    // The stored level is already the new one: level 3 compares rows 2 and 3.
    const int level = model.GetUpgradeInfo(upgradeType).level;
    const auto* before = model.martUpgradeData ? model.martUpgradeData->GetUpgradeData(upgradeType, level - 1) : nullptr;
    const auto* after = model.martUpgradeData ? model.martUpgradeData->GetUpgradeData(upgradeType, level) : nullptr;
    // A missing row is logged and leaves its text empty; the popup still runs its full time.
    if (!before || !after)
        eng::Log::error("@MartUpgradeAttrChangePanel the upgrade table has no rows " + std::to_string(level - 1) + " and " +
                        std::to_string(level) + " of " + EnumName(upgradeType));
    _oldText = before ? FormatAbility(before->upAbility) : "";
    _newText = after ? FormatAbility(after->upAbility) : "";
    Fill();
}

void MartUpgradeAttrChangePanel::Fill() {
    TakeWidget();
    auto* f = _frmMartUpgradeAttrChange.get();
    if (!f || _filled) return;
    _filled = true;
    if (auto* icon = f->frmAttrIcon.get()) icon->RefreshIcon(static_cast<int>(upgradeType));
    if (auto* t = f->txtOldAttr.get()) t->setText(_oldText);
    if (auto* t = f->txtNewAttr.get()) t->setText(_newText);
    // Starting at zero keeps the popup from showing at full size before onUpdate begins to grow
    // it.
    f->setScale(0, 0);
}

void MartUpgradeAttrChangePanel::onUpdate() {
    _age += world().time().deltaTime;
    if (!_filled) Fill();
    if (auto* f = _frmMartUpgradeAttrChange.get()) {
        // Full size is a scale of 0.5, reached at 0.2 s; at 0.1 s it is 0.25.
        const float pop = std::min(_age / POP_TIME, 1.0f) * 0.5f;
        f->setScale(pop, pop);
        if (auto* t = f->txtNewAttr.get()) {
            // The pulse is timed from the end of the pop-in: the new value is at 1.5 at age 0.3, 2
            // at 0.4, 1.5 again at 0.5 and back to 1 from 0.6.
            const float p = _age - POP_TIME;
            float s = 1;
            if (p > 0 && p < PULSE_TIME) s = 1 + p / PULSE_TIME;
            else if (p >= PULSE_TIME && p < 2 * PULSE_TIME) s = 2 - (p - PULSE_TIME) / PULSE_TIME;
            t->setScale(s, s);
        }
    }
    if (_age >= LIFE_TIME) world().destroy(&gameObject());
}

void MartUpgradeAttrChangePanel::onLateUpdate() {
    eng::Transform& tf = transform();
    // The position is set afresh from the parent each frame, after the updates, so the popup keeps
    // up with a moving parent; without a parent it stays where it is.
    if (eng::Transform* parent = tf.parent()) tf.setPosition(parent->position() + 4.0f * eng::Vec3::up() - 2.0f * tf.forward());
}
