#include "foundation/asset_manager.h"

#include <nlohmann/json.hpp>

#include "foundation/core.h"
#include "platform/audio/audio_mixer.h"

std::shared_ptr<AudioClip> AudioClip::FromResource(const std::string& path, const Bytes& bytes) {
    auto clip = std::make_shared<AudioClip>();
    clip->path = path;
    auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_object()) {
        // A silent stand-in that only says how long it lasts.
        auto it = json.find("length");
        if (it != json.end() && it->is_number() && it->get<float>() >= 0.0f) clip->length = it->get<float>();
        return clip;
    }
    // Decoded (and cached) once, for the audio sources that play it by path; a file that is not a
    // sound was logged there and gives none.
    eng::SoundDataPtr sound = eng::loadSound(path);
    if (!sound) return nullptr;
    clip->length = static_cast<float>(sound->seconds());
    return clip;
}

eng::Component* AssetManager::AsyncHost() { return Core::inst(); }
