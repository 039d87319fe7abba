/*
 * Turns JSON package data into a registry of items and builds widget trees from it. Package::parse
 * checks the data; add and addFromJson store the result and index its items by url. create and
 * createFromUrl look an item up and start a Builder, which makes the widget, then its children,
 * then the links among them, calling itself for nested items. All of this shares one Registry,
 * which has no lock, so calls belong on one thread. Malformed data is raised as DataError and ends
 * as a logged message and a null result.
 */
#include "platform/gui/package.h"

#include <algorithm>
#include <unordered_map>

#include "platform/gui/atlas.h"
#include "platform/gui/button.h"
#include "platform/gui/gear.h"
#include "platform/gui/graph.h"
#include "platform/gui/group.h"
#include "platform/gui/label.h"
#include "platform/gui/list_view.h"
#include "platform/gui/loader.h"
#include "platform/gui/progress_bar.h"
#include "platform/gui/stage.h"
#include "platform/log/log.h"
#include "platform/resources/resources.h"

namespace eng::gui {

using Json = nlohmann::ordered_json;

namespace {

// Thrown by the readers and caught again at levels that know a name, so the message grows on its
// way out, as in: child "a": child "b": "x" must be a number.
struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// packages owns the items and byUrl points into them, so entries must leave byUrl before their
// package is destroyed. A PackageItem pointer is valid only as long as its package is registered.
struct Registry {
    std::vector<std::unique_ptr<Package>> packages;
    std::unordered_map<std::string, const PackageItem*> byUrl;
    std::unordered_map<std::string, WidgetCreator> classes;
    struct Pending {
        std::string path;
        std::function<void(Package*, const std::string&)> done;
        // The value of pumps when the request was made; pump() uses it to decide whether the
        // request is due.
        long queuedAt;
    };
    std::vector<Pending> pending;
    // Counts the pumps begun, so requests made before a pump can be told from those made while it
    // runs.
    long pumps = 0;
    // Keyed by "package/item/child" or by the authored text itself; translate() tries them in that
    // order.
    std::unordered_map<std::string, std::string> strings;
};

// Created on first use, so code that runs during static initialisation can already register item
// classes.
Registry& reg() {
    static Registry r;
    return r;
}

// The readers below share a rule: a missing key gives the default, but a key of the wrong type is
// an error and is never replaced silently. The finite test comes after the conversion, so 1e300,
// which is infinite as a float, is refused too.
float num(const Json& j, const char* key, float def) {
    auto it = j.find(key);
    if (it == j.end()) return def;
    if (!it->is_number()) throw DataError(std::string("\"") + key + "\" must be a number");
    float v = it->get<float>();
    if (!std::isfinite(v)) throw DataError(std::string("\"") + key + "\" must be finite");
    return v;
}

std::string str(const Json& j, const char* key, const std::string& def = {}) {
    auto it = j.find(key);
    if (it == j.end()) return def;
    if (!it->is_string()) throw DataError(std::string("\"") + key + "\" must be text");
    return it->get<std::string>();
}

bool flag(const Json& j, const char* key, bool def) {
    auto it = j.find(key);
    if (it == j.end()) return def;
    if (!it->is_boolean()) throw DataError(std::string("\"") + key + "\" must be true or false");
    return it->get<bool>();
}

Color color(const Json& j, const char* key, Color def) {
    auto it = j.find(key);
    if (it == j.end()) return def;
    Color c;
    if (!it->is_string() || !parseColor(it->get<std::string>(), c))
        throw DataError(std::string("\"") + key + "\" must be a colour \"#RRGGBB\" or \"#AARRGGBB\"");
    return c;
}

Vec2 pair(const Json& j, const char* key, Vec2 def) {
    auto it = j.find(key);
    if (it == j.end()) return def;
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        throw DataError(std::string("\"") + key + "\" must be [x, y]");
    return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

Rect rect4(const Json& j, const char* key, Rect def) {
    auto it = j.find(key);
    if (it == j.end()) return def;
    if (!it->is_array() || it->size() != 4) throw DataError(std::string("\"") + key + "\" must be [x, y, w, h]");
    for (auto& v : *it)
        if (!v.is_number()) throw DataError(std::string("\"") + key + "\" must be [x, y, w, h]");
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>()};
}

// Serves both the layers of package images and graph children. checkChild calls it as well, merely
// for the errors it throws.
ShapeStyle readShape(const Json& j) {
    ShapeStyle s;
    std::string t = str(j, "shape", "rect");
    if (t == "rect") s.type = ShapeType::Rect;
    else if (t == "roundrect") s.type = ShapeType::RoundRect;
    else if (t == "ellipse" || t == "circle") s.type = ShapeType::Ellipse;
    else if (t == "polygon") s.type = ShapeType::Polygon;
    else if (t == "empty" || t == "none") s.type = ShapeType::Empty;
    else throw DataError("unknown shape \"" + t + "\"");
    s.fill = color(j, "fill", {1, 1, 1, 1});
    if (j.contains("fillBottom")) s.fillBottom = color(j, "fillBottom", s.fill);
    s.lineSize = num(j, "lineSize", 0);
    s.lineColor = color(j, "lineColor", {0, 0, 0, 1});
    s.radius = num(j, "radius", 0);
    if (auto it = j.find("points"); it != j.end()) {
        if (!it->is_array() || it->size() < 3) throw DataError("\"points\" must list at least three [x, y]");
        for (auto& p : *it) {
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                throw DataError("\"points\" must list [x, y] pairs");
            s.points.push_back({p[0].get<float>(), p[1].get<float>()});
        }
    }
    // Needed besides the test above, which is not reached when the "points" key is absent.
    if (s.type == ShapeType::Polygon && s.points.size() < 3) throw DataError("a polygon needs \"points\"");
    s.pointsSize = pair(j, "pointsSize", {});
    if (auto it = j.find("shadow"); it != j.end()) {
        if (!it->is_object()) throw DataError("\"shadow\" must be an object");
        s.shadowOffset = pair(*it, "offset", {0, 4});
        s.shadowBlur = num(*it, "blur", 6);
        s.shadowColor = color(*it, "color", {0, 0, 0, 0.25f});
    }
    return s;
}

ItemType itemType(const std::string& t) {
    if (t == "component") return ItemType::Component;
    if (t == "button") return ItemType::Button;
    if (t == "progress") return ItemType::ProgressBar;
    if (t == "image") return ItemType::Image;
    throw DataError("unknown item type \"" + t + "\"");
}

// The types a child may name. Builder::child has a branch for each but "component", which ends in
// its last branch as a plain Panel; a name added here without a branch there would do the same.
const char* kChildTypes[] = {"graph", "text", "richtext", "input", "image", "loader", "group", "list", "component"};

// Declared ahead because checkChild and checkChildren call each other.
void checkChildren(const Json& item);

// A trial read while the package is parsed, so that many mistakes show at load time and not at the
// first build. What depends on siblings or other packages, such as a "src" item, a group or a
// relation's target, can only be checked while building.
void checkChild(const Json& c) {
    if (!c.is_object()) throw DataError("a child must be an object");
    std::string name = str(c, "name");
    try {
        if (c.contains("src")) {
            if (str(c, "src").rfind("ui://", 0) != 0) throw DataError("\"src\" must be a \"ui://\" address");
        } else {
            std::string t = str(c, "type");
            if (std::none_of(std::begin(kChildTypes), std::end(kChildTypes), [&](const char* k) { return t == k; }))
                throw DataError("unknown child type \"" + t + "\"");
            if (t == "graph") readShape(c);
        }
        // The values are thrown away; the calls are there to raise an error on a wrong type.
        for (const char* k : {"x", "y", "width", "height", "alpha", "rotation", "sortingOrder"}) num(c, k, 0);
        if (c.contains("scale")) pair(c, "scale", {1, 1});
        if (c.contains("pivot")) pair(c, "pivot", {});
        if (auto it = c.find("relations"); it != c.end()) {
            if (!it->is_array()) throw DataError("\"relations\" must be a list");
            for (auto& r : *it) {
                if (!r.is_object()) throw DataError("a relation must be an object");
                std::string sides = str(r, "sides");
                std::size_t p = 0;
                // Splits at commas and strips blanks, so "a, b" gives "a" and "b", and the empty
                // piece after a trailing comma is ignored. Builder::fill splits in the same way
                // and relies on unknown names having been refused here.
                while (p <= sides.size()) {
                    std::size_t e = sides.find(',', p);
                    std::string side = sides.substr(p, e == std::string::npos ? std::string::npos : e - p);
                    side.erase(std::remove(side.begin(), side.end(), ' '), side.end());
                    if (!side.empty() && !relationFromName(side)) throw DataError("unknown relation \"" + side + "\"");
                    if (e == std::string::npos) break;
                    p = e + 1;
                }
            }
        }
        if (auto it = c.find("children"); it != c.end()) checkChildren(c);
    } catch (const DataError& e) {
        throw DataError("child \"" + name + "\": " + e.what());
    }
}

void checkChildren(const Json& item) {
    auto it = item.find("children");
    if (it == item.end()) return;
    if (!it->is_array()) throw DataError("\"children\" must be a list");
    for (auto& c : *it) checkChild(c);
}

Ease easeFrom(const std::string& n) {
    static const std::pair<const char*, Ease> kEases[] = {
        {"Linear", Ease::Linear}, {"QuadIn", Ease::InQuad}, {"QuadOut", Ease::OutQuad}, {"QuadInOut", Ease::InOutQuad},
        {"CubicIn", Ease::InCubic}, {"CubicOut", Ease::OutCubic}, {"QuartIn", Ease::InQuart}, {"QuartOut", Ease::OutQuart},
        {"QuartInOut", Ease::InOutQuart}, {"BackIn", Ease::InBack}, {"BackOut", Ease::OutBack}, {"CircOut", Ease::OutCirc},
        {"SineIn", Ease::InSine}, {"SineOut", Ease::OutSine},
    };
    for (auto& [k, e] : kEases)
        if (n == k) return e;
    throw DataError("unknown ease \"" + n + "\"");
}

// Flattens a value into floats: a colour becomes four, true or false becomes 1 or 0, a number
// becomes one, and a list keeps its length. A colour property accepts nothing but colour text.
std::vector<float> values(const Json& v, TransitionProperty p) {
    if (p == TransitionProperty::Color) {
        Color c;
        if (!v.is_string() || !parseColor(v.get<std::string>(), c)) throw DataError("a colour value must be \"#RRGGBB\"");
        return {c.r, c.g, c.b, c.a};
    }
    if (v.is_boolean()) return {v.get<bool>() ? 1.0f : 0.0f};
    if (v.is_number()) return {v.get<float>()};
    if (v.is_array()) {
        std::vector<float> out;
        for (auto& x : v) {
            if (!x.is_number()) throw DataError("values must be numbers");
            out.push_back(x.get<float>());
        }
        return out;
    }
    throw DataError("a value must be a number, [x, y], true/false or a colour");
}

// The transition is added to the panel first and filled in place, so its name is at hand for the
// error messages below.
void readTransition(Panel& owner, const Json& t) {
    Transition& tr = owner.addTransition(str(t, "name"));
    tr.autoPlay = flag(t, "autoPlay", false);
    tr.autoPlayTimes = static_cast<int>(num(t, "autoPlayTimes", 1));
    tr.autoPlayDelay = num(t, "autoPlayDelay", 0);
    tr.ignoreEngineTimeScale = flag(t, "ignoreTimeScale", false);
    auto it = t.find("items");
    if (it == t.end()) return;
    if (!it->is_array()) throw DataError("transition \"" + tr.name() + "\": \"items\" must be a list");
    static const std::pair<const char*, TransitionProperty> kProps[] = {
        {"xy", TransitionProperty::XY}, {"size", TransitionProperty::Size}, {"scale", TransitionProperty::Scale},
        {"rotation", TransitionProperty::Rotation}, {"alpha", TransitionProperty::Alpha}, {"color", TransitionProperty::Color},
        {"visible", TransitionProperty::Visible}, {"pivot", TransitionProperty::Pivot}, {"controller", TransitionProperty::Controller},
        {"hook", TransitionProperty::Hook},
    };
    for (auto& j : *it) {
        try {
            if (!j.is_object()) throw DataError("an item must be an object");
            TransitionItem item;
            // Negative times and durations become 0 instead of failing.
            item.time = std::max(0.0f, num(j, "time", 0));
            item.duration = std::max(0.0f, num(j, "duration", 0));
            item.target = str(j, "target");
            std::string type = str(j, "type");
            bool found = false;
            for (auto& [k, p] : kProps)
                if (type == k) {
                    item.property = p;
                    found = true;
                }
            if (!found) throw DataError("unknown type \"" + type + "\"");
            if (item.property == TransitionProperty::Controller) {
                item.controllerName = str(j, "controller");
                item.page = str(j, "page");
            } else if (item.property == TransitionProperty::Hook) {
                item.label = str(j, "label");
                if (item.label.empty()) throw DataError("a hook needs a \"label\"");
            } else {
                // "from" may be left out, and hasFrom records that, since an empty list alone
                // would not tell it from a given one. "to" is required.
                if (j.contains("from")) {
                    item.from = values(j["from"], item.property);
                    item.hasFrom = true;
                }
                if (!j.contains("to")) throw DataError("missing \"to\"");
                item.to = values(j["to"], item.property);
            }
            if (j.contains("ease")) item.ease = easeFrom(str(j, "ease"));
            tr.addItem(std::move(item));
        } catch (const DataError& e) {
            throw DataError("transition \"" + tr.name() + "\": " + e.what());
        }
    }
}

// Each key names a property, and its object names the controller. Display takes a list of pages,
// the others take one value per page. Those values are kept as raw JSON, so their form is checked
// here, where the page can still be named in the error.
void readGears(Widget& w, const Json& c) {
    auto it = c.find("gears");
    if (it == c.end()) return;
    if (!it->is_object()) throw DataError("\"gears\" must be an object");
    static const std::pair<const char*, GearType> kGears[] = {
        {"display", GearType::Display}, {"xy", GearType::XY}, {"size", GearType::Size}, {"alpha", GearType::Alpha},
        {"color", GearType::Color}, {"text", GearType::Text}, {"icon", GearType::Icon},
    };
    for (auto& [key, val] : it->items()) {
        auto g = std::make_unique<Widget::Gear>();
        bool known = false;
        for (auto& [k, t] : kGears)
            if (key == k) {
                g->type = t;
                known = true;
            }
        if (!known) throw DataError("unknown gear \"" + key + "\"");
        if (!val.is_object()) throw DataError("gear \"" + key + "\" must be an object");
        g->controller = str(val, "controller");
        if (g->type == GearType::Display) {
            auto p = val.find("pages");
            if (p == val.end() || !p->is_array()) throw DataError("gear \"display\" needs \"pages\"");
            for (auto& x : *p) {
                if (!x.is_string()) throw DataError("gear \"display\": pages are names");
                g->pages.push_back(x.get<std::string>());
            }
        } else {
            auto v = val.find("values");
            if (v == val.end() || !v->is_object()) throw DataError("gear \"" + key + "\" needs \"values\"");
            for (auto& [page, x] : v->items()) {
                // XY and Size take two numbers, Alpha takes one, and Color, Text and Icon take
                // text.
                bool ok = (g->type == GearType::XY || g->type == GearType::Size)
                              ? x.is_array() && x.size() == 2 && x[0].is_number() && x[1].is_number()
                          : g->type == GearType::Alpha ? x.is_number()
                                                       : x.is_string();
                if (!ok) throw DataError("gear \"" + key + "\": the value of page \"" + page + "\" has the wrong form");
                // A page's text is a label too: translated by its authored text.
                if (g->type == GearType::Text) g->values[page] = Packages::translate("", "", "", x.get<std::string>());
                else g->values[page] = x;
            }
            if (val.contains("default")) g->fallback = val["default"];
        }
        w.addGear(std::move(g));
    }
}

FillSettings readFill(const Json& c) {
    FillSettings f;
    auto it = c.find("fill");
    // Text under "fill" is the colour form that shapes use, not a fill method, so the defaults
    // apply.
    if (it == c.end() || it->is_string()) return f;
    if (!it->is_object()) throw DataError("\"fill\" must be an object");
    std::string m = str(*it, "method", "none");
    if (m == "none") f.method = FillMethod::None;
    else if (m == "horizontal") f.method = FillMethod::Horizontal;
    else if (m == "vertical") f.method = FillMethod::Vertical;
    else if (m == "radial90") f.method = FillMethod::Radial90;
    else if (m == "radial180") f.method = FillMethod::Radial180;
    else if (m == "radial360") f.method = FillMethod::Radial360;
    else throw DataError("unknown fill method \"" + m + "\"");
    f.origin = static_cast<int>(num(*it, "origin", 0));
    f.clockwise = flag(*it, "clockwise", true);
    f.amount = std::clamp(num(*it, "amount", 1), 0.0f, 1.0f);
    return f;
}

// Every key is optional. Size and stroke are raised to 1 and 0 when the data goes below.
TextStyle readTextStyle(const Json& c) {
    TextStyle s;
    s.size = std::max(1.0f, num(c, "fontSize", 24));
    s.color = color(c, "color", {0, 0, 0, 1});
    s.bold = flag(c, "bold", false);
    s.lineSpacing = num(c, "lineSpacing", 4);
    s.letterSpacing = num(c, "letterSpacing", 0);
    s.strokeSize = std::max(0.0f, num(c, "stroke", 0));
    s.strokeColor = color(c, "strokeColor", {0, 0, 0, 1});
    // The shadow depends on "shadowOffset"; a "shadowColor" alone has no effect.
    if (c.contains("shadowOffset")) {
        s.shadowOffset = pair(c, "shadowOffset", {});
        s.shadowColor = color(c, "shadowColor", {0, 0, 0, 0.5f});
    }
    return s;
}

// An unknown word means left, without an error. The caller's default covers only a missing key, so
// a misspelt "align" on a loader gives left, not its default of center.
HAlign hAlign(const std::string& a) {
    return a == "center" ? HAlign::Center : a == "right" ? HAlign::Right : HAlign::Left;
}
VAlign vAlign(const std::string& a) {
    return a == "middle" ? VAlign::Middle : a == "bottom" ? VAlign::Bottom : VAlign::Top;
}

// The state of one build. Nested items recurse from item() through fill() and child() back to
// item(), and label names the outermost request in the messages. Every way out of item() has to
// leave depth and items as they were on entry.
struct Builder {
    Stage& stage;
    std::string label;
    int depth = 0;
    std::vector<const PackageItem*> items;  // the items being built, innermost last

