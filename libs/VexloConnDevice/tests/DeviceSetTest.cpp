/*
 * Pins down DeviceSet, an insertion-ordered collection of shared devices that is keyed by uuid and
 * can also be looked up by handle. Its queries pick the connected device that supplies a
 * measurement, its selections filter by connection state, and its updates write a value into the
 * device with a given handle. Since the set shares its devices instead of copying them, the tests
 * compare pointers to see which object is stored, and a change made through a device is visible to
 * the next query.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <VexloConnDevice/DeviceSet.h>

namespace VexloConnDevice {
namespace {

using State = DeviceConnectionState;

// The name is derived from the uuid, because only uuid, handle, category and state matter in these
// tests.
std::shared_ptr<Device> make(const std::string& uuid, int handle, CategoryDevice category, State state)
{
    return std::make_shared<Device>(uuid, "Device " + uuid, handle, category, state);
}

// Reduces a set to its uuids in iteration order, which lets a test check order and membership in
// one comparison. Comparing sets directly would not notice a different order.
std::vector<std::string> uuids(const DeviceSet& set)
{
    std::vector<std::string> result;
    for (const auto& device : set) {
        result.push_back(device->uuid());
    }
    return result;
}

TEST(DeviceSetTest, EmptySetAnswersNothing)
{
    // Lookups without a match return a null pointer and selections return an empty set, so callers
    // must check the pointer before using it.
    const DeviceSet empty;
    EXPECT_EQ(empty.powerConnected(), nullptr);
    EXPECT_EQ(empty.cadenceConnected(), nullptr);
    EXPECT_EQ(empty.heartRateConnected(), nullptr);
    EXPECT_EQ(empty.speedoMeterConnected(), nullptr);
    EXPECT_EQ(empty[5], nullptr);
    EXPECT_TRUE(empty.allConnected().empty());
    EXPECT_TRUE(empty.allConnecting().empty());
    EXPECT_TRUE(empty.allReconnecting().empty());
    EXPECT_TRUE(empty.allSaved().empty());
    EXPECT_TRUE(empty.allDisConnected().empty());
}

TEST(DeviceSetTest, InsertReplacesInPlaceAndKeepsOrder)
{
    const auto a = make("a", 1, CategoryDevice::TRAINER, State::connected);
    const auto b = make("b", 2, CategoryDevice::HR, State::connected);
    const auto c = make("c", 3, CategoryDevice::CADENCE, State::saved);
    DeviceSet set{a, b, c};
    // Same uuid as the first element but a new handle, category and state. Insertion matches on
    // uuid alone, so this object takes position 0 instead of being appended.
    const auto newA = make("a", 9, CategoryDevice::POWERMETER, State::saved);
    set.insert(newA);
    EXPECT_EQ(uuids(set), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(set.find("a"), newA) << "the given object takes the stored one's place";
    EXPECT_EQ(a->deviceId(), 1) << "the old object keeps its own values";
    // The handle lookup follows the object now stored: 1 belonged to the replaced device and finds
    // nothing, while 9 finds its successor.
    EXPECT_EQ(set[1], nullptr);
    EXPECT_EQ(set[9], newA);
    EXPECT_TRUE(set.remove(*b));
    // Removal reports whether anything was removed, so repeating it is harmless and returns false.
    EXPECT_FALSE(set.remove(*b));
    EXPECT_EQ(uuids(set), (std::vector<std::string>{"a", "c"}));
    // A null pointer is ignored, so the size stays 2 and iteration never meets a null element.
    set.insert(nullptr);
    EXPECT_EQ(set.size(), 2U);
}

TEST(DeviceSetTest, SourceQueriesTakeTheFirstMatchInInsertionOrder)
{
    const auto trainer = make("t", 1, CategoryDevice::TRAINER, State::connected);
    const auto meter = make("p", 2, CategoryDevice::POWERMETER, State::connected);
    const auto savedMeter = make("s", 3, CategoryDevice::POWERMETER, State::saved);
    // Trainer and power meter rank equally as power sources, so insertion order decides, but a
    // device that is not connected is passed over even when it is the only one.
    EXPECT_EQ((DeviceSet{trainer, meter}).powerConnected(), trainer);
    EXPECT_EQ((DeviceSet{meter, trainer}).powerConnected(), meter);
    EXPECT_EQ((DeviceSet{savedMeter}).powerConnected(), nullptr);

    const auto strap = make("h", 4, CategoryDevice::HR, State::connected);
    // A trainer does not count as a heart rate source by category. The reported 110 makes it one,
    // and standing before the strap it then wins.
    trainer->heartRate() = 110.0F;
    EXPECT_EQ((DeviceSet{trainer, strap}).heartRateConnected(), trainer) << "a reported heart rate counts";

    const auto speedSensor = make("v", 5, CategoryDevice::SPEED, State::connected);
    // Unlike heart rate, a reported speed does not make the trainer a source, so the dedicated
    // sensor is chosen although it comes second.
    trainer->speed() = 9.0F;
    EXPECT_EQ((DeviceSet{trainer, speedSensor}).speedoMeterConnected(), speedSensor);
}

TEST(DeviceSetTest, CadencePrefersADedicatedSensor)
{
    const auto trainer = make("t", 1, CategoryDevice::TRAINER, State::connected);
    trainer->cadence() = 85.0F;
    const auto sensor = make("c", 2, CategoryDevice::CADENCE, State::connected);
    // The sensor wins although the trainer was inserted first and reports a cadence, so this query
    // does not simply take the first match.
    EXPECT_EQ((DeviceSet{trainer, sensor}).cadenceConnected(), sensor);
    EXPECT_EQ((DeviceSet{trainer}).cadenceConnected(), trainer);
    // The sensor is still in the set but no longer connected, which makes the trainer the
    // fallback. The query reads the state anew on each call.
    sensor->setState(State::reconnecting);
    EXPECT_EQ((DeviceSet{trainer, sensor}).cadenceConnected(), trainer);
}

TEST(DeviceSetTest, UpdatesStoreIntoTheDeviceWithTheHandle)
{
    const auto trainer = make("t", 1, CategoryDevice::TRAINER, State::connected);
    const auto strap = make("h", 2, CategoryDevice::HR, State::connected);
    // The set can be const because updates change the shared devices and leave the collection
    // itself alone.
    const DeviceSet set{trainer, strap};
    using Update = void (DeviceSet::*)(float, std::int32_t) const;
    using Read = const Reactive::Published<std::optional<float>>& (Device::*)() const;
    // Pairs each update with the property it must write, so a method storing into the wrong
    // property fails in its own row. New measurements need only one more row.
    const std::vector<std::pair<Update, Read>> cases{
        {&DeviceSet::updatePower, &Device::power},
        {&DeviceSet::updateCadence, &Device::cadence},
        {&DeviceSet::updateHeartRate, &Device::heartRate},
        {&DeviceSet::updateSpeed, &Device::speed},
        {&DeviceSet::updateBattery, &Device::battery},
        {&DeviceSet::updateTargetPower, &Device::targetPower},
        {&DeviceSet::updateBasicResistance, &Device::basicResistance},
        {&DeviceSet::updateRSSI, &Device::RSSI},
    };
    for (const auto& [update, read] : cases) {
        (set.*update)(42.5F, 1);
        EXPECT_EQ(((*trainer).*read)().get(), 42.5F);
        // The strap has handle 2 and must stay without a value, which shows that an update reaches
        // one device and not the whole set.
        EXPECT_EQ(((*strap).*read)().get(), std::nullopt);
        (set.*update)(7.0F, 99); // no such handle
        // Handle 99 matches no device, so the 7.0 is dropped and the earlier 42.5 remains.
        EXPECT_EQ(((*trainer).*read)().get(), 42.5F);
    }
}

TEST(DeviceSetTest, SelectionsByState)
{
    const auto connected = make("a", 1, CategoryDevice::TRAINER, State::connected);
    const auto connecting = make("b", 2, CategoryDevice::HR, State::connecting);
    const auto reconnecting = make("c", 3, CategoryDevice::CADENCE, State::reconnecting);
    const auto saved = make("d", 4, CategoryDevice::SPEED, State::saved);
    const auto disconnected = make("e", 5, CategoryDevice::HR, State::disconnected);
    const DeviceSet set{connected, connecting, reconnecting, saved, disconnected};
    EXPECT_EQ(uuids(set.allConnected()), std::vector<std::string>{"a"});
    // A reconnecting device counts as connecting too, so "c" appears in both selections; the other
    // states each belong to one selection here.
    EXPECT_EQ(uuids(set.allConnecting()), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(uuids(set.allReconnecting()), std::vector<std::string>{"c"});
    EXPECT_EQ(uuids(set.allSaved()), std::vector<std::string>{"d"});
    EXPECT_EQ(uuids(set.allDisConnected()), std::vector<std::string>{"e"});
    EXPECT_EQ(set.size(), 5U) << "selections build new sets";
}

TEST(DeviceSetTest, UpdateMergesAndEqualityIgnoresOrder)
{
    const auto a = make("a", 1, CategoryDevice::TRAINER, State::connected);
    const auto b = make("b", 2, CategoryDevice::HR, State::connected);
    DeviceSet set{a};
    const auto newA = make("a", 3, CategoryDevice::TRAINER, State::saved);
    // The update lists b first, yet the result is a, b: the device with uuid "a" is replaced where
    // it stands, and the unknown b is appended.
    set.update(DeviceSet{b, newA});
    EXPECT_EQ(uuids(set), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(set.find("a"), newA);
    // Equal although the set holds newA and the right side the old a with another handle and
    // state, because devices compare by uuid.
    EXPECT_EQ(set, (DeviceSet{b, a}));
    EXPECT_NE(set, (DeviceSet{a}));
}

} // namespace
} // namespace VexloConnDevice
