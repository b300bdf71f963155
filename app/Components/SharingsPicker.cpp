#include "Components/SharingsPicker.h"

#include <cstdio>
#include <utility>

namespace VexloComponents {

namespace {

bool isWebAddress(std::string_view text)
{
    return (text.starts_with("https://") || text.starts_with("http://")) &&
           text.find_first_of(" \t\r\n") == std::string_view::npos;
}

// RFC 6068: everything but the unreserved characters escaped, as UTF-8 bytes.
std::string percentEncoded(std::string_view text)
{
    std::string out;
    for (const unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out.push_back(static_cast<char>(c));
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out.append(escaped, 3);
        }
    }
    return out;
}

} // namespace

SharingsPicker::SharingsPicker(Binding<bool> isPresented, std::vector<std::string> sharingItems)
    : m_isPresented(std::move(isPresented)), m_sharingItems(std::move(sharingItems))
{}

std::vector<SharingsPicker::Service> SharingsPicker::services() const
{
    if (m_sharingItems.empty()) {
        return {};
    }
    std::vector<Service> offered{Service::copy};
    if (link()) {
        offered.push_back(Service::openInBrowser);
    }
    offered.push_back(Service::mail);
    return offered;
}

std::optional<std::string> SharingsPicker::link() const
{
    for (const auto& item : m_sharingItems) {
        if (isWebAddress(item)) {
            return item;
        }
    }
    return std::nullopt;
}

std::string SharingsPicker::text() const
{
    std::string joined;
    for (const auto& item : m_sharingItems) {
        if (!joined.empty()) {
            joined.push_back('\n');
        }
        joined += item;
    }
    return joined;
}

std::string SharingsPicker::mailDraftAddress(std::string_view subject) const
{
    return "mailto:?subject=" + percentEncoded(subject) + "&body=" + percentEncoded(text());
}

void SharingsPicker::didChoose(std::optional<Service>)
{
    // A choice and a dismissal end alike.
    m_isPresented.set(false);
}

} // namespace VexloComponents
