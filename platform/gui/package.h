#pragma once
// UI packages: data files (JSON, under the resources) holding items with ids: components
// (panels, buttons, progress bars with their children, controllers, transitions and relations)
// and vector images. An item's address is "ui://" + package id + item id.
//
// The object factory builds package items; the application may register its own class for an
// item address, so every path that builds the item (window content, list item, child of another
// item, world widget) makes an object of that class with its children already in place.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/gui/image.h"
#include "platform/gui/widget.h"

namespace eng::gui {

enum class ItemType : std::uint8_t { Component, Button, ProgressBar, Image };

struct PackageItem {
    std::string id;
    std::string name;
    ItemType type = ItemType::Component;
    Vec2 size{};
    nlohmann::ordered_json data;                 // the item's description
    std::shared_ptr<const VectorImage> vector;   // images
    std::string url;                             // "ui://<package id><item id>"
};

class Package {
public:
    const std::string& name() const { return name_; }
    const std::string& id() const { return id_; }
    // The resource path it was loaded from ("UI/MartScene").
    const std::string& path() const { return path_; }
    const PackageItem* item(std::string_view id) const;
    const PackageItem* itemByName(std::string_view name) const;
    const std::vector<std::unique_ptr<PackageItem>>& items() const { return items_; }

    // Parses a package description; none with `error` set (naming `label`) when it is malformed.
    static std::unique_ptr<Package> parse(const nlohmann::ordered_json& data, const std::string& label,
                                          std::string& error);

private:
    std::string name_, id_, path_;
    std::vector<std::unique_ptr<PackageItem>> items_;
    friend class Packages;
};

// Builds the application's class for an item; the result must be of the item's kind (a button
// item needs a Button subclass) or the build fails with an error line.
using WidgetCreator = std::function<std::unique_ptr<Widget>()>;

class Packages {
public:
    // Loads "path" (resource path without extension, e.g. "UI/MartScene") now. A package already
    // loaded under that name is returned as it is. None, with an error line naming the file, when
    // the file is missing or damaged.
    static Package* add(std::string_view resourcePath, std::string* error = nullptr);
    // The same from a later frame (the stage's update pumps it); `done` gets the package or none
    // with the error text. Requests for a path already in flight share its load.
    static void addAsync(std::string_view resourcePath, std::function<void(Package*, const std::string& error)> done);
    // Adds a package from a description in memory (tests, tools).
    static Package* addFromJson(const nlohmann::ordered_json& data, const std::string& label, std::string* error = nullptr);
    // By name or id; widgets already built stay as they are.
    static bool remove(std::string_view nameOrId);
    static void removeAll();
    static Package* byName(std::string_view name);
    static Package* byId(std::string_view id);
    static std::vector<Package*> all();
    static const PackageItem* itemByUrl(std::string_view url);
    static const PackageItem* item(std::string_view packageName, std::string_view itemName);
    // "ui://..." of a package's item by names; empty when either is unknown.
    static std::string url(std::string_view packageName, std::string_view itemName);
    // Completes pending asynchronous loads (called once a frame by the stage).
    static void pump();

    // Translations of the texts in package items built from now on, from an XML strings file:
    //   <resources><string name="KEY">text</string>...</resources>
    // KEY is "<package name>/<item name>/<child name>" for one child's text, or the text as
    // authored in the package for every child showing it; the first wins. Replaces earlier
    // strings; an empty or malformed source (warning) leaves texts as authored.
    static void setStringsSource(std::string_view xml);
    // The translation of an authored text of a child ("" names: only the text itself is looked up).
    static std::string translate(std::string_view packageName, std::string_view itemName, std::string_view childName,
                                 const std::string& text);

    // --- object factory
    static void setItemClass(std::string url, WidgetCreator creator);
    template <class T>
    static void bind(std::string url) {
        setItemClass(std::move(url), [] { return std::unique_ptr<Widget>(std::make_unique<T>()); });
    }
    static void clearItemClass(std::string_view url);
    static bool hasItemClass(std::string_view url);

    // Builds an item on a stage (parentless). None, with an error line, when the item is unknown
    // or its description does not build.
    static Widget* create(Stage& stage, std::string_view packageName, std::string_view itemName);
    static Widget* createFromUrl(Stage& stage, std::string_view url);
    template <class T>
    static T* createAs(Stage& stage, std::string_view packageName, std::string_view itemName) {
        return dynamic_cast<T*>(create(stage, packageName, itemName));
    }
    // The rectangle an atlas image occupies in its texture (pixels) and the texture's page; none
    // when the key names no atlas image.
    struct Region {
        int page = 0;
        Rect rect;
        int textureWidth = 0, textureHeight = 0;
    };
    static std::optional<Region> textureRegion(std::string_view atlasKey);
};

}  // namespace eng::gui