    // An item holds no link to its package, so the package is found by the start of the url. An
    // empty result makes translate() look up the text alone.
    std::string packageOf(const PackageItem& it) const {
        for (Package* p : Packages::all())
            if (it.url.rfind("ui://" + p->id(), 0) == 0) return p->name();
        return {};
    }
    // Translates in the context of the innermost item being built, which is why item() pushes onto
    // items before it calls fill(). With no strings loaded it returns early and saves the package
    // search.
    std::string text(const std::string& childName, const std::string& t) const {
        if (items.empty() || reg().strings.empty()) return t;
        const PackageItem& it = *items.back();
        return Packages::translate(packageOf(it), it.name, childName, t);
    }

    Widget* item(const PackageItem& it);
    Widget* child(Panel& parent, const Json& c);
    void fill(Panel& p, const PackageItem& it);
};

// Builds one item with all it contains, or logs and returns null. A class registered for the
// item's url goes before the built-in one for its type.
Widget* Builder::item(const PackageItem& it) {
    // Parsing does not look for cycles, so an item that contains itself is stopped here, after
    // levels 0 to 32. The null makes child() throw in the level above, and so on up, so the whole
    // build fails and not just the innermost part.
    if (depth > 32) {
        Log::error("gui: " + it.url + " (" + it.name + ") nests itself; not built");
        return nullptr;
    }
    // Images have no children or controllers to fill in, so they return before the class lookup; a
    // class registered for an image url is not used.
    if (it.type == ItemType::Image) {
        auto* img = stage.create<Image>(it.name);
        img->setUrl(it.url);
        img->setSize(it.size);
        img->setResourceUrl(it.url);
        return img;
    }
    std::unique_ptr<Widget> made;
    auto& classes = reg().classes;
    // A creator that is empty or returns null leaves made empty, and the built-in class steps in.
    if (auto c = classes.find(it.url); c != classes.end() && c->second) made = c->second();
    if (!made) {
        switch (it.type) {
            case ItemType::Button: made = std::make_unique<Button>(); break;
            case ItemType::ProgressBar: made = std::make_unique<ProgressBar>(); break;
            default: made = std::make_unique<Panel>(); break;
        }
    }
    // The code below treats the widget as a Panel, and fill() finds button and progress data by
    // class, so a registered class must derive from the class of the item's type. The test comes
    // before adopt, while made still owns the widget and frees it on return.
    bool fits = it.type == ItemType::Button        ? dynamic_cast<Button*>(made.get()) != nullptr
                : it.type == ItemType::ProgressBar ? dynamic_cast<ProgressBar*>(made.get()) != nullptr
                                                   : dynamic_cast<Panel*>(made.get()) != nullptr;
    if (!fits) {
        Log::error("gui: the class registered for " + it.url + " (" + it.name + ") is not of the item's kind; not built");
        return nullptr;
    }
    // The stage owns the widget from here on, so a failure below has to go through dispose().
    auto* p = static_cast<Panel*>(stage.adopt(std::move(made)));
    p->setName(it.name);
    p->setResourceUrl(it.url);
    ++depth;
    items.push_back(&it);
    try {
        fill(*p, it);
    } catch (const DataError& e) {
        Log::error("gui: " + label + ": item \"" + it.name + "\": " + e.what());
        p->dispose();
        --depth;
        items.pop_back();
        return nullptr;
    }
    --depth;
    items.pop_back();
    // Controllers, children and transitions are in place by now, so a class can look them up in
    // onConstruct. Nested items have had theirs before the item that holds them, and an item whose
    // fill failed gets none.
    p->onConstruct();
    // Started after onConstruct, so the class can still adjust a transition before it plays.
    for (auto& t : p->transitions())
        if (t->autoPlay) t->play({}, t->autoPlayTimes, t->autoPlayDelay);
    return p;
}

// The steps build on each other: own size and controllers, children, links between siblings,
// starting pages, transitions, and last the button and progress data. A DataError from any of them
// makes item() dispose the panel.
void Builder::fill(Panel& p, const PackageItem& it) {
    const Json& d = it.data;
    p.setSize(it.size);
    if (d.contains("pivot")) {
        Vec2 pv = pair(d, "pivot", {});
        p.setPivot(pv.x, pv.y, flag(d, "anchor", false));
    }
    // Buttons are opaque unless the data says otherwise; other items have to ask for it.
    p.setOpaque(flag(d, "opaque", it.type == ItemType::Button));
    p.setClipping(flag(d, "clip", false));
    if (auto c = d.find("controllers"); c != d.end()) {
        if (!c->is_array()) throw DataError("\"controllers\" must be a list");
        for (auto& cj : *c) {
            std::vector<std::string> pages;
            auto pj = cj.find("pages");
            if (pj == cj.end() || !pj->is_array()) throw DataError("controller \"" + str(cj, "name") + "\" needs \"pages\"");
            for (auto& x : *pj) {
                if (!x.is_string()) throw DataError("controller pages are names");
                pages.push_back(x.get<std::string>());
            }
            p.addController(str(cj, "name"), std::move(pages));
        }
    }
    // Keeps each widget with its JSON for the second pass. The pointers stay valid because the
    // item's data is const and outlives this call.
    std::vector<std::pair<Widget*, const Json*>> built;
    if (auto ch = d.find("children"); ch != d.end())
        for (auto& cj : *ch)
            if (Widget* w = child(p, cj)) built.emplace_back(w, &cj);
    // Groups and relations name siblings, so they come once every child exists.
    for (auto& [w, cj] : built) {
        if (auto g = cj->find("group"); g != cj->end()) {
            if (auto* grp = dynamic_cast<Group*>(p.child(g->get<std::string>()))) w->setGroup(grp);
            else throw DataError("child \"" + w->name() + "\": no group \"" + g->get<std::string>() + "\"");
        }
        if (auto rel = cj->find("relations"); rel != cj->end()) {
            for (auto& r : *rel) {
                std::string target = str(r, "target");
                // A relation without a target refers to the panel that holds the child.
                Widget* t = target.empty() ? static_cast<Widget*>(&p) : p.child(target);
                if (!t) throw DataError("child \"" + w->name() + "\": relation to unknown \"" + target + "\"");
                std::string sides = str(r, "sides");
                std::size_t pos = 0;
                while (pos <= sides.size()) {
                    std::size_t e = sides.find(',', pos);
                    std::string side = sides.substr(pos, e == std::string::npos ? std::string::npos : e - pos);
                    side.erase(std::remove(side.begin(), side.end(), ' '), side.end());
                    // Unknown names were refused when the package was parsed; what is skipped here
                    // is an empty piece.
                    if (auto rt = relationFromName(side)) w->relations().add(t, *rt);
                    if (e == std::string::npos) break;
                    pos = e + 1;
                }
            }
        }
    }
    // Starting pages wait until the children and their gears exist. controllerChanged is called
    // for every controller, with or without "selected", so the initial page reaches the children
    // in either case.
    if (auto c = d.find("controllers"); c != d.end()) {
        for (std::size_t i = 0; i < c->size(); ++i) {
            // Relies on controllerAt counting in the order of the addController calls above, so
            // that index i means the same controller in the panel and in the JSON.
            Controller* ctl = p.controllerAt(static_cast<int>(i));
            const Json& cj = (*c)[i];
            if (auto s = cj.find("selected"); s != cj.end()) {
                // A number picks a page by index, text picks it by name, and other types are
                // ignored.
                if (s->is_number()) ctl->setSelectedIndex(s->get<int>());
                else if (s->is_string()) ctl->setSelectedPage(s->get<std::string>());
            }
            p.controllerChanged(*ctl);
        }
    }
    if (auto t = d.find("transitions"); t != d.end()) {
        if (!t->is_array()) throw DataError("\"transitions\" must be a list");
        for (auto& tj : *t) readTransition(p, tj);
    }
    // Tests the class, not the item type, so a component item whose registered class derives from
    // Button gets its button data too.
    if (auto* b = dynamic_cast<Button*>(&p)) {
        if (auto bj = d.find("button"); bj != d.end()) {
            std::string mode = str(*bj, "mode", "common");
            // An unknown mode counts as common.
            b->setMode(mode == "check" ? ButtonMode::Check : mode == "radio" ? ButtonMode::Radio : ButtonMode::Common);
            b->downScale = num(*bj, "downScale", 0.95f);
            // The strings key of a button's own title ends in "title", as if that were a child's
            // name.
            if (bj->contains("title")) b->setText(text("title", str(*bj, "title")));
            if (bj->contains("icon")) b->setIcon(str(*bj, "icon"));
        }
    }
    if (auto* pb = dynamic_cast<ProgressBar*>(&p)) {
        if (auto pj = d.find("progress"); pj != d.end()) {
            // The maximum goes first, so setValue meets the range its value belongs to.
            pb->setMax(num(*pj, "max", 100));
            pb->setValue(num(*pj, "value", 0));
            std::string tt = str(*pj, "titleType", "percent");
            pb->titleType = tt == "valueAndMax" ? ProgressTitle::ValueAndMax : tt == "value" ? ProgressTitle::Value
                          : tt == "max" ? ProgressTitle::Max : ProgressTitle::Percent;
        }
    }
}

// Creates the widget, adds it to the parent and then applies the properties common to all types. A
// nested item has finished its own fill() by then, so what the child entry says overrides the
// item's settings. Problems are thrown, and item() turns them into a log line.
Widget* Builder::child(Panel& parent, const Json& c) {
    Widget* w = nullptr;
    std::string name = str(c, "name");
    if (c.contains("src")) {
        std::string src = str(c, "src");
        const PackageItem* it = Packages::itemByUrl(src);
        // Another package that a child refers to must be loaded before the build; it is not loaded
        // on demand.
        if (!it) throw DataError("child \"" + name + "\": no item " + src + " is loaded");
        w = item(*it);
        if (!w) throw DataError("child \"" + name + "\": its item " + src + " did not build");
    } else {
        std::string t = str(c, "type");
        if (t == "graph") {
            auto* g = stage.create<Graph>();
            g->setStyle(readShape(c));
            w = g;
        } else if (t == "text" || t == "richtext" || t == "input") {
            Label* l = t == "text" ? stage.create<Label>() : t == "richtext" ? static_cast<Label*>(stage.create<RichLabel>()) : static_cast<Label*>(stage.create<TextInput>());
            l->style() = readTextStyle(c);
            l->align = hAlign(str(c, "align", "left"));
            l->verticalAlign = vAlign(str(c, "valign", "top"));
            // A text input has a fixed size and one line by default, while the other two fit
            // themselves to the text. An unknown word counts as "both".
            std::string as = str(c, "autoSize", t == "input" ? "none" : "both");
            l->setAutoSize(as == "none" ? AutoSize::None : as == "height" ? AutoSize::Height : as == "shrink" ? AutoSize::Shrink : AutoSize::Both);
            l->singleLine = flag(c, "singleLine", t == "input");
            l->templateVars = flag(c, "vars", false);
            if (auto* ti = dynamic_cast<TextInput*>(l)) {
                ti->promptText = str(c, "prompt");
                ti->maxLength = static_cast<int>(num(c, "maxLength", 0));
                ti->password = flag(c, "password", false);
            }
            w = l;
        } else if (t == "image") {
            auto* img = stage.create<Image>();
            img->setUrl(str(c, "url", str(c, "srcImage")));
            img->fill() = readFill(c);
            img->setColor(color(c, "color", {1, 1, 1, 1}));
            // The natural size is a starting value, which "width" and "height" can override below.
            if (img->source().naturalSize.x > 0) img->setSize(img->source().naturalSize);
            w = img;
        } else if (t == "loader") {
            auto* ld = stage.create<Loader>();
            std::string fm = str(c, "fillMode", "scale");
            ld->fillMode = fm == "none" ? LoaderFill::None : fm == "scaleMatchHeight" ? LoaderFill::ScaleMatchHeight
                         : fm == "scaleMatchWidth" ? LoaderFill::ScaleMatchWidth : fm == "scaleFree" ? LoaderFill::ScaleFree
                         : fm == "scaleNoBorder" ? LoaderFill::ScaleNoBorder : LoaderFill::Scale;
            ld->align = hAlign(str(c, "align", "center"));
            ld->verticalAlign = vAlign(str(c, "valign", "middle"));
            ld->fill() = readFill(c);
            ld->setColor(color(c, "color", {1, 1, 1, 1}));
            ld->autoSize = flag(c, "autoSize", false);
            // Comes after the settings above because setUrl reads autoSize and fits the content
            // with fillMode and the alignments.
            if (c.contains("url")) ld->setUrl(str(c, "url"));
            w = ld;
        } else if (t == "group") {
            auto* g = stage.create<Group>();
            std::string lay = str(c, "layout", "none");
            g->layout = lay == "horizontal" ? GroupLayout::Horizontal : lay == "vertical" ? GroupLayout::Vertical : GroupLayout::None;
            g->gap = num(c, "gap", 0);
            w = g;
        } else if (t == "list") {
            auto* l = stage.create<ListView>();
            l->defaultItem = str(c, "defaultItem");
            std::string lay = str(c, "layout", "column");
            l->layout = lay == "row" ? ListLayout::SingleRow : lay == "flowH" ? ListLayout::FlowHorizontal
                      : lay == "flowV" ? ListLayout::FlowVertical : ListLayout::SingleColumn;
            l->lineGap = num(c, "lineGap", 0);
            l->columnGap = num(c, "columnGap", 0);
            l->lineCount = static_cast<int>(num(c, "lineCount", 0));
            l->columnCount = static_cast<int>(num(c, "columnCount", 0));
            l->setClipping(flag(c, "clip", true));
            // Must precede "numItems" further down, as a list made virtual later would lose its
            // count.
            if (flag(c, "virtual", false)) l->setVirtual();
            w = l;
        } else {
            auto* p = stage.create<Panel>();
            p->setOpaque(flag(c, "opaque", false));
            w = p;
        }
    }
    w->setName(name);
    parent.addChild(w);
    Vec2 size = w->size();
    // Each side falls back to the widget's own size: a 64x32 image with only "width" 100 becomes
    // 100x32, without keeping its proportions.
    if (c.contains("width") || c.contains("height")) size = {num(c, "width", size.x), num(c, "height", size.y)};
    w->setSize(size);
    // With "anchor" the x and y set below place the pivot, not the top left corner.
    if (c.contains("pivot")) {
        Vec2 pv = pair(c, "pivot", {});
        w->setPivot(pv.x, pv.y, flag(c, "anchor", false));
    }
    w->setPosition(num(c, "x", 0), num(c, "y", 0));
    w->setVisible(flag(c, "visible", true));
    // The default is the widget's present state, so a type or nested item keeps its own choice
    // when the key is absent.
    w->setTouchable(flag(c, "touchable", w->touchable()));
    w->setAlpha(num(c, "alpha", 1));
    if (c.contains("scale")) w->setScale(pair(c, "scale", {1, 1}));
    w->setRotation(num(c, "rotation", 0));
    w->setSortingOrder(static_cast<int>(num(c, "sortingOrder", 0)));
    // "text" and "title" both go to setText, so "title" wins if a child has both. The child's name
    // is part of the strings key.
    if (c.contains("text")) w->setText(text(name, str(c, "text")));
    if (c.contains("title")) w->setText(text(name, str(c, "title")));
    // Chooses pages on the nested item's own controllers, so one item can appear in different
    // states. They exist already because item() has run its fill(). A controller name that is not
    // found is an error.
    if (auto cp = c.find("controllerPages"); cp != c.end()) {
        auto* panel = dynamic_cast<Panel*>(w);
        if (!cp->is_object()) throw DataError("child \"" + name + "\": \"controllerPages\" must map controllers to pages");
        for (auto& [ctl, page] : cp->items()) {
            Controller* k = panel ? panel->controller(ctl) : nullptr;
            if (!k || !page.is_string()) throw DataError("child \"" + name + "\": no controller \"" + ctl + "\" to set");
            k->setSelectedPage(page.get<std::string>());
        }
    }
    if (c.contains("icon")) w->setIcon(str(c, "icon"));
    // Comes after the size, since a virtual list works out from it how many children it needs. No
    // itemRenderer has been set by this code, so the items appear as authored.
    if (auto* l = dynamic_cast<ListView*>(w); l && c.contains("numItems")) l->setNumItems(static_cast<int>(num(c, "numItems", 0)));
    // Gears come after the base values, and fill() applies the controllers' pages once all
    // children are done.
    readGears(*w, c);
    return w;
}

// A url that is already indexed passes to the newer package, which can happen when two packages
// share an id.
void indexPackage(Package& p) {
    for (auto& it : p.items()) reg().byUrl[it->url] = it.get();
}

void unindexPackage(const Package& p) {
    for (auto& it : p.items()) {
        auto f = reg().byUrl.find(it->url);
        // The entry may have been taken over by another package with the same id; it is then left
        // in place.
        if (f != reg().byUrl.end() && f->second == it.get()) reg().byUrl.erase(f);
    }
}

}  // namespace

// --- Package

const PackageItem* Package::item(std::string_view id) const {
    for (auto& i : items_)
        if (i->id == id) return i.get();
    return nullptr;
}

const PackageItem* Package::itemByName(std::string_view name) const {
    for (auto& i : items_)
        if (i->name == name) return i.get();
    return nullptr;
}

// All or nothing: the first error discards the whole package, and error receives the label and the
// nested names. Images become a VectorImage right away, while other items keep their JSON in data
// and are read again at each build.
std::unique_ptr<Package> Package::parse(const Json& data, const std::string& label, std::string& error) {
    auto pkg = std::unique_ptr<Package>(new Package());
    try {
        if (!data.is_object()) throw DataError("a package must be an object");
        pkg->name_ = str(data, "name");
        pkg->id_ = str(data, "id");
        if (pkg->name_.empty()) throw DataError("missing \"name\"");
        if (pkg->id_.empty()) throw DataError("missing \"id\"");
        auto items = data.find("items");
        if (items == data.end() || !items->is_array()) throw DataError("\"items\" must be a list");
        for (auto& j : *items) {
            auto it = std::make_unique<PackageItem>();
            try {
                if (!j.is_object()) throw DataError("an item must be an object");
                it->id = str(j, "id");
                it->name = str(j, "name");
                if (it->id.empty() || it->name.empty()) throw DataError("an item needs \"id\" and \"name\"");
                // Sees the items of earlier rounds only, as each is appended at the end of its
                // round.
                if (pkg->item(it->id)) throw DataError("a second item with the id \"" + it->id + "\"");
                it->type = itemType(str(j, "type", "component"));
                // Negative sizes become 0.
                it->size = {std::max(0.0f, num(j, "width", 0)), std::max(0.0f, num(j, "height", 0))};
                it->url = "ui://" + pkg->id_ + it->id;
                if (it->type == ItemType::Image) {
                    auto v = std::make_shared<VectorImage>();
                    v->size = it->size;
                    auto layers = j.find("layers");
                    if (layers == j.end() || !layers->is_array()) throw DataError("an image needs \"layers\"");
                    for (auto& l : *layers) {
                        if (!l.is_object()) throw DataError("a layer must be an object");
                        VectorLayer vl;
                        vl.shape = readShape(l);
                        vl.rect = rect4(l, "rect", {0, 0, it->size.x, it->size.y});
                        v->layers.push_back(std::move(vl));
                    }
                    it->vector = std::move(v);
                } else {
                    checkChildren(j);
                    it->data = j;
                }
            } catch (const DataError& e) {
                throw DataError("item \"" + it->name + "\" (" + it->id + "): " + e.what());
            }
            pkg->items_.push_back(std::move(it));
        }
    } catch (const DataError& e) {
        error = label + ": " + e.what();
        return nullptr;
    }
    return pkg;
}

// --- Packages

Package* Packages::add(std::string_view resourcePath, std::string* error) {
    std::string path(resourcePath);
    // A path that is already loaded returns its package without reading the file again.
    for (auto& p : reg().packages)
        if (p->path_ == path) return p.get();
    // Each step below runs only while err is empty, so success and failure meet in one place at
    // the end, where the message is logged and handed out.
    std::string err;
    // A refused path is not even resolved, and the first branch below then reports it.
    std::string file = Resources::isSafePath(path) ? Resources::resolve(path) : std::string();
    std::optional<std::string> text;
    if (!Resources::isSafePath(path)) err = "UI package path \"" + path + "\" leaves the resources and is refused";
    else if (file.empty()) err = "UI package file \"" + path + "\" is missing";
    else if (!(text = Resources::loadText(path))) err = "UI package file \"" + file + "\" can't be read";
    Package* out = nullptr;
    if (err.empty()) {
        // The false turns exceptions off; a syntax error gives a discarded value instead.
        Json data = Json::parse(*text, nullptr, false);
        if (data.is_discarded()) err = "UI package file \"" + file + "\" is damaged (not valid JSON)";
        else {
            std::string perr;
            auto pkg = Package::parse(data, file, perr);
            if (!pkg) err = "UI package file " + perr;
            else if (Package* same = byName(pkg->name())) err = "UI package file \"" + file + "\" repeats the package \"" + same->name() + "\"";
            else {
                pkg->path_ = path;
                // Taken before the move, which leaves pkg empty. The package itself stays where it
                // is, so the pointer and the indexed items remain valid when the vector grows.
                out = pkg.get();
                reg().packages.push_back(std::move(pkg));
                indexPackage(*out);
            }
        }
    }
    if (!out) {
        Log::error("gui: " + err);
        if (error) *error = err;
    }
    return out;
}

// Replaces a loaded package of the same name, where add() refuses a repeated one. The old package
// goes only after the new data has parsed, so an error leaves it in place; on success, pointers to
// it and its items become invalid.
Package* Packages::addFromJson(const Json& data, const std::string& label, std::string* error) {
    std::string perr;
    auto pkg = Package::parse(data, label, perr);
    if (!pkg) {
        Log::error("gui: UI package " + perr);
        if (error) *error = perr;
        return nullptr;
    }
    remove(pkg->name());
    pkg->path_ = label;
    Package* out = pkg.get();
    reg().packages.push_back(std::move(pkg));
    indexPackage(*out);
    return out;
}

// Only queues the request. The load and the call of done happen inside pump(), on the thread that
// calls it; a failure gives done a null package and the message.
void Packages::addAsync(std::string_view resourcePath, std::function<void(Package*, const std::string&)> done) {
    reg().pending.push_back({std::string(resourcePath), std::move(done), reg().pumps});
}

void Packages::pump() {
    Registry& r = reg();
    // In the third pump now is 2 and pumps is already 3, so a request made by a callback carries 3
    // and is not yet due.
    long now = r.pumps++;
    // Requests made during this pump wait for the next.
    std::vector<Registry::Pending> due;
    std::vector<Registry::Pending> later;
    for (auto& p : r.pending) (p.queuedAt <= now ? due : later).push_back(std::move(p));
    // The queue is replaced before the callbacks run, because they may call addAsync and add to
    // it.
    r.pending = std::move(later);
    // Several requests for one path share a single load in a pump, so they receive the same result
    // and a failure is logged once.
    std::map<std::string, std::pair<Package*, std::string>> results;
    for (auto& p : due) {
        auto it = results.find(p.path);
        if (it == results.end()) {
            std::string err;
            Package* pkg = add(p.path, &err);
            it = results.emplace(p.path, std::make_pair(pkg, err)).first;
        }
        if (p.done) p.done(it->second.first, it->second.second);
    }
}

// Removes the first package whose name or id matches and returns false if there is none.
bool Packages::remove(std::string_view nameOrId) {
    auto& ps = reg().packages;
    for (auto it = ps.begin(); it != ps.end(); ++it)
        if ((*it)->name() == nameOrId || (*it)->id() == nameOrId) {
            // Has to come before the erase, as it reads the items that the erase destroys.
            unindexPackage(**it);
            ps.erase(it);
            return true;
        }
    return false;
}

// Registered item classes, strings and queued requests stay.
void Packages::removeAll() {
    reg().packages.clear();
    reg().byUrl.clear();
}

Package* Packages::byName(std::string_view name) {
    for (auto& p : reg().packages)
        if (p->name() == name) return p.get();
    return nullptr;
}

Package* Packages::byId(std::string_view id) {
    for (auto& p : reg().packages)
        if (p->id() == id) return p.get();
    return nullptr;
}

std::vector<Package*> Packages::all() {
    std::vector<Package*> out;
    for (auto& p : reg().packages) out.push_back(p.get());
    return out;
}

const PackageItem* Packages::itemByUrl(std::string_view url) {
    auto it = reg().byUrl.find(std::string(url));
    if (it != reg().byUrl.end()) return it->second;
    // "ui://<package name>/<item name>"
    if (url.rfind("ui://", 0) == 0) {
        std::string_view rest = url.substr(5);
        if (auto slash = rest.find('/'); slash != std::string_view::npos)
            return item(rest.substr(0, slash), rest.substr(slash + 1));
    }
    return nullptr;
}

namespace {
// Handles the five named entities and numeric references. Whatever it does not recognise is copied
// as it stands, so "a & b" stays the same.
std::string xmlDecode(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            auto semi = s.find(';', i);
            if (semi != std::string_view::npos) {
                std::string_view e = s.substr(i + 1, semi - i - 1);
                const char* rep = e == "lt" ? "<" : e == "gt" ? ">" : e == "amp" ? "&" : e == "quot" ? "\"" : e == "apos" ? "'" : nullptr;
                if (rep) {
                    out += rep;
                    // Stops on the semicolon; the loop's own step moves past it.
                    i = semi;
                    continue;
                }
                if (!e.empty() && e[0] == '#') {
                    // "&#x41;" is read as base 16 and "&#65;" as base 10, and both give 65, the
                    // letter A.
                    long cp = e.size() > 1 && (e[1] == 'x' || e[1] == 'X') ? std::strtol(std::string(e.substr(2)).c_str(), nullptr, 16)
                                                                         : std::strtol(std::string(e.substr(1)).c_str(), nullptr, 10);
                    // strtol returns 0 when there are no digits, so such a reference remains plain
                    // text, as does a number above the last Unicode code point, 0x10FFFF.
                    if (cp > 0 && cp < 0x110000) {
                        auto c = static_cast<char32_t>(cp);
                        // Writes the code point as one to four bytes of UTF-8: 0xE9 becomes 0xC0 |
                        // 3 and 0x80 | 0x29, that is 0xC3 0xA9.
                        if (c < 0x80) out += static_cast<char>(c);
                        else if (c < 0x800) { out += static_cast<char>(0xC0 | (c >> 6)); out += static_cast<char>(0x80 | (c & 0x3F)); }
                        else if (c < 0x10000) { out += static_cast<char>(0xE0 | (c >> 12)); out += static_cast<char>(0x80 | ((c >> 6) & 0x3F)); out += static_cast<char>(0x80 | (c & 0x3F)); }
                        else { out += static_cast<char>(0xF0 | (c >> 18)); out += static_cast<char>(0x80 | ((c >> 12) & 0x3F)); out += static_cast<char>(0x80 | ((c >> 6) & 0x3F)); out += static_cast<char>(0x80 | (c & 0x3F)); }
                        i = semi;
                        continue;
                    }
                }
            }
        }
        out += s[i];
    }
    return out;
}
}  // namespace

