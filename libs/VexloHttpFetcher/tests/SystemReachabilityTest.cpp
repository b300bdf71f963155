// The machine's own reachability: a default route or an interface that is up and not loopback.

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <TestSupport/TemporaryFolder.h>
#include <VexloHttpFetcher/Reachability.h>

namespace VexloHttpFetcher {
namespace {

using Interfaces = std::optional<std::vector<SystemReachability::Interface>>;

// Columns are separated by tabs, and the rows below follow the same order.
const std::string kTitles = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
// Destination and mask are both zero, which matches every address and so makes this the default
// route.
const std::string kDefaultRoute = "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
// Has a destination and a mask that are not zero, so it reaches only one network and must not
// count as a default route.
const std::string kLocalRoute = "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";

// One simulated machine. For both sources an absent value means the source cannot be read, which
// is not the same as reading it and finding nothing useful.
struct Probe {
    const char* label;
    std::optional<std::string> routeTable; // none: no such file
    Interfaces interfaces;
    NetworkStatus expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the label instead of the raw bytes
// of the struct.
void PrintTo(const Probe& probe, std::ostream* out)
{
    *out << probe.label;
}

class SystemReachabilityTest : public ::testing::TestWithParam<Probe> {};

TEST_P(SystemReachabilityTest, ReadsTheRouteTableAndTheInterfaces)
{
    const auto& probe = GetParam();
    TestSupport::TemporaryFolder folder("vexlo-reachability");
    SystemReachability::Sources sources;
    sources.routeTable = folder.path() / "route";
    // Without a table the path stays set but names no file. The temporary stream closes at the end
    // of its statement, so the text is on disk before status() reads it.
    if (probe.routeTable) {
        std::ofstream(sources.routeTable) << *probe.routeTable;
    }
    // The lambda keeps its own copy of the list and returns it in place of the machine's real
    // interfaces.
    sources.interfaces = [interfaces = probe.interfaces] { return interfaces; };
    const SystemReachability reachability(sources);
    EXPECT_EQ(reachability.status(), probe.expected);
}

// The two flags say whether the interface is up and whether it is loopback.
const std::vector<SystemReachability::Interface> kLoopbackOnly{{"lo", true, true}};
const std::vector<SystemReachability::Interface> kWiredUp{{"lo", true, true}, {"eth0", true, false}};
const std::vector<SystemReachability::Interface> kWiredDown{{"lo", true, true}, {"eth0", false, false}};

// One good sign is enough: a default route or an interface that is up and not loopback gives
// reachable, even if the other source cannot be read. With no such sign, a single readable source
// gives unreachable, and unknown is left for when neither can be read. Labels become test names,
// so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Machines, SystemReachabilityTest,
    ::testing::Values(
        Probe{"DefaultRoute", kTitles + kLocalRoute + kDefaultRoute, kLoopbackOnly, NetworkStatus::reachable},
        Probe{"UpInterfaceWithoutDefaultRoute", kTitles + kLocalRoute, kWiredUp, NetworkStatus::reachable},
        Probe{"OnlyLoopbackAndADownInterface", kTitles + kLocalRoute, kWiredDown, NetworkStatus::unreachable},
        Probe{"EmptyRouteTableAndLoopback", kTitles, kLoopbackOnly, NetworkStatus::unreachable},
        Probe{"InterfacesUnreadableButARoute", kTitles + kDefaultRoute, std::nullopt, NetworkStatus::reachable},
        Probe{"NoRouteTableButAnUpInterface", std::nullopt, kWiredUp, NetworkStatus::reachable},
        Probe{"NoRouteTableAndOnlyLoopback", std::nullopt, kLoopbackOnly, NetworkStatus::unreachable},
        Probe{"NothingReadable", std::nullopt, std::nullopt, NetworkStatus::unknown},
        Probe{"GarbledRouteTable", std::string("\x01\x02 not a table\n\n\t\t"), kLoopbackOnly,
              NetworkStatus::unreachable}),
    [](const ::testing::TestParamInfo<Probe>& info) { return info.param.label; });

TEST(SystemReachabilityMachineTest, TheRunningSystemGivesAnAnswer)
{
    // This machine has a loopback interface, so the probe can read something.
    EXPECT_NE(SystemReachability().status(), NetworkStatus::unknown);
}

} // namespace
} // namespace VexloHttpFetcher
