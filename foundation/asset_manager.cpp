#include "foundation/asset_manager.h"

#include <nlohmann/json.hpp>

#include "foundation/core.h"

std::shared_ptr<AudioClip> AudioClip::FromResource(const std::string& path, const Bytes& bytes) {
    auto clip = std::make_shared<AudioClip>();
    clip->path = path;
    auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_object()) {
        auto it = json.find("length");
        if (it != json.end() && it->is_number() && it->get<float>() >= 0.0f) clip->length = it->get<float>();
    }
    return clip;
}

eng::Component* AssetManager::AsyncHost() { return Core::inst(); }