// Replaces all earlier strings, so empty input clears them. It scans for string elements with a
// name attribute and does not parse XML in full. Entries read before a malformed one are kept.
// Builder translates while it builds, so widgets that exist already keep their text.
void Packages::setStringsSource(std::string_view xml) {
    auto& strings = reg().strings;
    strings.clear();
    std::size_t pos = 0, count = 0;
    bool bad = false;
    while ((pos = xml.find("<string", pos)) != std::string_view::npos) {
        std::size_t tagEnd = xml.find('>', pos);
        if (tagEnd == std::string_view::npos) { bad = true; break; }
        std::string_view tag = xml.substr(pos, tagEnd - pos);
        // "<string" is 7 characters long; if no blank follows, it is another element, such as
        // "<strings>", and is passed over.
        if (tag.size() > 7 && tag[7] != ' ') { pos = tagEnd; continue; }
        std::size_t n = tag.find("name=\"");
        std::size_t close = xml.find("</string>", tagEnd);
        if (n == std::string_view::npos || close == std::string_view::npos) { bad = true; break; }
        // The 6 is the length of name=" and leads to the first character of the key.
        std::size_t nEnd = tag.find('"', n + 6);
        if (nEnd == std::string_view::npos) { bad = true; break; }
        std::string key = xmlDecode(tag.substr(n + 6, nEnd - n - 6));
        // emplace keeps the first entry when a key is repeated.
        strings.emplace(std::move(key), xmlDecode(xml.substr(tagEnd + 1, close - tagEnd - 1)));
        ++count;
        // Skips the 9 characters of the closing tag.
        pos = close + 9;
    }
    if (bad) Log::warning("gui: the UI strings are malformed after " + std::to_string(count) + " entries; the rest is ignored");
}

