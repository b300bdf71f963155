// The network table: lending network numbers to channels and loading keys only when a number
// changes network.

#include <gtest/gtest.h>

#include "ANTNetwork.h"
#include "support/ScriptedAntAdapter.h"

namespace VXCommDeviceFramework {
namespace {

AntNetworkKeys keys()
{
    AntNetworkKeys keys;
    keys.antPlus = AntNetworkKeys::Key{0xA1};
    keys.saris = AntNetworkKeys::Key{0x5A};
    return keys;
}

TEST(ANTNetworkTest, LendsNumbersAndLoadsKeysOnlyOnChange)
{
    struct Step {
        const char* what;
        int network; // -1: free `channel`
        int channel;
        int expected;
        std::vector<std::string> loads;
    };
    const std::vector<Step> steps{
        {"first ANT+ channel loads the key", ANT_NETWORK_ANTPLUS, 0, 0, {"key 0 -> 0 (a1)"}},
        {"second ANT+ channel shares the number", ANT_NETWORK_ANTPLUS, 1, 0, {}},
        {"Saris takes the next free number", ANT_NETWORK_SARIS, 2, 1, {"key 4 -> 1 (5a)"}},
        {"no number left for the public network", ANT_NETWORK_VEXLO_PUBLIC, 3, -1, {}},
        {"a network without a key is refused", ANT_NETWORK_VEXLO_PRIVATE, 3, ANTNetwork::kNoKey, {}},
        {"", -1, 0, 0, {}},
        {"", -1, 1, 0, {}},
        {"the public network takes over the freed number", ANT_NETWORK_VEXLO_PUBLIC, 3, 0, {"key 2 -> 0 (00)"}},
        {"", -1, 3, 0, {}},
        {"ANT+ loads its key again", ANT_NETWORK_ANTPLUS, 4, 0, {"key 0 -> 0 (a1)"}},
    };
    test::ScriptedAntAdapter adapter;
    ANTNetwork table(adapter, keys());
    table.setMaxNetworks(2);
    for (const auto& step : steps) {
        if (step.network < 0) {
            table.freeNetworkKey(step.channel);
            continue;
        }
        EXPECT_EQ(table.setNetworkKey(step.network, step.channel), step.expected) << step.what;
        EXPECT_EQ(adapter.take(), step.loads) << step.what;
    }
    EXPECT_EQ(table.getNetwork(4), ANT_NETWORK_ANTPLUS);
    EXPECT_EQ(table.networkName(1), "Saris");
}

TEST(ANTNetworkTest, EmptyAndUnknownEntries)
{
    test::ScriptedAntAdapter adapter;
    ANTNetwork table(adapter, keys());
    EXPECT_EQ(table.setNetworkKey(ANT_NETWORK_ANTPLUS, 0), -1) << "a table of size 0 lends nothing";
    table.setMaxNetworks(3);
    EXPECT_EQ(table.networkName(0), "Not assigned");
    EXPECT_EQ(table.networkName(9), "Not assigned");
    EXPECT_EQ(table.getNetwork(5), -1);
    EXPECT_EQ(table.numAvailableNetworks(), 3);
    EXPECT_EQ(table.key(ANT_NETWORK_ELITE).name(), "Elite");
    EXPECT_EQ(table.key(ANT_NETWORK_ANTFS).get(), nullptr) << "no ANT-FS key was set";
    EXPECT_EQ(table.key(42).get(), nullptr);
}

} // namespace
} // namespace VXCommDeviceFramework
