/*
 * Drives device records through the calls that feed them, such as services, names, maker and model
 * numbers, notifications and ANT messages, and checks what the record then says about itself.
 * Tests get their devices from the fixture's btleDevice or antDevice, then read results from the
 * record, from its facade, or from the fixture's recorders events, log, native and sensors. The
 * recorders accumulate, so a test calls events.clear() or log->take() after its setup to see just
 * what the next step causes. Devices made within one test need different numbers, because names,
 * categories and models stick to a record once learned.
 */
#include <fmt/format.h>

#include "ANTMsg.h"
#include "DevProfileFactory.h"
#include "support/DeviceFixture.h"
#include <VXCommDeviceFramework/DeviceHandle.h>

using namespace VXCommDeviceFramework;
using namespace VXCommDeviceFramework::test;

namespace {

class DeviceRecordTest : public DeviceFixture {};

TEST_F(DeviceRecordTest, IdentityTexts)
{
    // The number is built from the end of the text: the last five characters are b34fb, and
    // dropping the middle one, where an address has its colon, gives b3fb. The address below gives
    // eeff in the same way.
    EXPECT_EQ(handleFromBtleIdentifier("0000180d-0000-1000-8000-00805f9b34fb"), 0xb3fb);
    Device& device = btleDevice("AA:BB:CC:DD:EE:FF", 0xEEFF);
    EXPECT_EQ(device.getId(), "eeff");
    // The address was passed in upper case, so this pins that the record stores it in lower case.
    EXPECT_EQ(device.getBtleId(), "aa:bb:cc:dd:ee:ff");
    // The id is the device number as four hexadecimal digits, padded with zeros: 7 becomes 0007.
    EXPECT_EQ(antDevice(0x78, 7, 0).getId(), "0007");
}

struct NameCase {
    const char* name;
    // Returns a reference to a record that lives on after the call. The lambdas spell out ->
    // Device& because a deduced return type would drop the reference and try to return a copy.
    std::function<Device&(DeviceRecordTest&)> make;
    std::string expected;
    DeviceCategory category;
};

TEST_F(DeviceRecordTest, NamesAndCategories)
{
    // The third argument of antDevice selects the network, and the name follows it: the same type
    // 0x78 reads "ANT+ heart rate sensor" on network 0 and "ANT heart rate sensor" on -1, while
    // network 3 yields an Elite name.
    const NameCase cases[] = {
        {"ANT+ heart-rate strap", [](DeviceRecordTest& t) -> Device& { return t.antDevice(0x78, 0x101, 0); },
         "ANT+ heart rate sensor", CATEGORY_HR},
        {"Elite network trainer", [](DeviceRecordTest& t) -> Device& { return t.antDevice(0x11, 0x102, 3); },
         "Elite trainer", CATEGORY_TRAINER},
        {"unknown ANT network", [](DeviceRecordTest& t) -> Device& { return t.antDevice(0x78, 0x103, -1); },
         "ANT heart rate sensor", CATEGORY_HR},
        {"known model by Bluetooth name",
         [](DeviceRecordTest& t) -> Device& {
             Device& d = t.btleDevice("aa:bb:cc:dd:01:01", 0x0101);
             // The name alone decides both results here, with no service or maker number given.
             // The model is recognised, and the trailing 1A2B does not appear in the display name.
             d.setName("KICKR CORE 1A2B");
             return d;
         },
         "Wahoo Kickr Core", CATEGORY_TRAINER},
        {"maker name not in the Bluetooth name",
         [](DeviceRecordTest& t) -> Device& {
             Device& d = t.btleDevice("aa:bb:cc:dd:01:02", 0x0102);
             d.setName("Trainer 42");
             // Maker 32 puts its name in front, so "Trainer 42" becomes "Wahoo Trainer 42". The
             // word Trainer in an unrecognised name does not set a category.
             d.updateManufacturer(32, 0);
             return d;
         },
         "Wahoo Trainer 42", CATEGORY_NONE},
        {"Bluetooth name with the maker's name is used alone",
         [](DeviceRecordTest& t) -> Device& {
             Device& d = t.btleDevice("aa:bb:cc:dd:01:03", 0x0103);
             d.setName("Wahoo TICKR 1234");
             // Same maker number as in the case before, but the name already contains Wahoo, so no
             // second prefix is added.
             d.updateManufacturer(32, 0);
             return d;
         },
         "Wahoo TICKR 1234", CATEGORY_NONE},
        {"nameless power meter found by its service",
         [](DeviceRecordTest& t) -> Device& {
             Device& d = t.btleDevice("aa:bb:cc:dd:01:04", 0x0104);
             // With no Bluetooth name to show, the text is made from the category that the cycling
             // power service 0x1818 implies.
             d.addService("{00001818-0000-1000-8000-00805f9b34fb}");
             return d;
         },
         "Bluetooth power sensor", CATEGORY_POWERMETER},
        {"left pedal",
         [](DeviceRecordTest& t) -> Device& {
             Device& d = t.btleDevice("aa:bb:cc:dd:01:05", 0x0105);
             d.setName("Pedal");
             // Sensor location 7 is the left pedal in the Bluetooth numbering and adds the
             // "(left)" suffix to the name.
             d.setSensorLocation(7);
             return d;
         },
         "Pedal (left)", CATEGORY_NONE},
        {"maker's trainer by name, vendor service",
         [](DeviceRecordTest& t) -> Device& {
             Device& d = t.btleDevice("aa:bb:cc:dd:01:06", 0x0106);
             // Neither a name nor a maker number is set in this case, so both the maker in the
             // text and the trainer category must come from this vendor service.
             d.addService("{f03eee01-4910-473c-be46-960948c2f59c}");
             d.allServicesAdded();
             return d;
         },
         "Vexlo trainer", CATEGORY_TRAINER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Device& device = c.make(*this);
        EXPECT_EQ(device.getName(), c.expected);
        EXPECT_EQ(device.getCategory(), c.category);
    }
}

TEST_F(DeviceRecordTest, ManufacturerThenModelEachUpdateTheClientOnce)
{
    // Hiding the device and then clearing the recorder gives a known starting point, so the counts
    // below include only what updateManufacturer reports.
    Device& device = btleDevice();
    device.showPresence(false);
    events.clear();
    // Model 0 stands for "not known yet": the maker is learned and reported now, and the model can
    // still be filled in by the next call.
    device.updateManufacturer(67, 0);
    EXPECT_EQ(device.getManufacturerName(), "Vexlo");
    EXPECT_EQ(events.events().size(), 1U);
    device.updateManufacturer(67, 25);
    EXPECT_EQ(device.modelNumber(), 25);
    EXPECT_EQ(device.getModelName(), "Sifel");
    EXPECT_EQ(events.events().size(), 2U);
    device.updateManufacturer(67, 22); // the model is learned once
    EXPECT_EQ(device.modelNumber(), 25);
    EXPECT_EQ(events.events().size(), 2U);
    // The numbers in brackets are hexadecimal: maker 67 is 43 and model 25 is 19. The model is
    // still 25 here, which confirms that the later 22 left no trace.
    EXPECT_EQ(device.describe(), "0001: Vexlo(43) Sifel(19) sn: , fw: ");
}

struct CategoryCase {
    DeviceCategory first;
    DeviceCategory then;
    DeviceCategory expected;
};

TEST_F(DeviceRecordTest, CategoryRules)
{
    // Two rules show in the table. The combined speed and cadence category can be narrowed to one
    // of its halves but not turned into a power meter, and a trainer replaces heart rate while
    // heart rate does not replace a trainer.
    const CategoryCase cases[] = {
        {CATEGORY_SPEED_CADENCE, CATEGORY_CADENCE, CATEGORY_CADENCE},
        {CATEGORY_SPEED_CADENCE, CATEGORY_SPEED, CATEGORY_SPEED},
        {CATEGORY_SPEED_CADENCE, CATEGORY_POWERMETER, CATEGORY_SPEED_CADENCE},
        {CATEGORY_HR, CATEGORY_TRAINER, CATEGORY_TRAINER},
        {CATEGORY_TRAINER, CATEGORY_HR, CATEGORY_TRAINER},
        {CATEGORY_NONE, CATEGORY_HR, CATEGORY_HR},
    };
    int handle = 0x200;
    for (const auto& c : cases) {
        ++handle;
        // A category depends on what the record held before, so each case needs a fresh device.
        // The handle also forms the last two address bytes: 0x201 gives 02:01.
        Device& device = btleDevice(fmt::format("aa:bb:cc:dd:{:02x}:{:02x}", handle >> 8, handle & 0xFF), handle);
        device.updateCategory(c.first);
        device.updateCategory(c.then);
        EXPECT_EQ(device.getCategory(), c.expected) << c.first << " then " << c.then;
    }
}

TEST_F(DeviceRecordTest, SecretByteIsASettingWithoutBuiltInValue)
{
    Device& device = btleDevice();
    // 0xFF is the answer while the maker is unknown, and it stays so for maker 32 below. Only
    // maker 67 depends on the setting.
    EXPECT_EQ(device.facade().secretByte(), 0xFF);
    device.updateManufacturer(32, 0);
    EXPECT_EQ(device.facade().secretByte(), 0xFF);

    Device& maker = btleDevice("aa:bb:cc:dd:00:02", 2);
    maker.updateManufacturer(67, 0);
    EXPECT_EQ(maker.facade().secretByte(), std::nullopt); // unavailable until deployed
    MakerSecrets secrets;
    secrets.secretByte = 0x5A;
    helper.setMakerSecrets(secrets);
    // The facade existed before the secrets were set and still returns the new value, so the
    // setting is looked up when asked for and not fixed when the maker becomes known.
    EXPECT_EQ(maker.facade().secretByte(), 0x5A);
}

TEST_F(DeviceRecordTest, FacadeForwardsToItsDevice)
{
    Device& device = btleDevice();
    ANTDevice& facade = device.facade();
    EXPECT_EQ(facade.deviceId(), 1);
    EXPECT_EQ(facade.deviceCategory(), CATEGORY_NONE);
    // The service changes what getCategory infers, while nothing has called updateCategory. That
    // is why the two category reads below differ.
    device.addService("{00001818-0000-1000-8000-00805f9b34fb}");
    EXPECT_EQ(device.getCategory(), CATEGORY_POWERMETER);
    EXPECT_EQ(facade.deviceCategory(), CATEGORY_NONE); // the stored one, not the inferred one
    facade.setSensorValue(SENSOR_POWER, 100);          // inactive: nothing
    EXPECT_FALSE(device.hasSensor(SENSOR_POWER));
    facade.setFirmwareVersion("1.0");
    facade.setFirmwareVersion("2.0");
    EXPECT_EQ(device.getFirmwareVersion(), "1.0"); // first value wins
    // Compares addresses: the facade must hand out the fixture's own config object, so that later
    // changes to it are seen by profiles.
    EXPECT_EQ(facade.getConfig(), &config);
}

struct SupportCase {
    const char* name;
    int manufacturer;
    int model;
    bool dfuSecure;
    // The index is the config item number. The second loop reads one entry for every item below
    // kConfigItemCount with an unchecked operator[], so raising that count means extending each
    // list here.
    std::vector<bool> expected; // items 0 to 14
};

TEST_F(DeviceRecordTest, SupportsConfigMatrix)
{
    // The first two rows differ only in item 9, which the direct drive model has and the wheel-on
    // model lacks. The bike has item 9 as well and adds 10, 11 and 13.
    const SupportCase cases[] = {
        {"direct drive",
         89,
         2800,
         false,
         {true, true, true, true, true, false, true, true, true, true, false, false, false, false, false}},
        {"wheel-on",
         89,
         2400,
         false,
         {true, true, true, true, true, false, true, true, true, false, false, false, false, false, false}},
        {"maker's bike with gears",
         67,
         32,
         true,
         {true, true, true, true, true, false, true, true, true, true, true, true, false, true, false}},
    };
    int handle = 0x300;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++handle;
        Device& device = btleDevice(fmt::format("aa:bb:cc:dd:{:02x}:{:02x}", handle >> 8, handle & 0xFF), handle);
        // Before the control characteristic, maker and capabilities are known, every item must be
        // refused, so the true entries checked later can only come from the calls in between.
        for (int item = 0; item < kConfigItemCount; ++item) {
            EXPECT_FALSE(device.supportsConfig(item)) << "not controllable, item " << item;
        }
        device.addServiceCharacteristic(kFtmsService, kFtmsControl, 0x28); // write + indicate
        if (c.dfuSecure) {
            device.addService("{0000fe59-0000-1000-8000-00805f9b34fb}");
        }
        device.updateManufacturer(c.manufacturer, c.model);
        device.updateCapabilities(CONFIG_SLOPE, false);
        for (int item = 0; item < kConfigItemCount; ++item) {
            EXPECT_EQ(device.supportsConfig(item), c.expected[static_cast<std::size_t>(item)]) << "item " << item;
        }
        // An item number outside the known range is answered with false.
        EXPECT_FALSE(device.supportsConfig(99));
    }
}

TEST_F(DeviceRecordTest, NotificationsReachTheProfileOfTheirCharacteristic)
{
    Device& device = btleDevice();
    // The last value is the characteristic's property bits: 0x10 is notify and 0x12 is notify plus
    // read. Hence both are subscribed to below, but only the battery level is read.
    connect(device, {{kHrService, kHrMeasure, 0x10}, {kBatteryService, kBatteryLevel, 0x12}});
    log->take();
    // Flags 0x00 mean that the rate follows as a single byte; 72 is the 48 seen in the log.
    const std::uint8_t hr[] = {0x00, 72};
    device.incomingMsg(BTLEMsg(SERVICE_HEART_RATE, CHAR_HEART_RATE_MEASUREMENT, hr, 2, false));
    device.incomingMsg(BTLEMsg(SERVICE_USER_DATA, CHAR_UNKNOWN, hr, 2, false)); // no profile: dropped
    const std::uint8_t shortHr[] = {0x00};
    // A message without its value byte is still handed to the profile, which logs it, but the
    // sensor keeps the earlier 72.
    device.incomingMsg(BTLEMsg(SERVICE_HEART_RATE, CHAR_HEART_RATE_MEASUREMENT, shortHr, 1, false));
    EXPECT_EQ(log->take(), (std::vector<std::string>{"hr rx Heart rate measure 00 48", "hr rx Heart rate measure 00"}));
    EXPECT_EQ(sensors.getValue(1, SENSOR_HR), 72.0F);
    EXPECT_EQ(native->reads, std::vector<std::string>{kBatteryLevel}); // read once at discovery
    // The battery level comes first although connect was given heart rate first, so the order of
    // subscriptions does not follow the order of discovery.
    EXPECT_EQ(native->subscriptions,
              (std::vector<std::string>{"notify " + kBatteryLevel, "notify " + kHrMeasure})); // by service
    // After this the device has no profile to deliver to: the same heart rate message that was
    // logged above now leaves the log empty.
    device.killConnections();
    device.incomingMsg(BTLEMsg(SERVICE_HEART_RATE, CHAR_HEART_RATE_MEASUREMENT, hr, 2, false));
    EXPECT_TRUE(log->take().empty());
    EXPECT_EQ(device.referenceCounter(), 0);
}

TEST_F(DeviceRecordTest, KeiserAdvertisementsCreateTheirProfile)
{
    Device& device = btleDevice();
    device.setName("M3");
    // No connection is made in this test. The advertised bytes alone create the profile, reach it
    // as its first message and mark the device as present.
    device.incomingAdvertisingData({0x02, 0x01, 0x06});
    EXPECT_TRUE(device.isAdvertising());
    EXPECT_TRUE(device.isPresent());
    EXPECT_EQ(log->take(), std::vector<std::string>{"keiser rx Keiser vchar 02 01 06"});

    Device& other = btleDevice("aa:bb:cc:dd:00:02", 2);
    other.setName("M3i");
    other.incomingAdvertisingData({0x02});
    EXPECT_FALSE(other.isAdvertising());
}

TEST_F(DeviceRecordTest, AntProfileHandsOverFromInsideItsOwnMessage)
{
    Device& device = antDevice(0x78, 0x0042, 0);
    auto first = std::dynamic_pointer_cast<FakeAntProfile>(device.getProfile(0x78));
    ASSERT_TRUE(first);
    // Runs while the first profile is still handling the message, so updateProfile replaces an
    // object whose own method is on the call stack.
    first->handOver = [this](ANTDevice& facade, const ANTMsg& msg) {
        facade.updateProfile(new FakeAntProfile(&facade, log, "successor"), msg);
    };
    // The test's own shared pointer would keep the first profile alive, and "ant-hr destroyed"
    // would then never be logged.
    first.reset();
    // Byte 1 is the page byte: 0x84 without its top bit is page 4. Byte 12 carries the device type
    // and must match the 0x78 profile.
    std::uint8_t raw[14] = {0x00, 0x84};
    raw[12] = 0x78;
    device.incomingMsg(ANTMsg(0x4E, raw, 14));
    // The order is the point: the successor receives the same message within the hand-over, and
    // the old profile is destroyed only after that.
    EXPECT_EQ(log->take(), (std::vector<std::string>{"ant-hr rx page 4", "successor rx page 4", "ant-hr destroyed"}));
    device.incomingMsg(ANTMsg(0x4E, raw, 14));
    EXPECT_EQ(log->take(), std::vector<std::string>{"successor rx page 4"});
    // Just the successor is left, so the replaced profile was neither leaked nor kept beside it.
    EXPECT_EQ(log->alive.load(), 1);
}

TEST_F(DeviceRecordTest, AntNetworksChooseProfilesAndMakers)
{
    Device& elite = antDevice(0x11, 0x0201, 3);
    // On network 3, type 0x11 is served by the profile registered under 0x13, and maker 86 is
    // known without any updateManufacturer call.
    EXPECT_TRUE(elite.existsProfile(0x13));
    EXPECT_FALSE(elite.existsProfile(0x11));
    EXPECT_EQ(elite.manufacturer(), 86);
    Device& unknownType = antDevice(0x7C, 0x0202, 0);
    // An unknown device type still gives a usable record, only without a profile.
    EXPECT_TRUE(unknownType.getProfileList().empty());
}

// Page 80 names the trainer's maker: the generic FE-C profile gives way only to a maker's own
// class; a maker without one keeps the running profile.
TEST_F(DeviceRecordTest, PageEightyReplacesTheTrainerProfileOnlyWithAnotherClass)
{
    struct Case {
        const char* name;
        int manufacturer;
        bool replaced;
    };
    const Case cases[] = {{"maker without a profile of its own", 1, false}, {"maker with its own profile", 89, true}};
    // Must come before antDevice, because the profile is made along with the device and the
    // comparison needs the real classes.
    helper.setProfileFactory(&DevProfileFactory::standard());
    int number = 0x100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Device& trainer = antDevice(0x11, ++number, 0);
        // Holding the old profile also keeps its address in use. If it were freed, a replacement
        // could be allocated at the same place and compare as unchanged.
        const auto before = trainer.getProfile(0x11);
        ASSERT_NE(before, nullptr);
        trainer.updateManufacturer(c.manufacturer, 0);
        EXPECT_EQ(trainer.getProfile(0x11) != before, c.replaced);
    }
}

} // namespace
