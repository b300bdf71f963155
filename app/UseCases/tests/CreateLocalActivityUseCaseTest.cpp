/*
 * Checks the activity record that is built from a class, a rider, a set of devices, a start time
 * and a version text. The fixture makes the class and the rider in the main context of its own
 * store. create() then runs a new use case with lambdas in place of the device list and the clock,
 * so the inputs are fixed, and the tests compare the fields of the returned record with them.
 */
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Foundation/Uuid.h"
#include "UseCases/CreateLocalActivityUseCase.h"
#include "VexloConnDevice/Device.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/User.h"
#include "support/StoreFixture.h"

namespace {

using namespace std::chrono_literals;
using VexloConnDevice::CategoryDevice;
using VexloConnDevice::Device;
using VexloConnDevice::DeviceConnectionState;
using VexloConnDevice::DeviceSet;
using VexloContainer::Activity;
using VexloUseCases::CreateLocalActivityUseCaseImpl;

// Carries the identifier over to the container's own type by its bytes. The parse result is not
// checked, so pass only well-formed texts.
VexloContainer::Uuid uuid(const char* text)
{
    return VexloContainer::Uuid(Foundation::Uuid::parse(text)->bytes());
}

// A device is connected unless the caller says otherwise. The naming test passes `saved` to get
// one that must be passed over.
std::shared_ptr<Device> device(const char* id, const char* name, CategoryDevice::Value category,
                               DeviceConnectionState state = DeviceConnectionState::connected)
{
    return std::make_shared<Device>(id, name, 1, CategoryDevice(category), state);
}

class CreateLocalActivityUseCaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_class = VexloContainer::MediaItem::create(m_store.main);
        m_class->setUuid(uuid("03f59550-c8b4-5335-8602-7c670cfd80a2"));
        m_class->setTitle("Endurance Ride 20'");
        // Twenty minutes in milliseconds: 20 x 60 x 1000 = 1'200'000. The activity is expected to
        // carry the same number, with no change of unit.
        m_class->setDuration(1'200'000);
        m_class->setPolyLineGrpah("_p~iF~ps|U");
        m_rider = VexloContainer::User::create(m_store.main);
        m_rider->setUuid(uuid("4d88bcec-8ec9-5460-b148-4797504b0703"));
        m_rider->setFcMax(187);
        m_rider->setFtp(231.5F);
    }

    std::shared_ptr<Activity> create(DeviceSet devices, std::string softwareInfo = "2.4.1")
    {
        // The devices are captured by value, so the lambda does not refer to the parameter. The
        // clock lambda needs no capture because m_startedAt is static.
        CreateLocalActivityUseCaseImpl useCase(
            m_class, m_rider, [devices] { return devices; }, [] { return m_startedAt; }, std::move(softwareInfo));
        return useCase.execute(m_store.main);
    }

    // 10:15:42.731 on a December day.
    static inline const VexloContainer::Date m_startedAt{1'765'966'542s + 731ms};
    // Declared before the class and the rider, so it is destroyed after them; both are made in its
    // main context.
    VexloContainer::testing::StoreFixture m_store;
    std::shared_ptr<VexloContainer::MediaItem> m_class;
    std::shared_ptr<VexloContainer::User> m_rider;
};

TEST_F(CreateLocalActivityUseCaseTest, FillsTheRecordFromTheClassTheRiderAndTheClock)
{
    const auto activity = create({});
    EXPECT_TRUE(activity->isInserted());
    EXPECT_TRUE(m_store.main->hasChanges()) << "the caller saves";
    EXPECT_TRUE(activity->activityUuid());
    EXPECT_EQ(activity->mediaItem(), m_class);
    EXPECT_EQ(activity->classDurationMiliseconds(), 1'200'000);
    // The fixture sets no mode, type or sample time, so POWER, NORMAL and 1000 are what a record
    // gets when nothing was given for them.
    EXPECT_EQ(activity->classMode(), "POWER");
    EXPECT_EQ(activity->classType(), "NORMAL");
    EXPECT_EQ(activity->classUUID(), m_class->uuid());
    EXPECT_EQ(activity->nameClass(), "Endurance Ride 20'");
    EXPECT_EQ(activity->softwareInfo(), std::optional<std::string>("2.4.1"));
    // The fraction is cut and not rounded: 1'765'966'542.731 s gives 1'765'966'542 s, where
    // rounding would give 1'765'966'543 s.
    EXPECT_EQ(activity->startTime1970(), VexloContainer::Date(1'765'966'542s)) << "no fraction of a second";
    EXPECT_EQ(activity->userUUID(), m_rider->uuid());
    EXPECT_EQ(activity->userHRMax(), 187);
    EXPECT_FLOAT_EQ(activity->userUpf(), 231.5F);
    EXPECT_EQ(activity->polyline(), std::optional<std::string>("_p~iF~ps|U"));
    EXPECT_EQ(activity->sampleTimeMiliseconds(), 1000);
    EXPECT_FALSE(activity->activityUrl());
    // Saved last, because the checks of isInserted() and hasChanges() above describe the record
    // before a save.
    ASSERT_TRUE(m_store.main->save());
}

TEST_F(CreateLocalActivityUseCaseTest, NamesTheConnectedDevicesOrLeavesEmptyTexts)
{
    const auto trainer = device("t", "Virtual Trainer", CategoryDevice::TRAINER);
    // Gives the trainer a cadence reading; the second case expects it to be named as the cadence
    // device as well as the power device.
    trainer->cadence() = 85.0F;
    const auto cadenceSensor = device("c", "Cadence Pod", CategoryDevice::CADENCE);
    const auto strap = device("h", "Chest Strap", CategoryDevice::HR);
    const auto savedStrap = device("s", "Old Strap", CategoryDevice::HR, DeviceConnectionState::saved);
    struct Case {
        const char* name;
        DeviceSet devices;
        const char* cadence;
        const char* power;
        const char* pulse;
    };
    const Case cases[] = {
        {"none connected", {}, "", "", ""},
        {"trainer alone is both power and cadence", {trainer}, "Virtual Trainer", "Virtual Trainer", ""},
        {"a cadence sensor is preferred",
         {trainer, cadenceSensor, strap},
         "Cadence Pod",
         "Virtual Trainer",
         "Chest Strap"},
        {"a device not connected is not named", {savedStrap}, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto activity = create(c.devices);
        // Comparing with an optional that holds a text makes "" differ from no value, so a missing
        // device must leave an empty text and not an absent one.
        EXPECT_EQ(activity->cadenceDevice(), std::optional<std::string>(c.cadence));
        EXPECT_EQ(activity->powerDevice(), std::optional<std::string>(c.power));
        EXPECT_EQ(activity->pulseDevice(), std::optional<std::string>(c.pulse));
    }
}

TEST_F(CreateLocalActivityUseCaseTest, EachRunMakesANewRecordAndAMissingVersionIsAnEmptyText)
{
    m_class->setPolyLineGrpah("");
    const auto first = create({}, "");
    const auto second = create({}, "");
    EXPECT_NE(first, second);
    EXPECT_NE(first->activityUuid(), second->activityUuid());
    EXPECT_EQ(first->softwareInfo(), std::optional<std::string>(""));
    EXPECT_EQ(first->polyline(), std::optional<std::string>(""));
    // The empty version above came from the caller's argument. The version that the program reads
    // for itself must have a text.
    EXPECT_FALSE(CreateLocalActivityUseCaseImpl::bundleVersion().empty());
}

} // namespace