// The most specific entry wins: "Main/Start/title" goes before an entry for the text itself, and
// with neither the text comes back unchanged. An empty package name skips the first lookup, which
// is how readGears translates the texts of pages.
std::string Packages::translate(std::string_view packageName, std::string_view itemName, std::string_view childName,
                                const std::string& text) {
    auto& strings = reg().strings;
    if (strings.empty()) return text;
    if (!packageName.empty()) {
        std::string key = std::string(packageName) + "/" + std::string(itemName) + "/" + std::string(childName);
        if (auto it = strings.find(key); it != strings.end()) return it->second;
    }
    // An entry with an empty key must not fill in texts that are empty on purpose.
    if (auto it = strings.find(text); it != strings.end() && !text.empty()) return it->second;
    return text;
}

const PackageItem* Packages::item(std::string_view packageName, std::string_view itemName) {
    Package* p = byName(packageName);
    return p ? p->itemByName(itemName) : nullptr;
}

// Gives the id form of the url, or an empty string if the item is not loaded.
std::string Packages::url(std::string_view packageName, std::string_view itemName) {
    const PackageItem* it = item(packageName, itemName);
    return it ? it->url : std::string();
}

// Builder::item compares with the id form of the url, so a class must be registered under what
// url() returns, not under the form by names. An entry does not depend on the package being loaded
// and survives its removal.
void Packages::setItemClass(std::string url, WidgetCreator creator) { reg().classes[std::move(url)] = std::move(creator); }
void Packages::clearItemClass(std::string_view url) { reg().classes.erase(std::string(url)); }
bool Packages::hasItemClass(std::string_view url) { return reg().classes.count(std::string(url)) > 0; }

