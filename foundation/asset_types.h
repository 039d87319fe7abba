#pragma once
// The payloads that loading callbacks hand over: raw bytes, a decoded texture and an asset bundle.
// Textures and bundles are shared: whoever holds the pointer keeps the data alive.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// A decoded image: RGBA8 pixels, rows top to bottom.
struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    Bytes pixels;
};
using TexturePtr = std::shared_ptr<Texture>;

// A named pack of files loaded as one unit.
struct AssetBundle {
    std::string name;
    std::map<std::string, Bytes, std::less<>> files;
};
using AssetBundlePtr = std::shared_ptr<AssetBundle>;
