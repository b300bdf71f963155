// The simulated ANT radio against the real ANT stack on virtual time: start-up, search channels
// hearing the virtual devices, refusals, closures, the radio going away, and pages reaching a
// device.

#include <iterator>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "ANT.h"
#include "ANTChannel.h"
#include "AntFecTrainer.h"
#include "SimulatedANTAdapter.h"
#include "support/RecordingDelegate.h"
#include "support/ScriptedAntAdapter.h"
#include "support/Waiting.h"
#include <VXCommDeviceFramework/VirtualClock.h>

namespace VXCommDeviceFramework {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// Runs the ANT stack on a simulated radio, both on one virtual clock, so time passes only when a
// test moves it. A test acts on the stack or the radio, calls advance() or settle(), and then
// compares the text lines kept by the recorders: protocol events in the delegate, heard messages
// in the registry, channel events and pages in the device. Work waits on the radio's queue and on
// the channel manager's timers, so both have to be drained before a record is read.
class SimulatedANTAdapterTest : public ::testing::Test {
protected:
    SimulatedANTAdapterTest()
    {
        auto made = std::make_unique<SimulatedANTAdapter>(clock, makeStandardAntDevices());
        // Taken before the move: the stack ends up owning the adapter, and the tests still need it
        // to refuse, drop or unplug.
        radio = made.get();
        test::AntOsWrapper wrapper(std::move(made));
        stack = std::make_unique<ANT>(wrapper, registry, clock, AntNetworkKeys{});
        // The delegate has to be in place before init(), or the start-up event "protocol 0 1"
        // would go unrecorded.
        stack->setEventDelegate(&events);
        stack->init();
        settle();
    }
    ~SimulatedANTAdapterTest() override { stack->stopScan(); }

    void settle()
    {
        // Draining one queue can put work on the other, so a single pass may leave some behind.
        // The manager is fetched again in each round because it is null while the radio is away.
        for (int round = 0; round < 3; ++round) {
            ASSERT_TRUE(test::drain(radio->queue()));
            if (const auto channels = stack->channelManager()) {
                ASSERT_TRUE(test::drain(channels->timers()));
            }
        }
    }
    void advance(std::chrono::milliseconds span)
    {
        // Small steps let work that falls due on the way run near its own time instead of all at
        // the end: 120 ms would go as 50, 50 and 20.
        for (auto left = span; left > 0ms; left -= std::min(left, 50ms)) {
            clock->advance(std::min(left, 50ms));
            settle();
        }
    }
    bool saw(const std::string& event)
    {
        const auto all = events.events();
        return std::find(all.begin(), all.end(), event) != all.end();
    }
    /// Device numbers the registry was told about, on the network and RF of `heading`.
    std::set<std::string> heard(const std::string& heading = "add net 0 rf 57 msg 4e")
    {
        std::set<std::string> numbers;
        for (const auto& line : registry.take()) {
            if (!line.starts_with(heading)) {
                continue;
            }
            // "msg" id, channel, 8 data bytes, flag, then number (two bytes) and type.
            std::istringstream words(line.substr(line.find("msg ") + 4));
            std::vector<std::string> tokens{std::istream_iterator<std::string>(words), {}};
            // Index 13 is the type, so at least 14 words are needed; shorter lines carry no device
            // number and are passed over. The set folds a device's repeated messages into one
            // entry.
            if (tokens.size() > 13) {
                numbers.insert(tokens[11] + " " + tokens[12] + " " + tokens[13]);
            }
        }
        return numbers;
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    test::AntRegistry registry;
    test::RecordingDelegate events;
    test::AntRecordingDevice device;
    SimulatedANTAdapter* radio = nullptr; // owned by the stack
    // Declared last and so destroyed first, while the registry, delegate and device it was given
    // still exist.
    std::unique_ptr<ANT> stack;
};

TEST_F(SimulatedANTAdapterTest, StartsUpAndScanFindsTheFourDevices)
{
    EXPECT_TRUE(stack->isReady());
    EXPECT_TRUE(stack->isAvailable()) << "the radio's own test keys stand in for the settings";
    EXPECT_TRUE(saw("protocol 0 1"));
    ASSERT_TRUE(stack->channelManager());
    EXPECT_EQ(stack->channelManager()->maxChannels(), 8);

    stack->startScan();
    advance(600ms);
    EXPECT_TRUE(saw("protocol 2 1"));
    // The low byte comes first: "01 1a 78" is number 0x1A01 of type 0x78. Comparing the whole set
    // also proves that "05 1a 28", which the next test looks for, is not heard here.
    EXPECT_EQ(heard(), (std::set<std::string>{"01 1a 78", "02 1a 0b", "03 1a 79", "04 1a 11"}))
        << "heart rate, power, speed/cadence and FE-C, on the ANT+ search channel only";
    EXPECT_TRUE(radio->isChannelOpen(2));
}

TEST_F(SimulatedANTAdapterTest, TheCorsaIsHeardOnlyOnThePrivateNetworkWithItsKey)
{
    stack->startScan();
    advance(600ms);
    const auto lines = registry.take();
    // The lines are taken once and counted per heading, so the three expectations judge the same
    // stretch of scanning.
    const auto heardOn = [&lines](const std::string& heading) {
        return std::ranges::count_if(lines, [&heading](const std::string& line) {
            return line.starts_with(heading) && line.find("05 1a 28") != std::string::npos;
        });
    };
    EXPECT_GT(heardOn("add net 1 rf 40"), 0) << ::testing::PrintToString(lines);
    EXPECT_EQ(heardOn("add net 0 "), 0) << "not on the ANT+ network";
    EXPECT_EQ(heardOn("add net 2 "), 0) << "not on the public network, whose key differs";
}

TEST_F(SimulatedANTAdapterTest, RefusedSearchChannelIsReportedAndRequestedAgain)
{
    // Set before the scan starts, as the search channel is opened during the first 100 ms.
    radio->refuseOpen(2);
    stack->startScan();
    advance(100ms);
    EXPECT_TRUE(saw("protocol 3 1")) << ::testing::PrintToString(events.events());
    EXPECT_EQ(stack->scanError(), SCAN_ERROR_NOT_AVAILABLE);
    advance(500ms);
    EXPECT_TRUE(radio->isChannelOpen(2)) << "the search channel is opened again";
    EXPECT_EQ(heard().size(), 4U);
}

TEST_F(SimulatedANTAdapterTest, DeviceChannelOpensCarriesDataAndClosures)
{
    stack->startScan();
    advance(300ms);
    stack->openChannel(ANT_NETWORK_ANTPLUS, 57, 8070, 0x1A01, 0x78, &device);
    advance(600ms);
    const auto channel = stack->channelManager()->getChannel(0x1A01, 0x78, CHANNEL_OPEN);
    // With eight channels numbered from 0, this is the highest one. The "msg 4e 07" filter below
    // depends on it, 07 being the channel.
    ASSERT_EQ(channel, 7);
    auto lines = device.take();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "event 5 78");
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("msg 4e 07 ");
    })) << "the strap's pages arrive on its own channel";

    // The closure comes from the radio's side, without a request from the stack, and the device
    // must still be told.
    radio->dropChannel(channel);
    advance(50ms);
    lines = device.take();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "event 7 78"), lines.end());

    // Stopping the scan: the radio closes its search channels and the end is reported then.
    events.clear();
    stack->stopScan();
    settle();
    EXPECT_TRUE(saw("protocol 4 1"));
    EXPECT_FALSE(radio->isChannelOpen(2));
}

