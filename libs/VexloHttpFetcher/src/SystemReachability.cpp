/*
 * Judges from the system's own tables, without sending anything, whether a network can be reached.
 * A default route settles it; without one, an interface that is up and not loopback is enough.
 * Both sources come from `Sources`, so a caller can supply its own.
 */
#include <fstream>
#include <ifaddrs.h>
#include <net/if.h>
#include <sstream>
#include <utility>

#include "VexloHttpFetcher/Reachability.h"

namespace VexloHttpFetcher {

namespace {

/// Whether the routing table holds a default route (destination 0.0.0.0 on an interface); none
/// when the table cannot be read.
std::optional<bool> hasDefaultRoute(const std::filesystem::path& table)
{
    std::ifstream file(table);
    if (!file) {
        return std::nullopt;
    }
    std::string line;
    std::getline(file, line); // the column titles
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string interface;
        std::string destination;
        // The table holds addresses in hexadecimal, so "00000000" is 0.0.0.0. A line with fewer
        // than two fields fails to read and is passed over.
        if (fields >> interface >> destination && destination == "00000000" && interface != "lo") {
            return true;
        }
    }
    return false;
}

// The list has one entry per address, so an interface can appear several times, which does not
// matter to a search for one that is up. Names are copied before the list is freed.
std::optional<std::vector<SystemReachability::Interface>> systemInterfaces()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        return std::nullopt;
    }
    std::vector<SystemReachability::Interface> interfaces;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        interfaces.push_back({entry->ifa_name != nullptr ? entry->ifa_name : "",
                              (entry->ifa_flags & IFF_UP) != 0 && (entry->ifa_flags & IFF_RUNNING) != 0,
                              (entry->ifa_flags & IFF_LOOPBACK) != 0});
    }
    ::freeifaddrs(list);
    return interfaces;
}

} // namespace

SystemReachability::SystemReachability() : SystemReachability(Sources{}) {}

SystemReachability::SystemReachability(Sources sources) : m_sources(std::move(sources))
{
    // Only a missing source is filled in, so `status()` can call it without a check.
    if (!m_sources.interfaces) {
        m_sources.interfaces = systemInterfaces;
    }
}

NetworkStatus SystemReachability::status() const
{
    const auto route = hasDefaultRoute(m_sources.routeTable);
    // Compares with a filled optional because `route` alone would only tell whether the table was
    // read. No route and no table both go on to the interfaces.
    if (route == std::optional<bool>(true)) {
        return NetworkStatus::reachable;
    }
    const auto interfaces = m_sources.interfaces();
    if (interfaces) {
        for (const auto& interface : *interfaces) {
            if (interface.up && !interface.loopback) {
                return NetworkStatus::reachable;
            }
        }
    }
    // Needs both sources to have failed. An unreadable table with a readable list that shows only
    // loopback gives `unreachable`.
    if (!route && !interfaces) {
        return NetworkStatus::unknown;
    }
    return NetworkStatus::unreachable;
}

} // namespace VexloHttpFetcher
