// The channel manager against a scripted radio on virtual time: channel choice and admission,
// send slots and repeats, supersede rules, stored configurations.

#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ANTChannel.h"
#include "ANTNetwork.h"
#include "support/ScriptedAntAdapter.h"
#include "support/Waiting.h"
#include <VXCommDeviceFramework/VirtualClock.h>

namespace VXCommDeviceFramework {
namespace {

using namespace std::chrono_literals;

// Shows up as 4660 in stored configurations and as 1234 in the adapter's text, where "dev 11-1234"
// is the device type followed by the number, both in hex.
constexpr int kDevice = 0x1234;
constexpr int kTrainer = 0x11;

// Fixture around one channel manager. A test calls make() first, as manager is null until then,
// and moves time with advance(), which keeps the clock and the manager's timer thread in step.
class ANTChannelTest : public ::testing::Test {
protected:
    // Sets the limits of the radio and builds a manager with empty tables. A second call replaces
    // the manager but keeps the adapter with the calls it has recorded.
    void make(int channels, int networks)
    {
        adapter.channels = channels;
        network = std::make_shared<ANTNetwork>(adapter, test::testKeys());
        network->setMaxNetworks(networks);
        manager = std::make_unique<ANTChannel>(adapter, network, clock);
    }
    void settle() { ASSERT_TRUE(test::drain(manager->timers())); }
    void advance(std::chrono::milliseconds span)
    {
        // Work that is already due runs before time moves, so that any timers it sets count from
        // the present moment.
        settle();
        // Goes in steps of at most 50 ms and lets the timer thread catch up after each, so a timer
        // set during one step can fire in a later one. A span of 120 ms becomes 50, 50 and 20.
        for (auto left = span; left > 0ms; left -= std::min(left, 50ms)) {
            clock->advance(std::min(left, 50ms));
            settle();
        }
    }
    /// The adapter calls of one kind ("open", "send", ...).
    std::vector<std::string> calls(const std::string& kind)
    {
        // Taking the calls empties the adapter's record, so calls of other kinds are lost too and
        // cannot be asked for afterwards.
        auto all = adapter.take();
        std::erase_if(all, [&kind](const std::string& line) { return !line.starts_with(kind); });
        return all;
    }
    /// Opens a device channel and reports it opened; the channel used.
    int openDevice(int number = kDevice, int type = kTrainer)
    {
        manager->openChannel(ANT_NETWORK_ANTPLUS, 0, 8192, number, type);
        // The request is carried out by the manager's timers, so time has to pass before the
        // channel can be looked up.
        advance(100ms);
        const int channel = manager->getChannel(number, type, CHANNEL_OPEN);
        // The test plays the radio's part here and reports the channel as opened.
        manager->channelEvent(ANT_EVENT_CHANNEL_OPENED, channel);
        // Drops the calls made while opening, so a test sees only what follows.
        adapter.take();
        return channel;
    }
    // The waiting messages in queue order, each as its page in hex with the number of times it was
    // sent in brackets: "31(1)" is page 0x31 after one send.
    std::string queue(int channel)
    {
        std::ostringstream text;
        text << manager->channelInfo(channel).transactions;
        return text.str();
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    test::ScriptedAntAdapter adapter;
    std::shared_ptr<ANTNetwork> network;
    // Declared last and so destroyed first, while the adapter and the clock it works with still
    // exist.
    std::unique_ptr<ANTChannel> manager;
};

TEST_F(ANTChannelTest, ChannelChoiceAndAdmission)
{
    struct Case {
        const char* what;
        int channels;
        int networks;
        std::vector<std::string> opens;
    };
    // With eight channels the fourth search takes channel 4. With four channels that number does
    // not exist and 0 to 2 are in use, which leaves 3. With three networks the fourth search finds
    // no network number and is not opened at all.
    const std::vector<Case> cases{
        {"search channels take their fixed numbers",
         8,
         4,
         {"open 2 net 0 rf 57 period 0 dev 00-0000", "open 0 net 1 rf 40 period 0 dev 00-0000",
          "open 1 net 2 rf 40 period 0 dev 00-0000", "open 4 net 3 rf 53 period 0 dev 00-0000"}},
        {"Saris on a four-channel radio takes the highest free channel",
         4,
         4,
         {"open 2 net 0 rf 57 period 0 dev 00-0000", "open 0 net 1 rf 40 period 0 dev 00-0000",
          "open 1 net 2 rf 40 period 0 dev 00-0000", "open 3 net 3 rf 53 period 0 dev 00-0000"}},
        {"without a free network number the request waits",
         8,
         3,
         {"open 2 net 0 rf 57 period 0 dev 00-0000", "open 0 net 1 rf 40 period 0 dev 00-0000",
          "open 1 net 2 rf 40 period 0 dev 00-0000"}},
    };
    for (const auto& c : cases) {
        make(c.channels, c.networks);
        manager->startScan();
        manager->startScan(); // queues the four requests once
        // Long enough for all requests to be served, so a missing open means a waiting request and
        // not a late one.
        advance(500ms);
        EXPECT_EQ(calls("open"), c.opens) << c.what;
        manager.reset();
    }
}

TEST_F(ANTChannelTest, WaitingRequestsAreServedWhenTheirObstacleGoes)
{
    make(8, 3);
    manager->startScan();
    advance(300ms);
    adapter.take();
    // Saris waits for a network number; the public search channel closes and frees one, but while
    // scanning it is requested again, so both compete; stopping the scan leaves Saris the number.
    manager->stopScan();
    manager->channelEvent(ANT_EVENT_CHANNEL_CLOSED, 1);
    advance(300ms);
    EXPECT_EQ(calls("open"), (std::vector<std::string>{})) << "search requests are dropped once the scan stopped";

    // A device whose earlier channel is still closing waits for it.
    const int channel = openDevice();
    EXPECT_EQ(channel, 7) << "device channels take the highest free number";
    manager->closeChannel(kDevice, kTrainer);
    EXPECT_EQ(manager->channelInfo(channel).status, CHANNEL_CLOSING);
    manager->openChannel(ANT_NETWORK_ANTPLUS, 0, 8192, kDevice, kTrainer);
    advance(500ms);
    // The device's earlier channel has not been reported closed, so even half a second brings no
    // second open.
    EXPECT_EQ(calls("open"), (std::vector<std::string>{}));
    manager->channelEvent(ANT_EVENT_CHANNEL_CLOSED, channel);
    advance(200ms);
    // Once the close is reported the waiting request is served and gets channel 7 again.
    EXPECT_EQ(calls("open"), (std::vector<std::string>{"open 7 net 0 rf 57 period 8192 dev 11-1234"}));
}

TEST_F(ANTChannelTest, SupersedeRules)
{
    struct Case {
        const char* what;
        std::vector<ANTMsg> queued;
        ANTMsg added;
        std::string expected;
    };
    // Both messages carry page 0x48 and differ only in payload byte 1, which is set by hand after
    // construction.
    ANTMsg burstA(0x48, 0, 0, 0, 0, 0);
    burstA.payload()[1] = 1;
    ANTMsg burstB(0x48, 0, 0, 0, 0, 0);
    burstB.payload()[1] = 2;
    // The expected text follows from two rules: an added message removes the waiting ones it
    // supersedes, then goes behind the unsent ones that remain. In the third case 0x31 is removed,
    // 0x46 stays, and 0x37 is placed after it.
    const std::vector<Case> cases{
        {"the same page replaces the pending one",
         {ANTMsg(0x31, 0xFF, 400, 0, 0, 0)},
         ANTMsg(0x31, 0xFF, 800, 0, 0, 0),
         "Q (size 1): 31(0) "},
        {"basic resistance cancels target power",
         {ANTMsg(0x31, 0xFF, 400, 0, 0, 0)},
         ANTMsg(0x30, 0xFF, 10, 0, 0, 0),
         "Q (size 1): 30(0) "},
        {"user settings cancel target power and resistance",
         {ANTMsg(0x31, 0xFF, 400, 0, 0, 0), ANTMsg(0x46, 0xFF, 80, 0, 0, 0)},
         ANTMsg(0x37, 0, 7500, 200, 0, 0),
         "Q (size 2): 46(0) 37(0) "},
        {"page 0x48 messages differ by their byte 1", {burstA}, burstB, "Q (size 2): 48(0) 48(0) "},
        {"a different page without a mode stays",
         {ANTMsg(0x46, 0xFF, 80, 0, 0, 0)},
         ANTMsg(0x31, 0xFF, 400, 0, 0, 0),
         "Q (size 2): 46(0) 31(0) "},
    };
    make(8, 3);
    const int channel = openDevice();
    for (const auto& c : cases) {
        // Copied, so the case itself stays unchanged whatever sendMsg does with the message.
        for (auto queued : c.queued) {
            manager->sendMsg(kDevice, kTrainer, queued);
        }
        auto added = c.added;
        manager->sendMsg(kDevice, kTrainer, added);
        // No time has passed since the messages were queued, so none has been sent and each count
        // is 0.
        EXPECT_EQ(queue(channel), c.expected) << c.what;
        manager->setMaxChannels(0); // empties the table for the next case
        manager->setMaxChannels(8);
        // The table was emptied, so the device needs a new channel. It must get the same number,
        // because the checks go on using channel.
        ASSERT_EQ(openDevice(), channel);
    }
    EXPECT_EQ(manager->channelInfo(channel).transactions.size(), 0U);
    EXPECT_EQ(queue(channel), "Q (size 0): ");
}

TEST_F(ANTChannelTest, NewMessagesGoBehindUnsentAndAheadOfSent)
{
    make(8, 3);
    const int channel = openDevice();
    ANTMsg first(0x31, 0xFF, 400, 0, 0, 0);
    manager->sendMsg(kDevice, kTrainer, first);
    advance(250ms); // one slot: the first message is sent once
    ANTMsg second(0x46, 0xFF, 80, 0, 0, 0);
    ANTMsg third(0x01, 0, 0, 0, 0, 0);
    manager->sendMsg(kDevice, kTrainer, second);
    manager->sendMsg(kDevice, kTrainer, third);
    // Page 0x46 goes ahead of 0x31, which has been sent once; page 0x01 then goes behind the
    // unsent 0x46 but still ahead of 0x31. Fresh messages thus get their first send before an
    // older one is repeated.
    EXPECT_EQ(queue(channel), "Q (size 3): 46(0) 1(0) 31(1) ");
}

TEST_F(ANTChannelTest, SendSlotsRepeatMessages)
{
    struct Case {
        const char* what;
        ANTMsg msg;
        std::vector<int> slots; // slot numbers (from 1) in which the message goes out
    };
    const std::vector<Case> cases{
        {"priority 1: ten consecutive slots", ANTMsg(0x31, 0xFF, 400, 0, 0, 0), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"priority 0: every other slot, five times", ANTMsg(0x37, 0, 7500, 200, 0, 0), {2, 4, 6, 8, 10}},
    };
    for (const auto& c : cases) {
        make(8, 3);
        const int channel = openDevice();
        EXPECT_EQ(manager->lastCommandTx(kDevice, kTrainer), -1) << "nothing sent yet";
        auto msg = c.msg;
        manager->sendMsg(kDevice, kTrainer, msg);
        std::vector<int> sentIn;
        // Fourteen slots go past the tenth, the last in which either message is expected, so a
        // repeat too many would show.
        for (int slot = 1; slot <= 14; ++slot) {
            // One send slot lasts 250 ms.
            advance(250ms);
            if (!calls("send").empty()) {
                sentIn.push_back(slot);
            }
        }
        EXPECT_EQ(sentIn, c.slots) << c.what;
        // The last command is identified by its first byte, the page, for example 0x31.
        EXPECT_EQ(manager->lastCommandTx(kDevice, kTrainer), c.msg.byteAt(0)) << c.what;
        // After its final repeat a message leaves the queue by itself.
        EXPECT_TRUE(manager->channelInfo(channel).transactions.empty()) << c.what;
        manager.reset();
    }
}

TEST_F(ANTChannelTest, BurstSequenceAdvancesOnlyWhenTransmissionStarted)
{
    make(8, 3);
    const int channel = openDevice();
    ANTMsg burst(0x48, 0, 0, 0, 0, 0);
    // This value must not reach the radio: the manager writes its sequence number into payload
    // byte 2, seen as 00 and 01 in the expected lines.
    burst.payload()[2] = 0x77;
    // At priority 1 the message goes out in every slot, so three slots give three sends.
    burst.setPriority(1);
    manager->sendMsg(kDevice, kTrainer, burst);
    advance(250ms);
    advance(250ms);
    // Only this report moves the sequence on. The first two sends both carry 00 because none had
    // come in yet, and the third carries 01.
    manager->channelEvent(ANT_EVENT_TX_STARTED, channel);
    advance(250ms);
    EXPECT_EQ(calls("send"),
              (std::vector<std::string>{"send 4f 07 48 ff 00 ff ff 00 00 00", "send 4f 07 48 ff 00 ff ff 00 00 00",
                                        "send 4f 07 48 ff 01 ff ff 00 00 00"}));
}

TEST_F(ANTChannelTest, ClosingDiscardsQueueAndCancelRemovesRequests)
{
    make(8, 3);
    const int channel = openDevice();
    ANTMsg request80(0x46, 0xFF, 80, 0, 0, 0);
    ANTMsg request81(0x46, 0xFF, 81, 0, 0, 0);
    ANTMsg power(0x31, 0xFF, 400, 0, 0, 0);
    manager->sendMsg(kDevice, kTrainer, power);
    manager->sendMsg(kDevice, kTrainer, request80);
    // Page 81 has not been requested, so nothing is removed; the request waiting in the queue asks
    // for page 80.
    manager->cancelRequestMsg(kDevice, 81);
    EXPECT_EQ(queue(channel), "Q (size 2): 31(0) 46(0) ");
    manager->cancelRequestMsg(kDevice, 80);
    EXPECT_EQ(queue(channel), "Q (size 1): 31(0) ");
    manager->sendMsg(kDevice, kTrainer, request81);
    manager->closeChannel(channel);
    // Closing keeps the messages in the list but marks them so that they are no longer sent. They
    // go when the channel is reported closed.
    EXPECT_EQ(queue(channel), "Q (size 2): 31(a) 46(a) ");
    advance(250ms);
    EXPECT_EQ(calls("send"), std::vector<std::string>{}) << "a closing channel sends nothing";
    ANTMsg late(0x31, 0xFF, 400, 0, 0, 0);
    manager->sendMsg(kDevice, kTrainer, late);
    EXPECT_EQ(queue(channel), "Q (size 2): 31(a) 46(a) ") << "no open channel: dropped";
    manager->channelEvent(ANT_EVENT_CHANNEL_CLOSED, channel);
    // The closed report is what empties the queue and makes the channel free for the next device.
    EXPECT_TRUE(manager->channelInfo(channel).transactions.empty());
    EXPECT_EQ(manager->channelInfo(channel).status, CHANNEL_FREE);
    // Outside the table: ignored.
    manager->closeChannel(40);
    manager->channelEvent(ANT_EVENT_CHANNEL_OPENED, -1);
    EXPECT_EQ(manager->channelDeviceNumber(40), 0);
}

TEST_F(ANTChannelTest, StoredConfigurations)
{
    make(8, 3);
    manager->addConfigToUserPreferences(kDevice, 0x0B, ANT_NETWORK_ANTPLUS, 57);
    manager->addConfigToUserPreferences(kDevice, 0x79, ANT_NETWORK_ANTPLUS, 57);
    // Number and type match the first entry, which keeps its network and frequency.
    manager->addConfigToUserPreferences(kDevice, 0x0B, ANT_NETWORK_SARIS, 53); // not updated
    manager->addConfigToUserPreferences(0, 0x0B, ANT_NETWORK_ANTPLUS, 57);     // wildcard: ignored
    // Added last but listed first below, since 0x42 is less than 0x1234.
    manager->addConfigToUserPreferences(0x0042, 0x78, ANT_NETWORK_ANTPLUS, 57);
    // The periods were not passed in; they follow from the device type, 8182 for type 11 and 8086
    // for type 121.
    const auto expected = nlohmann::json::parse(R"([
        {"devNum": 4660, "devType": 11, "key": 0, "period": 8182, "rf": 57},
        {"devNum": 4660, "devType": 121, "key": 0, "period": 8086, "rf": 57}])");
    EXPECT_EQ(manager->getUserPreferences(kDevice), expected);
    // A device without stored configurations gives JSON null, not an empty array.
    EXPECT_TRUE(manager->getUserPreferences(0x9999).is_null());
    auto all = nlohmann::json::array();
    manager->toJson(all);
    // Three of the five calls left an entry: the repeated one and the wildcard added none.
    ASSERT_EQ(all.size(), 3U);
    EXPECT_EQ(all[0]["devNum"], 0x42) << "devices in ascending number";

    // Restoring opens a channel per configuration and stores it; a bad record throws.
    make(8, 3);
    // The new manager starts without configurations, so what it opens and stores below comes from
    // this list alone.
    manager->addUserPreferences(expected);
    advance(100ms);
    // Each configuration gets the highest channel still free, so 7 and then 6, in the order of the
    // list.
    EXPECT_EQ(calls("open"), (std::vector<std::string>{"open 7 net 0 rf 57 period 8182 dev 0b-1234",
                                                       "open 6 net 0 rf 57 period 8086 dev 79-1234"}));
    // Saving what was just restored gives the same JSON, so a round trip loses nothing.
    EXPECT_EQ(manager->getUserPreferences(kDevice), expected);
    // The record has a device number but none of the other fields.
    EXPECT_THROW(manager->addUserPreferences(nlohmann::json::parse(R"([{"devNum": 1}])")), nlohmann::json::exception);
    EXPECT_EQ(ANTChannel::getPeriod(0x13), 31814);
    // A type without a known period gives 0.
    EXPECT_EQ(ANTChannel::getPeriod(0x55), 0);
}

} // namespace
} // namespace VXCommDeviceFramework
