#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Components/Binding.h"

namespace VexloComponents {

/// A screen's share menu on this desktop. While the caller's flag is true the menu shows what
/// the desktop can do with the items: copy them, open the link in the browser (when one of the
/// items is a web address), or put them in a new mail. The desktop's own handlers do the work;
/// choosing any service or closing the menu sets the flag back to false, and the next opening
/// offers the services again. No items: the menu offers nothing and only closes.
/// Thread contract: the flag's owner's thread.
class SharingsPicker {
public:
    enum class Service { copy, openInBrowser, mail };

    SharingsPicker(Binding<bool> isPresented, std::vector<std::string> sharingItems);

    [[nodiscard]] bool isPresented() const { return m_isPresented.get(); }
    [[nodiscard]] const std::vector<std::string>& sharingItems() const { return m_sharingItems; }
    void setSharingItems(std::vector<std::string> items) { m_sharingItems = std::move(items); }

    /// The services the items allow, in the menu's order.
    [[nodiscard]] std::vector<Service> services() const;
    /// The first item that is an http or https address.
    [[nodiscard]] std::optional<std::string> link() const;
    /// The items as one text, one a line: what is copied and what a mail's body holds.
    [[nodiscard]] std::string text() const;
    /// A "mailto:" address of a new mail whose subject is `subject` and whose body is text(),
    /// both percent-encoded.
    [[nodiscard]] std::string mailDraftAddress(std::string_view subject) const;

    /// The rider chose a service (already handed to the desktop) or closed the menu (none): the
    /// flag goes back to false.
    void didChoose(std::optional<Service> service);

private:
    Binding<bool> m_isPresented;
    std::vector<std::string> m_sharingItems;
};

} // namespace VexloComponents
