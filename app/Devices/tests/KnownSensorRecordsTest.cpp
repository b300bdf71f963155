// Known-sensor records and devices, both ways, on a store in memory.

#include <gtest/gtest.h>

#include "Devices/KnownSensorRecords.h"
#include "VexloContainer/KnownSensor.h"
#include "VexloContainer/ObjectContext.h"
#include "support/StoreFixture.h"

namespace VexloDevices::testing {
namespace {

using VexloConnDevice::CategoryDevice;
using VexloConnDevice::Device;
using VexloConnDevice::DeviceConnectionState;

TEST(KnownSensorRecordsTest, RecordToDeviceTable)
{
    VexloContainer::testing::StoreFixture store;
    struct Case {
        // Kept as the raw 64-bit number of the store, which can hold values that match no
        // category.
        std::int64_t storedCategory;
        CategoryDevice category;
        DeviceConnectionState state;
    };
    // Only the watch comes back as connected; the other records start as reconnecting. Numbers
    // outside the known categories must become UNKNOWN. The last case guards against narrowing:
    // the low 32 bits of 1 << 40 are all zero, so a cast to a 32-bit integer before the check
    // would turn it into 0, a trainer.
    for (const auto& c : {Case{5, CategoryDevice::APPLE_WATCH, DeviceConnectionState::connected},
                          Case{0, CategoryDevice::TRAINER, DeviceConnectionState::reconnecting},
                          Case{42, CategoryDevice::UNKNOWN, DeviceConnectionState::reconnecting},
                          Case{-1, CategoryDevice::UNKNOWN, DeviceConnectionState::reconnecting},
                          Case{1LL << 40, CategoryDevice::UNKNOWN, DeviceConnectionState::reconnecting}}) {
        // A new unsaved record for each case, although the uuid repeats: `create` does not look
        // for an existing one.
        auto record = VexloContainer::KnownSensor::create(store.main);
        record->setUuid("u");
        record->setName("Name");
        record->setDeviceId(7);
        record->setCategory(c.storedCategory);
        const auto device = KnownSensorRecords::toDevice(*record);
        EXPECT_EQ(device->uuid(), "u");
        EXPECT_EQ(device->name(), "Name");
        EXPECT_EQ(device->deviceId(), 7);
        EXPECT_EQ(device->category(), c.category) << c.storedCategory;
        EXPECT_EQ(device->state().get(), c.state) << c.storedCategory;
    }
}

TEST(KnownSensorRecordsTest, FetchOrCreateReusesTheRecordOfAUuid)
{
    VexloContainer::testing::StoreFixture store;
    const auto meter =
        std::make_shared<Device>("pm", "Meter", 3, CategoryDevice::POWERMETER, DeviceConnectionState::connected);
    const auto sensor =
        std::make_shared<Device>("sc", "Sensor", 4, CategoryDevice::SPEED_CADENCE, DeviceConnectionState::connected);
    // Records come back in the order of the devices passed in, which the indexes below rely on.
    const auto records = KnownSensorRecords::fetchOrCreate({meter, sensor}, store.main);
    ASSERT_EQ(records.size(), 2U);
    EXPECT_EQ(records[0]->category(), 1);
    EXPECT_EQ(records[1]->category(), 6);
    EXPECT_TRUE(records[0]->connectedLastTime());
    // Saving gives a clean context, so the later `hasChanges` check can only be tripped by the
    // second lookup.
    ASSERT_TRUE(store.main->save());

    // With a changed name, only the uuid still ties the device to its record.
    meter->setName("Renamed");
    const auto again = KnownSensorRecords::fetchOrCreate(*meter, store.main);
    // Compares pointers: the very same record object is expected, not an equal copy.
    EXPECT_EQ(again, records[0]);
    EXPECT_EQ(again->name(), "Meter") << "an existing record is returned unchanged";
    EXPECT_FALSE(store.main->hasChanges());
    // The spelled-out type picks the list overload; an empty list gives an empty result.
    EXPECT_TRUE(KnownSensorRecords::fetchOrCreate(std::vector<std::shared_ptr<Device>>{}, store.main).empty());
}

} // namespace
} // namespace VexloDevices::testing
