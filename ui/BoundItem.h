#pragma once
// One generated component class as data: which package item it binds, how to build it and which of
// its fields the built item lacks.
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/label.h"
#include "platform/gui/stage.h"
#include "platform/gui/package.h"

struct BoundItem {
    std::string className;
    std::string packageName;
    std::string itemName;
    std::string url;
    // Builds the item on a stage as its class; none when that fails.
    std::function<eng::gui::Widget*(eng::gui::Stage&)> create;
    // The fields that `widget` (built by `create`) lacks; {"<not of the class>"} for another object.
    std::function<std::vector<std::string>(const eng::gui::Widget&)> missingFields;

    template <class T>
    static BoundItem Of(std::string className) {
        BoundItem b;
        b.className = std::move(className);
        b.packageName = T::PACKAGE;
        b.itemName = T::ITEM;
        b.url = T::URL;
        b.create = [](eng::gui::Stage& stage) -> eng::gui::Widget* {
            return dynamic_cast<T*>(eng::gui::Packages::create(stage, T::PACKAGE, T::ITEM));
        };
        b.missingFields = [](const eng::gui::Widget& w) {
            const T* t = dynamic_cast<const T*>(&w);
            return t ? t->MissingFields() : std::vector<std::string>{"<not of the class>"};
        };
        return b;
    }
};
