// The forget list's selection, the analytics properties by category, and device names as the
// lists show them.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Devices/DataDevice.h"
#include "Devices/DeviceDisplayName.h"
#include "Devices/DevicesAnalyticsPropertiesGenerator.h"
#include "Devices/ListDeviceToForgetViewModel.h"
#include "support/DevicesFixture.h"

namespace VexloDevices::testing {
namespace {

using VexloConnDevice::CategoryDevice;
using VexloConnDevice::Device;
using VexloConnDevice::DeviceSet;
using State = VexloConnDevice::DeviceConnectionState;

// Three devices with distinct ids, none of them connected: two saved and one reconnecting. The
// tests address them by position, so the order matters as well as the count.
std::vector<std::shared_ptr<Device>> threeDevices()
{
    return {std::make_shared<Device>("1", "A", 1, CategoryDevice::HR, State::saved),
            std::make_shared<Device>("2", "B", 2, CategoryDevice::TRAINER, State::reconnecting),
            std::make_shared<Device>("3", "C", 3, CategoryDevice::SPEED_CADENCE, State::saved)};
}

TEST(ListDeviceToForgetViewModelTest, TickingAndTheButtonTitle)
{
    // The callback stands in for the code that would do the forgetting. It appends each set it is
    // handed, so the size of `forgotten` counts the calls and its last entry is the latest
    // selection.
    const auto devices = threeDevices();
    std::vector<DeviceSet> forgotten;
    ListDeviceToForgetViewModel model(devices, [&](const DeviceSet& set) { forgotten.push_back(set); });
    using Title = ListDeviceToForgetViewModel::ButtonTitle;

    EXPECT_EQ(model.buttonTitle(), (Title{"LIST.FORGET.DEVICES.BUTTON.N.DEVICES", {0}}));
    // Forgetting with nothing ticked still reaches the callback, with an empty set, so whoever
    // supplies the callback has to accept one.
    model.forget();
    ASSERT_EQ(forgotten.size(), 1U);
    EXPECT_TRUE(forgotten[0].empty());

    model.setSelected(true, devices[0]);
    EXPECT_EQ(model.buttonTitle(), (Title{"LIST.FORGET.DEVICES.BUTTON.N.DEVICES", {1}}));
    // A repeated tick must not count twice: with three devices ticked and one unticked, the title
    // below has to carry 2, not 3.
    model.setSelected(true, devices[0]);
    model.setSelected(true, devices[1]);
    model.setSelected(true, devices[2]);
    EXPECT_TRUE(model.allSelected());
    EXPECT_EQ(model.buttonTitle(), (Title{"LIST.FORGET.DEVICES.BUTTON.ALL.DEVICES", {}}));
    model.setSelected(false, devices[1]);
    EXPECT_EQ(model.buttonTitle(), (Title{"LIST.FORGET.DEVICES.BUTTON.N.DEVICES", {2}}));
    EXPECT_FALSE(model.isSelected(*devices[1]));

    // Counting starts only now, so the earlier ticks don't show up in the expected single
    // announcement.
    int announcements = 0;
    auto watch = model.objectWillChange.sink([&](const Reactive::Void&) { ++announcements; });
    model.setSelected(false, devices[1]);
    EXPECT_EQ(announcements, 1) << "unticking an unticked device still tells observers";

    model.selectAll(true);
    EXPECT_EQ(model.selecteds.get().size(), 3U);
    model.forget();
    EXPECT_EQ(forgotten.back().size(), 3U);
    model.selectAll(false);
    EXPECT_TRUE(model.selecteds.get().empty());
    // Everything is ticked again first, so that the empty selection afterwards can only come from
    // `stop()`.
    model.selectAll(true);
    model.stop();
    EXPECT_TRUE(model.selecteds.get().empty());
    EXPECT_FALSE(model.allSelected());
}

TEST(ListDeviceToForgetViewModelTest, AnEmptyListCountsAsAllSelected)
{
    // With no devices, nothing is left unticked, so the title is the "all" one. Three devices with
    // none ticked give the "N" title with 0 instead.
    ListDeviceToForgetViewModel model({}, [](const DeviceSet&) {});
    EXPECT_TRUE(model.allSelected());
    EXPECT_EQ(model.buttonTitle().key, "LIST.FORGET.DEVICES.BUTTON.ALL.DEVICES");
    model.selectAll(true);
    EXPECT_TRUE(model.selecteds.get().empty());
}

class AnalyticsPropertiesTest : public DevicesFixture {};

TEST_F(AnalyticsPropertiesTest, PropertiesByCategory)
{
    // `registered` and `removed` are compared as whole vectors, so order and repeats count too.
    // Removal covers fewer keys than registration: a power meter registers ten and removes one.
    struct Case {
        CategoryDevice category;
        std::vector<std::string> registered;
        std::vector<std::string> removed;
    };
    const std::vector<Case> cases{
        {CategoryDevice::POWERMETER,
         {"DEVICE_IN_Power", "FW_Power", "SERIAL_POWER", "HW_Power", "IS_CONTROLLABLE", "SUPPORT_ERG",
          "SUPPORT_BASIC_RESISTANCE", "DEVICE_IN_Cadence", "FW_CADENCE", "HW_CADENCE"},
         {"DEVICE_IN_Power"}},
        {CategoryDevice::SPEED_CADENCE, {"DEVICE_IN_Cadence", "FW_CADENCE", "HW_CADENCE"}, {"DEVICE_IN_Cadence"}},
        {CategoryDevice::HR, {"DEVICE_IN_HeartRate", "FW_PULSE", "HW_PULSE"}, {"DEVICE_IN_HeartRate"}},
        {CategoryDevice::SPEED, {}, {}},
        {CategoryDevice::APPLE_WATCH, {}, {}},
        {CategoryDevice::UNKNOWN, {}, {}},
    };
    for (const auto& c : cases) {
        // The recorder is shared by all the cases; without clearing it, keys from the previous
        // category would be compared too and the positions checked below would shift.
        analytics.calls.clear();
        const Device device("u", "Name", 0x10, c.category, State::connected);
        binding->supportedConfigs = {{0x10, 1}}; // basic resistance only
        const DataDevice data(*manager, device);
        DevicesAnalyticsPropertiesGenerator::generateProperties(&analytics, device, data);
        EXPECT_EQ(analytics.keys(), c.registered) << c.category.rawValue();
        DevicesAnalyticsPropertiesGenerator::removeProperties(&analytics, device);
        EXPECT_EQ(analytics.keys(false), c.removed) << c.category.rawValue();
        if (c.category == CategoryDevice::POWERMETER) {
            // Positions 4 to 6, counted from zero, are IS_CONTROLLABLE, SUPPORT_ERG and
            // SUPPORT_BASIC_RESISTANCE in the expected list. Reordering the registered keys means
            // changing these indices as well.
            EXPECT_EQ(analytics.calls[4].value, VexloAnalytics::AnalyticsValue(true)) << "controllable";
            EXPECT_EQ(analytics.calls[5].value, VexloAnalytics::AnalyticsValue(false)) << "no ERG";
            EXPECT_EQ(analytics.calls[6].value, VexloAnalytics::AnalyticsValue(true)) << "basic resistance";
        }
    }
    analytics.calls.clear();
    const Device strap("u", "Strap", 1, CategoryDevice::HR, State::connected);
    // A null analytics service is accepted by both calls, and nothing reaches the fixture's
    // recorder by another route.
    DevicesAnalyticsPropertiesGenerator::generateProperties(nullptr, strap, DataDevice(*manager, strap));
    DevicesAnalyticsPropertiesGenerator::removeProperties(nullptr, strap);
    EXPECT_TRUE(analytics.calls.empty());
}

TEST(DeviceDisplayNameTest, NamesAsTheListsShowThem)
{
    struct Case {
        std::string name;
        std::string shown;
    };
    const std::string longName(200, 'x');
    // Control characters each become a space, and then the ends are trimmed. In the second case
    // newline and tab leave two spaces, uncollapsed, and the escape byte leaves one before "[0m";
    // a name of control characters alone ends up empty. Each of the two invalid bytes after "Bad"
    // turns into its own U+FFFD. The 200-character name keeps 47 characters plus an ellipsis, 48
    // in all.
    const std::vector<Case> cases{
        {"Tacx Neo 2T", "Tacx Neo 2T"},
        {"  HR\n\tstrap\x1b[0m ", "HR  strap [0m"},
        {std::string("Bad\xff\xfe", 5), "Bad\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\x01\x02", ""},
        {"Ünïcødé ✓", "Ünïcødé ✓"},
        {longName, std::string(47, 'x') + "\u2026"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DeviceDisplayName::make(c.name), c.shown) << c.name;
    }
}

} // namespace
} // namespace VexloDevices::testing
