/*
 * Pins down a single Device: how requests change its state and flags, how changes are published,
 * which measurements it offers, and how it is written as JSON and as text. Properties are assigned
 * and read through the device, and a sink on a property's publisher first receives the current
 * value and then each assignment. State can be changed through setState(), which applies rules for
 * flags and watches, or through setConnecting(), which chooses the next state from the present one
 * and leaves the flags alone. Most tests run a table of cases against a new device per row, so no
 * state carries over.
 */
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <VexloConnDevice/Device.h>

namespace VexloConnDevice {
namespace {

using State = DeviceConnectionState;

// The handle is 0xa1, which matches the default uuid "00a1". Tests that depend on name or handle
// build their device directly.
std::shared_ptr<Device> makeDevice(CategoryDevice category, State state, std::string uuid = "00a1")
{
    return std::make_shared<Device>(std::move(uuid), "Trainer", 0xa1, category, state);
}

/// Records every state the device publishes after subscribing (the current one first).
std::vector<State> recordStates(const Device& device, const std::function<void()>& action)
{
    std::vector<State> states;
    auto subscription = device.state().publisher().sink([&](const State& s) { states.push_back(s); });
    // Subscribing has already delivered the current state. Dropping it leaves just what the action
    // publishes, so an empty result means that nothing was published.
    states.clear();
    action();
    return states;
}

TEST(DeviceTest, IdentityIsTheUuidAlone)
{
    // a and b differ in everything except the uuid, while c shares everything with a except the
    // uuid. Equal devices must also hash alike, or unordered containers would keep both.
    const auto a = std::make_shared<Device>("00a1", "One name", 1, CategoryDevice::TRAINER, State::connected);
    const auto b = std::make_shared<Device>("00a1", "Other name", 2, CategoryDevice::HR, State::saved);
    const auto c = std::make_shared<Device>("00a2", "One name", 1, CategoryDevice::TRAINER, State::connected);
    EXPECT_EQ(*a, *b);
    EXPECT_EQ(std::hash<Device>{}(*a), std::hash<Device>{}(*b));
    EXPECT_NE(*a, *c);
}

// One row of the setState() rules: the state and flags before, the requested state, and the state
// and flags expected afterwards. Rows are filled by position, so adding or moving a field means
// revising each of them.
struct SetStateCase {
    // Becomes part of the generated test's name, so it has to be unique and made of letters,
    // digits or underscores.
    const char* name;
    CategoryDevice category;
    State before;
    bool failedBefore;
    bool discoveredBefore;
    State request;
    State after;
    bool failedAfter;
    bool discoveredAfter;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SetStateCase. Without it, a failure would show the raw bytes of the struct.
void PrintTo(const SetStateCase& c, std::ostream* os)
{
    *os << c.name;
}

class SetStateTest : public ::testing::TestWithParam<SetStateCase> {};

TEST_P(SetStateTest, AppliesTheStateRules)
{
    const auto& c = GetParam();
    const auto device = makeDevice(c.category, c.before);
    // The flags are assigned after construction and before recording starts, so the action
    // contains nothing but the setState() call.
    device->failedConnection() = c.failedBefore;
    device->discovered() = c.discoveredBefore;
    const auto published = recordStates(*device, [&] { device->setState(c.request); });
    // A single element also proves that a watch's request is translated before publication:
    // subscribers see connected and never the requested connecting.
    EXPECT_EQ(published, std::vector<State>{c.after}) << "one publication per call";
    EXPECT_EQ(device->state().get(), c.after);
    EXPECT_EQ(device->failedConnection().get(), c.failedAfter);
    EXPECT_EQ(device->discovered().get(), c.discoveredAfter);
}

// The rows show that the flags move independently. Connecting clears an earlier failure, but
// connected leaves it set and only marks the device as discovered. A watch asked to connect or
// reconnect is stored as connected, yet discovered remains false. Requesting the state a device
// already has still publishes once.
INSTANTIATE_TEST_SUITE_P(
    Rules, SetStateTest,
    ::testing::Values(SetStateCase{"ConnectedSetsDiscovered", CategoryDevice::TRAINER, State::connecting, true, false,
                                   State::connected, State::connected, true, true},
                      SetStateCase{"ConnectingClearsFailure", CategoryDevice::TRAINER, State::disconnected, true, false,
                                   State::connecting, State::connecting, false, false},
                      SetStateCase{"WatchConnectingIsConnected", CategoryDevice::APPLE_WATCH, State::saved, true, false,
                                   State::connecting, State::connected, false, false},
                      SetStateCase{"WatchReconnectingIsConnected", CategoryDevice::APPLE_WATCH, State::saved, false,
                                   false, State::reconnecting, State::connected, false, false},
                      SetStateCase{"ReconnectingKeepsFlags", CategoryDevice::HR, State::connected, true, true,
                                   State::reconnecting, State::reconnecting, true, true},
                      SetStateCase{"EqualValueStillPublishes", CategoryDevice::TRAINER, State::saved, false, false,
                                   State::saved, State::saved, false, false},
                      SetStateCase{"DisconnectingStoredAsIs", CategoryDevice::TRAINER, State::connected, false, true,
                                   State::disconnecting, State::disconnecting, false, true}),
    [](const auto& info) { return info.param.name; });

TEST(DeviceTest, SetConnectingStartsAnAttemptFromEachState)
{
    struct Case {
        State before;
        std::optional<State> published; // none: nothing published
    };
    // A device that is saved or connected goes to reconnecting; one that is unknown, disconnected
    // or disconnecting goes to connecting. If an attempt is already running, nothing is published,
    // so repeated calls do not disturb it.
    const std::vector<Case> cases{
        {State::saved, State::reconnecting},       {State::connected, State::reconnecting},
        {State::unknown, State::connecting},       {State::disconnected, State::connecting},
        {State::disconnecting, State::connecting}, {State::connecting, std::nullopt},
        {State::reconnecting, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto device = makeDevice(CategoryDevice::TRAINER, c.before);
        device->failedConnection() = true;
        const auto published = recordStates(*device, [&] { device->setConnecting(); });
        if (c.published) {
            EXPECT_EQ(published, std::vector<State>{*c.published}) << description(c.before);
        } else {
            EXPECT_TRUE(published.empty()) << description(c.before);
        }
        // This differs from setState(), where a request for connecting resets the failure flag.
        EXPECT_TRUE(device->failedConnection().get()) << "flags stay as they are";
    }
    // For a watch nothing is published even from saved, a state in which a trainer would start
    // reconnecting.
    const auto watch = makeDevice(CategoryDevice::APPLE_WATCH, State::saved);
    EXPECT_TRUE(recordStates(*watch, [&] { watch->setConnecting(); }).empty());
}

TEST(DeviceTest, WillChangeFiresBeforeTheNewValueIsStored)
{
    const auto device = makeDevice(CategoryDevice::TRAINER, State::connected);
    std::vector<std::string> order;
    // Both sinks also read the stored value at the time they are called, with -1 standing for
    // none, which makes the order of notification and storage visible.
    auto willChange = device->objectWillChange().sink([&](const Reactive::Void&) {
        order.push_back("will change, power " + std::to_string(device->power().get().value_or(-1)));
    });
    auto values = device->power().publisher().sink([&](const std::optional<float>& value) {
        order.push_back("value " + std::to_string(value.value_or(-1)) + ", stored " +
                        std::to_string(device->power().get().value_or(-1)));
    });
    // Removes the entry made when the power sink received the current value on subscribing.
    order.clear();
    device->power() = 250.0F;
    // Inside either sink power() still returns the old value; 250 is stored only once both have
    // run. A subscriber must therefore use the value passed to it and not read the property back.
    EXPECT_EQ(order, (std::vector<std::string>{"will change, power -1.000000", "value 250.000000, stored -1.000000"}));
    EXPECT_EQ(device->power().get(), 250.0F);
}

TEST(DeviceTest, StateQueries)
{
    struct Case {
        State state;
        bool connected, connecting, showForget;
    };
    // Reconnecting is the one state here that answers yes to two queries: an attempt is running,
    // and the device is already known, so it can be forgotten. A first connecting attempt does not
    // offer that.
    for (const auto& c : std::vector<Case>{{State::connected, true, false, false},
                                           {State::connecting, false, true, false},
                                           {State::reconnecting, false, true, true},
                                           {State::saved, false, false, true},
                                           {State::disconnected, false, false, false}}) {
        const auto device = makeDevice(CategoryDevice::TRAINER, c.state);
        EXPECT_EQ(device->connected(), c.connected) << description(c.state);
        EXPECT_EQ(device->connecting(), c.connecting) << description(c.state);
        EXPECT_EQ(device->showForget(), c.showForget) << description(c.state);
    }
}

TEST(DeviceTest, ReportedValuesAddToWhatTheCategoryGives)
{
    const auto trainer = makeDevice(CategoryDevice::TRAINER, State::connected);
    // Speed is the exception among the measurements: power, heart rate and cadence count as
    // available as soon as they are reported, even if the category does not promise them.
    trainer->speed() = 8.0F;
    EXPECT_FALSE(trainer->hasSpeed()) << "a reported speed does not count";
    EXPECT_TRUE(trainer->hasPower());
    EXPECT_FALSE(trainer->hasHr());
    trainer->heartRate() = 120.0F;
    EXPECT_TRUE(trainer->hasHr());

    const auto strap = makeDevice(CategoryDevice::HR, State::connected);
    EXPECT_FALSE(strap->hasPower());
    strap->power() = 100.0F;
    EXPECT_TRUE(strap->hasPower());
    EXPECT_FALSE(strap->hasCadence());
    strap->cadence() = 90.0F;
    EXPECT_TRUE(strap->hasCadence());
}

TEST(DeviceTest, IconByCategory)
{
    // Power is the fallback icon, used for unknown devices and both DFU categories as well. A
    // combined speed and cadence sensor gets the cadence icon, but a pure speed sensor gets the
    // fallback.
    const std::vector<std::pair<CategoryDevice, std::string_view>> cases{
        {CategoryDevice::CADENCE, "cadenceIcon"},
        {CategoryDevice::SPEED_CADENCE, "cadenceIcon"},
        {CategoryDevice::HR, "hrIcon"},
        {CategoryDevice::APPLE_WATCH, "icon_AppleWatch"},
        {CategoryDevice::UNKNOWN, "powerIcon"},
        {CategoryDevice::TRAINER, "powerIcon"},
        {CategoryDevice::POWERMETER, "powerIcon"},
        {CategoryDevice::SPEED, "powerIcon"},
        {CategoryDevice::TRAINER_DFU_LEGACY, "powerIcon"},
        {CategoryDevice::TRAINER_DFU_SECURE, "powerIcon"},
    };
    for (const auto& [category, icon] : cases) {
        EXPECT_EQ(makeDevice(category, State::saved)->getIcon(), icon) << category.rawValue();
    }
}

TEST(DeviceTest, CalculatedSpeedNeedsAPositivePower)
{
    struct Case {
        CategoryDevice category;
        std::optional<float> power;
        bool hasResult;
    };
    // Only power decides whether there is a result: missing, zero and negative values give none,
    // while 200 gives a speed even for a heart rate strap.
    const std::vector<Case> cases{
        {CategoryDevice::TRAINER, std::nullopt, false}, {CategoryDevice::TRAINER, 0.0F, false},
        {CategoryDevice::TRAINER, -20.0F, false},       {CategoryDevice::HR, std::nullopt, false},
        {CategoryDevice::TRAINER, 200.0F, true},        {CategoryDevice::HR, 200.0F, true},
    };
    for (const auto& c : cases) {
        const auto device = makeDevice(c.category, State::connected);
        if (c.power) {
            device->power() = *c.power;
        }
        EXPECT_EQ(device->calculatedSpeed(85.0F, 0.004F, 1.0F).has_value(), c.hasResult)
            << c.category.rawValue() << " " << c.power.value_or(-999);
    }
    const auto trainer = makeDevice(CategoryDevice::TRAINER, State::connected);
    trainer->power() = 200.0F;
    const float speed = *trainer->calculatedSpeed(85.0F, 0.004F, 1.0F);
    // The result is checked as a range, so small changes in the numerical method do not break the
    // test.
    EXPECT_GT(speed, 9.0F);
    EXPECT_LT(speed, 12.0F);
    // Still positive, so the result exists but is exactly 0. Callers have to tell this apart from
    // the empty result for zero or missing power.
    trainer->power() = 0.001F;
    EXPECT_EQ(trainer->calculatedSpeed(85.0F, 0.004F, 1.0F), 0.0F) << "very low power gives 0, not none";
}

TEST(DeviceTest, PlaceholderEncodesItsFixedRecord)
{
    // A default-constructed device is complete enough to be encoded, with fixed values in place of
    // real ones.
    const Device placeholder;
    EXPECT_EQ(placeholder.state().get(), State::unknown);
    const auto text = placeholder.encode();
    ASSERT_TRUE(text.has_value());
    // Comparing the whole text also fixes the key order. A plain nlohmann::json object would print
    // its keys alphabetically, beginning with "category". The connection state is not part of the
    // record.
    EXPECT_EQ(*text, R"({"id":"100","name":"Unknown device","deviceId":100,"category":-1,"model":0,"manufacturer":0})");
}

TEST(DeviceTest, EncodingAnInvalidNameIsAnError)
{
    // The byte 0xff cannot occur in UTF-8, and nlohmann::json by default throws when serializing
    // such a string. The caller gets an empty result instead of an exception.
    const auto device =
        std::make_shared<Device>("00a1", std::string("bad \xff name"), 1, CategoryDevice::HR, State::saved);
    EXPECT_FALSE(device->encode().has_value());
    const auto valid = std::make_shared<Device>("00a1", "Strap \"A\"", 7, CategoryDevice::HR, State::saved);
    // Parsing the text again shows that the quotes in the name were escaped properly and survive
    // the round trip.
    const auto json = nlohmann::json::parse(*valid->encode());
    EXPECT_EQ(json["name"], "Strap \"A\"");
    EXPECT_EQ(json["category"], 4);
    // A missing pairing date leaves the key out altogether instead of writing null, so readers
    // must treat it as optional.
    EXPECT_FALSE(json.contains("lastPaired"));
}

TEST(DeviceTest, DescriptionPrintsMissingValuesAsMinusOne)
{
    const auto device = std::make_shared<Device>("00a1", "Kickr", 161, CategoryDevice::TRAINER, State::saved);
    // The exact text is fixed, including the leading space on each line and the absence of a final
    // line break. The handle is printed in decimal, 0xa1 as 161.
    EXPECT_EQ(device->description(),
              " name: Kickr\n deviceId: 161\n state: saved\n power: -1.0\n cadence: -1.0\n hearRate: -1.0");
    device->power() = 250.0F;
    device->cadence() = 87.5F;
    device->heartRate() = 0.1F;
    // Values are printed with one decimal, so 250 becomes "250.0" and the float nearest to 0.1
    // becomes "0.1" without trailing digits.
    EXPECT_EQ(device->description(),
              " name: Kickr\n deviceId: 161\n state: saved\n power: 250.0\n cadence: 87.5\n hearRate: 0.1");
}

TEST(DeviceTest, LibraryCategoryGoesThroughBuild)
{
    const Device trainer("0001", "T", 1, LibraryCategory{1}, State::disconnected);
    EXPECT_EQ(trainer.category(), CategoryDevice::TRAINER);
    // Same library category as the trainer above, yet the result is a watch, so the category
    // reported by the library does not settle the matter alone. The handle 8888 is 0x22b8,
    // matching the uuid.
    const Device watch("22b8", "Watch", 8888, LibraryCategory{1}, State::disconnected);
    EXPECT_EQ(watch.category(), CategoryDevice::APPLE_WATCH);
}

} // namespace
} // namespace VexloConnDevice
