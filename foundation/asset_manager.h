#pragma once
// Loads resources shipped with the game by path, at once or over frames. A missing resource gives
// none (after the resource loader's "Failed to load resource" warning) and the callback still runs.
#include <functional>
#include <memory>
#include <string>

#include "foundation/asset_types.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/log/log.h"
#include "platform/resources/resource_request.h"
#include "platform/resources/resources.h"

// A text resource (language files, data tables).
struct TextAsset {
    std::string path;
    std::string text;
    static std::shared_ptr<TextAsset> FromResource(const std::string& path, const Bytes& bytes) {
        auto t = std::make_shared<TextAsset>();
        t->path = path;
        t->text.assign(bytes.begin(), bytes.end());
        return t;
    }
};
using TextAssetPtr = std::shared_ptr<TextAsset>;

// A sound clip: a WAV resource, which the audio sources play by path. A small JSON record
// {"length": seconds} stands in for a silent clip of that length (tests).
struct AudioClip {
    std::string path;
    float length = 1.0f;
    static std::shared_ptr<AudioClip> FromResource(const std::string& path, const Bytes& bytes);
};
using AudioClipPtr = std::shared_ptr<AudioClip>;

class AssetManager {
public:
    template <class T>
    using Loaded = std::function<void(std::shared_ptr<T>)>;
    template <class T>
    using LoadedWithUrl = std::function<void(std::shared_ptr<T>, const std::string&)>;

    template <class T>
    static void LoadResource(const std::string& url, Loaded<T> callback, bool isAysnc) {
        LoadResource<T>(url, LoadedWithUrl<T>([cb = std::move(callback)](std::shared_ptr<T> res, const std::string&) {
                            if (cb) cb(std::move(res));
                        }),
                        isAysnc);
    }

    template <class T>
    static void LoadResource(const std::string& url, LoadedWithUrl<T> callback, bool isAysnc) {
        if (!isAysnc) {
            std::shared_ptr<T> res;
            if (auto bytes = eng::Resources::loadBytes(url)) res = Convert<T>(url, *bytes);
            if (callback) callback(std::move(res), url);
            return;
        }
        eng::Component* host = AsyncHost();
        if (!host) {
            eng::Log::error("AssetManager: no Core to load " + url + " over frames");
            if (callback) callback(nullptr, url);
            return;
        }
        host->startRoutine(WaitAsync<T>(url, std::move(callback)));
    }

    // Loads at once and returns the resource or none.
    template <class T>
    static std::shared_ptr<T> Load(const std::string& url) {
        std::shared_ptr<T> out;
        LoadResource<T>(url, Loaded<T>([&out](std::shared_ptr<T> r) { out = std::move(r); }), false);
        return out;
    }

private:
    static eng::Component* AsyncHost();

    // The resource loader already warned when the file is missing; a file that is not a T warns here.
    template <class T>
    static std::shared_ptr<T> Convert(const std::string& url, const Bytes& bytes) {
        std::shared_ptr<T> res = T::FromResource(url, bytes);
        if (!res) eng::Log::warning("Failed to load resource   " + url);
        return res;
    }

    template <class T>
    static eng::Routine WaitAsync(std::string url, LoadedWithUrl<T> callback) {
        std::shared_ptr<eng::ResourceRequest> request = eng::loadTextAsync(url);
        while (!request->isDone()) co_await eng::nextFrame();
        std::shared_ptr<T> res;
        if (request->ok()) res = Convert<T>(url, request->bytes());
        if (callback) callback(std::move(res), url);
    }
};
