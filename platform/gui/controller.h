#pragma once
// A page controller: named pages selected by index or name. Children of the owning panel may
// carry gears that show, hide, move or restyle them per page.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::gui {

class Panel;

class Controller {
public:
    Controller(Panel* owner, std::string name, std::vector<std::string> pages);

    const std::string& name() const { return name_; }
    Panel* owner() const { return owner_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    const std::string& pageName(int index) const;
    // -1 when no page has that name.
    int pageIndex(std::string_view name) const;

    int selectedIndex() const { return selected_; }
    // An index out of range is ignored with a warning. Gears apply and listeners run on change.
    void setSelectedIndex(int index);
    std::string selectedPage() const;
    // A page name that does not exist leaves the selection as it is (warning).
    void setSelectedPage(std::string_view name);
    int previousIndex() const { return previous_; }

    // Runs after the selection changed; returns an id for offChanged.
    int onChanged(std::function<void(Controller&)> fn);
    void offChanged(int id);

private:
    Panel* owner_;
    std::string name_;
    std::vector<std::string> pages_;
    int selected_ = 0, previous_ = -1;
    std::vector<std::pair<int, std::function<void(Controller&)>>> listeners_;
    int nextId_ = 1;
};

}  // namespace eng::gui
