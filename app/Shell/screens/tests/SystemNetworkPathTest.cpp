/*
 * Checks how the system's reachability becomes a yes or no for the network path, and that a path
 * built for loopback reports itself satisfied.
 */
#include <gtest/gtest.h>

#include "SystemNetworkPath.h"

namespace VexloShell {
namespace {

TEST(SystemNetworkPathTest, OnlyAnOfflineOrLocalOnlyMachineRefusesThePath)
{
    using Reachability = QNetworkInformation::Reachability;
    // Unknown counts as satisfied, so a machine that cannot tell its state is not held back.
    const std::pair<Reachability, bool> cases[] = {
        {Reachability::Unknown, true}, {Reachability::Disconnected, false}, {Reachability::Local, false},
        {Reachability::Site, true},    {Reachability::Online, true},
    };
    for (const auto& [reachability, satisfied] : cases) {
        EXPECT_EQ(SystemNetworkPath::pathFor(reachability).satisfied, satisfied) << static_cast<int>(reachability);
    }
}

TEST(SystemNetworkPathTest, AServiceOnLoopbackIsAlwaysReachable)
{
    SystemNetworkPath path(true);
    std::vector<VexloDomain::NetworkPath> seen;
    path.start([&](const VexloDomain::NetworkPath& update) { seen.push_back(update); });
    // The callback has run once by the time start() returns; the size is asserted before front(),
    // which needs an element.
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_TRUE(seen.front().satisfied);
}

} // namespace
} // namespace VexloShell