TEST_F(SimulatedANTAdapterTest, PagesReachTheTrainer)
{
    // Relies on the FE-C trainer being fourth in the standard list; the cast gives null if that
    // order changes.
    const auto trainer = std::dynamic_pointer_cast<AntFecTrainer>(radio->devices().at(3));
    ASSERT_TRUE(trainer);
    stack->openChannel(ANT_NETWORK_ANTPLUS, 57, 8192, 0x1A04, 0x11, &device);
    advance(300ms);
    // The page counts in quarter watts: 800 / 4 = 200, the value targetPower() must return.
    ANTMsg target(0x31, 0xFF, 800, 0, 0, 0); // 200 W
    stack->sendMsg(0x1A04, 0x11, target);
    advance(600ms);
    EXPECT_GE(trainer->targetPowerPages(), 1);
    EXPECT_EQ(trainer->targetPower(), 200.0);
    const auto lines = device.take();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "event 8 11"), lines.end()) << "transfer completed";
    EXPECT_EQ(stack->lastCommandTx(0x1A04, 0x11), 0x31);
}

TEST_F(SimulatedANTAdapterTest, RadioGoingAwayAndComingBack)
{
    stack->startScan();
    advance(300ms);
    events.clear();
    radio->unplug();
    settle();
    // Order matters in this exact comparison: the scan's end is reported before the loss of the
    // radio.
    EXPECT_EQ(events.events(), (Lines{"protocol 4 1", "protocol 1 1"}));
    EXPECT_FALSE(stack->channelManager());
    events.clear();
    radio->plug();
    settle();
    // No second startScan() is made here; the stack takes the scan up again by itself once the
    // radio is back.
    EXPECT_EQ(events.events(), (Lines{"protocol 2 1", "protocol 0 1"}));
    advance(300ms);
    EXPECT_EQ(heard().size(), 4U) << "the scan resumed";
}

} // namespace
} // namespace VXCommDeviceFramework