Widget* Packages::create(Stage& stage, std::string_view packageName, std::string_view itemName) {
    const PackageItem* it = item(packageName, itemName);
    if (!it) {
        Log::error("gui: no item \"" + std::string(itemName) + "\" in a loaded package \"" + std::string(packageName) + "\"");
        return nullptr;
    }
    // byName can't give null here, since item() has just found the package under the same name.
    Builder b{stage, byName(packageName)->path(), 0, {}};
    return b.item(*it);
}

// Takes either form of url. The url serves as the label in error messages, where create() uses the
// package's path.
Widget* Packages::createFromUrl(Stage& stage, std::string_view url) {
    const PackageItem* it = itemByUrl(url);
    if (!it) {
        Log::error("gui: no loaded package item at " + std::string(url));
        return nullptr;
    }
    Builder b{stage, std::string(url), 0, {}};
    return b.item(*it);
}

// Gives the page and rectangle of an atlas image together with the page's size, so a caller can
// turn the rectangle into fractions of the page. An unknown key gives no value.
std::optional<Packages::Region> Packages::textureRegion(std::string_view atlasKey) {
    auto r = Atlas::instance().find(atlasKey);
    if (!r) return std::nullopt;
    return Region{r->page, {static_cast<float>(r->x), static_cast<float>(r->y), static_cast<float>(r->width), static_cast<float>(r->height)},
                  Atlas::kPageSize, Atlas::kPageSize};
}

}  // namespace eng::gui
