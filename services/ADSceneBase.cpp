/*
 * Maps a placement code to its groups and carries the result of a show back to the caller's
 * callbacks. Groups are looked up by code at each use, so codes without a group are skipped. Show
 * hands the chosen group a close callback that leads to OnGroupClose.
 */
#include "services/ADSceneBase.h"

#include "services/ADGroup.h"
#include "services/ADUnitBase.h"
#include "services/ADUtil.h"

namespace Ad {

std::shared_ptr<ADSceneBase> ADSceneBase::FetchScene(const std::string& code) {
    auto it = _dictScene.find(code);
    return it == _dictScene.end() ? nullptr : it->second;
}

void ADSceneBase::BuildScenes(const std::vector<AdSceneInfo>& scenes) {
    for (const AdSceneInfo& s : scenes) _dictScene.emplace(s.code, std::make_shared<ADSceneBase>(s));
}

bool ADSceneBase::isVideoScene() const {
    for (const AdGroupBrief& b : _info.groups)
        if (auto g = ADGroup::FetchGroup(b.group))
            for (auto& u : g->_lstUnits)
                if (u->_type == AD_TYPE::VIDEO) return true;
    return false;
}

void ADSceneBase::Load() {
    for (const AdGroupBrief& b : _info.groups) {
        auto g = ADGroup::FetchGroup(b.group);
        if (!g) continue;
        // For this policy the weight is a daily count. With weight 3, counts 0 to 2 load this
        // group alone; at 3 it no longer qualifies here, and if no other group does, every group
        // is asked to load.
        if (b.policy == static_cast<int>(GROUP_POLICY::DAILY_CNT_LIMIT) &&
            ADUtil::FetchDailyShowCntInScene(_info.code, b.group) < b.weight) {
            g->LoadSingleUnit();
            return;
        }
    }
    for (const AdGroupBrief& b : _info.groups)
        if (auto g = ADGroup::FetchGroup(b.group)) g->LoadSingleUnit();
}

std::shared_ptr<ADGroup> ADSceneBase::FetchSuitGroup() const {
    for (const AdGroupBrief& b : _info.groups) {
        auto g = ADGroup::FetchGroup(b.group);
        if (g && g->isAvaiable() && !g->inCooldown()) return g;
    }
    return nullptr;
}

void ADSceneBase::Show() {
    auto g = FetchSuitGroup();
    if (!g) {
        // The plain close callback is dropped without being called, since nothing was shown.
        calleeClose = nullptr;
        auto cb = std::move(calleeVideoClose);
        calleeVideoClose = nullptr;
        if (cb) cb(false);
        return;
    }
    // The group stores this callback, so a weak pointer keeps it from holding the placement alive.
    std::weak_ptr<ADSceneBase> weak = weak_from_this();
    g->calleeClose = [weak](bool rewarded) {
        if (auto self = weak.lock()) self->OnGroupClose(rewarded);
    };
    g->Show(_info.code);
    OnShow(g->code());
}

void ADSceneBase::OnShow(const std::string& groupCode) {
    for (const AdGroupBrief& b : _info.groups)
        if (b.group == groupCode && b.policy == static_cast<int>(GROUP_POLICY::DAILY_CNT_LIMIT))
            ADUtil::ShowOnceInScene4DailySave(_info.code, groupCode);
}

void ADSceneBase::OnGroupClose(bool rewarded) {
    // Both callbacks are moved out and cleared before they run, so each fires once per show; the
    // plain one goes first, then the video one with the reward flag.
    auto close = std::move(calleeClose);
    calleeClose = nullptr;
    if (close) close();
    auto video = std::move(calleeVideoClose);
    calleeVideoClose = nullptr;
    if (video) video(rewarded);
}

}  // namespace Ad
