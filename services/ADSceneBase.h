#pragma once
// A placement: groups in order of preference. Loading asks its groups to load; showing picks the
// first group that has an available unit and is not in cooldown.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "services/AdCfg.h"

namespace Ad {

class ADGroup;

class ADSceneBase : public std::enable_shared_from_this<ADSceneBase> {
public:
    virtual ~ADSceneBase() = default;
    static std::shared_ptr<ADSceneBase> FetchScene(const std::string& code);
    static void BuildScenes(const std::vector<AdSceneInfo>& scenes);
    static inline std::map<std::string, std::shared_ptr<ADSceneBase>> _dictScene;

    explicit ADSceneBase(AdSceneInfo info) : _info(std::move(info)) {}
    bool isAvaiable() const { return FetchSuitGroup() != nullptr; }
    void Load();
    // The video callback gets false at once when no group may show.
    void Show();
    void ShowNative(const std::function<void(void*)>& callback) {
        if (callback) callback(nullptr);
    }
    bool ignorePurchase() const { return _info.ignorePurchase == 1; }
    // Some group of the placement holds a rewarded-video unit.
    bool isVideoScene() const;
    virtual void OnShow(const std::string& groupCode);
    const std::string& code() const { return _info.code; }

    AdSceneInfo _info;
    std::function<void()> calleeClose;
    std::function<void(bool)> calleeVideoClose;

private:
    std::shared_ptr<ADGroup> FetchSuitGroup() const;
    void OnGroupClose(bool rewarded);
};

}  // namespace Ad
