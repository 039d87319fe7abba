/*
 * Holds one selected page out of a named list and tells others when it changes. Selection by name
 * resolves to an index and ends in setSelectedIndex, which updates the state first, then calls the
 * owner, then the listeners.
 */
#include "platform/gui/controller.h"

#include "platform/gui/panel.h"
#include "platform/log/log.h"

namespace eng::gui {

Controller::Controller(Panel* owner, std::string name, std::vector<std::string> pages)
    : owner_(owner), name_(std::move(name)), pages_(std::move(pages)) {}

const std::string& Controller::pageName(int index) const {
    // Static, so the returned reference stays valid for a bad index.
    static const std::string kNone;
    return index >= 0 && index < pageCount() ? pages_[index] : kNone;
}

int Controller::pageIndex(std::string_view name) const {
    for (int i = 0; i < pageCount(); ++i)
        if (pages_[i] == name) return i;
    return -1;
}

void Controller::setSelectedIndex(int index) {
    if (index < 0 || index >= pageCount()) {
        Log::warning("gui: controller \"" + name_ + "\" has no page " + std::to_string(index));
        return;
    }
    if (index == selected_) return;
    previous_ = selected_;
    selected_ = index;
    if (owner_) owner_->controllerChanged(*this);
    // Iterates over a copy because a listener may add or remove listeners; one removed during the
    // loop still runs this round.
    auto copy = listeners_;
    for (auto& [id, fn] : copy)
        if (fn) fn(*this);
}

std::string Controller::selectedPage() const { return pageName(selected_); }

void Controller::setSelectedPage(std::string_view name) {
    int i = pageIndex(name);
    if (i < 0) {
        Log::warning("gui: controller \"" + name_ + "\" has no page \"" + std::string(name) + "\"");
        return;
    }
    setSelectedIndex(i);
}

int Controller::onChanged(std::function<void(Controller&)> fn) {
    // Ids count up from 1 and are not reused, so an old id cannot remove a newer listener.
    listeners_.emplace_back(nextId_, std::move(fn));
    return nextId_++;
}

void Controller::offChanged(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

}  // namespace eng::gui
