// The user preferences document through the facade, with the real Bluetooth LE stack over a
// scripted central: what is saved, what a load restores, and what a bad document leaves behind.

#include <algorithm>
#include <utility> // before the scripted peripheral, which uses std::exchange
#include <utility>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "DeviceManager.h"
#include "VXCommDeviceInternals.h"
#include "btle/FakeBTLEAdapter.h"
#include "support/RecordingDelegate.h"
#include "support/ScriptedNativeDevice.h"
#include "support/Waiting.h"
#include <VXCommDeviceFramework/DeviceHandle.h>
#include <VXCommDeviceFramework/VXCommDevice.h>
#include <VXCommDeviceFramework/VirtualClock.h>

namespace VXCommDeviceFramework {
namespace {

// The identifier in lower case, the form in which it is saved. The first test advertises the same
// identifier in upper case and expects both to give the same device.
const std::string kStrapId = "0a1b2c3d-0000-4000-8000-00000000180d";
const std::string kHeartRateService = "{0000180d-0000-1000-8000-00805f9b34fb}";
const std::string kHeartRateMeasure = "{00002a37-0000-1000-8000-00805f9b34fb}";

/// One facade on virtual time whose central knows the strap (and makes scripted objects for it).
struct Library {
    // Builds a facade whose Bluetooth LE stack runs on the fake central. No protocol is added
    // here, so a test can check whether a load adds it by itself.
    Library()
    {
        auto adapter = std::make_unique<test::FakeBTLEAdapter>();
        // The plain pointer is taken before the adapter is moved away, because the tests still
        // need the central to advertise.
        central = adapter.get();
        // Called when the stack asks for the strap by its identifier instead of finding it in a
        // scan. Each call makes a new scripted object and is counted, so a test can tell a
        // retrieval from an advertisement. The lambda holds this, so a Library must stay where it
        // was built.
        central->known[kStrapId] = [this] {
            auto native = std::make_unique<test::ScriptedNativeDevice>();
            native->characteristics = {{kHeartRateService, kHeartRateMeasure, 0x10}};
            ++retrieved;
            return native;
        };
        // A lambda that captured the unique_ptr directly could not be copied; the shared_ptr
        // around it makes that possible. The adapter can be handed over only once, as a second
        // call of makeOsWrapper would move out an empty pointer.
        auto shared = std::make_shared<std::unique_ptr<IBTLEAdapter>>(std::move(adapter));
        VXCommDeviceOptions options;
        options.clock = clock;
        options.makeOsWrapper = [shared] { return std::make_unique<test::FakeOsWrapper>(std::move(*shared)); };
        comms = std::make_unique<VXCommDevice>(std::move(options));
        comms->setDelegate(events);
    }
    // Drains the timers six times, because work done in one round can queue more for the next. A
    // failed ASSERT here only leaves this method; the calling test carries on.
    void settle()
    {
        for (int i = 0; i < 6; ++i) {
            ASSERT_TRUE(test::drain(VXCommDeviceInternals::deviceManager(*comms).helper().getTimerManager()));
        }
    }
    // Tells whether any event so far begins with the prefix. Events pile up until the delegate is
    // cleared.
    [[nodiscard]] bool saw(const std::string& prefix) const
    {
        const auto list = events->events();
        return std::ranges::any_of(list, [&](const std::string& e) { return e.starts_with(prefix); });
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<test::RecordingDelegate> events = std::make_shared<test::RecordingDelegate>();
    test::FakeBTLEAdapter* central = nullptr; // owned by the stack once it is added
    std::atomic<int> retrieved{0};
    // Declared last and so destroyed first: the clock, the delegate and the counter that the
    // central's lambda increments all outlive the facade.
    std::unique_ptr<VXCommDevice> comms;
};

// Must stay below kStrapId, since objects in one file are initialised in the order they are
// defined and this one is computed from that string.
const int kStrapHandle = handleFromBtleIdentifier(kStrapId);

// The first facade meets the strap by scan and saves it; the second gets nothing but the saved
// text and must bring the device back without a scan.
TEST(UserPreferencesTest, ARememberedDeviceIsRestoredAndReconnects)
{
    std::string saved;
    {
        Library first;
        first.comms->addProtocol(PROTOCOL_BTLE);
        first.comms->startScan();
        auto native = std::make_unique<test::ScriptedNativeDevice>();
        native->characteristics = {{kHeartRateService, kHeartRateMeasure, 0x10}};
        ASSERT_TRUE(first.central->advertise("0A1B2C3D-0000-4000-8000-00000000180D", "HRM-Dual", -60,
                                             {kHeartRateService}, {}, std::move(native)));
        Device* strap = VXCommDeviceInternals::deviceManager(*first.comms).findDeviceId(kStrapHandle);
        ASSERT_NE(strap, nullptr);
        // Manufacturer, model and offset are set to values other than 0, so that after the load
        // they can be told from those of a fresh device.
        strap->updateManufacturer(32, 7);
        strap->setCTFOffset(12);
        first.comms->deviceActivate(kStrapHandle);
        first.settle();
        ASSERT_TRUE(first.saw("device 2 " + std::to_string(kStrapHandle)));
        saved = first.comms->saveUserPreferences();
    }
    const auto document = nlohmann::json::parse(saved);
    ASSERT_EQ(document.at("Devices").size(), 1U);
    const auto& record = document.at("Devices").front();
    EXPECT_EQ(record.at("id"), kStrapHandle);
    EXPECT_EQ(record.at("manufacturer"), 32);
    EXPECT_EQ(record.at("model"), 7);
    EXPECT_EQ(record.at("category"), CATEGORY_HR);
    EXPECT_EQ(record.at("customParameters"), (nlohmann::json{{"ctfOffset", 12}}));
    // The identifier was advertised in upper case, but the record holds the lower-case form.
    EXPECT_EQ(record.at("protocols"),
              (nlohmann::json{{"BTLE", {{"advertising", false}, {"id", kStrapId}, {"name", "HRM-Dual"}}}}));

    Library second;
    ASSERT_TRUE(second.comms->loadUserPreferences(saved));
    EXPECT_TRUE(second.saw("device 5 " + std::to_string(kStrapHandle))) << "announced as loaded";
    EXPECT_TRUE(second.comms->hasProtocol(PROTOCOL_BTLE)) << "the stack is added for the record";
    // Checked before settle(), so the retrieval has to happen within the load itself. Only the
    // reconnect may wait for the timers.
    EXPECT_EQ(second.retrieved.load(), 1) << "the peripheral is retrieved by its identifier";
    second.settle();
    EXPECT_TRUE(second.saw("device 2 " + std::to_string(kStrapHandle))) << "and reconnects";
    Device* strap = VXCommDeviceInternals::deviceManager(*second.comms).findDeviceId(kStrapHandle);
    ASSERT_NE(strap, nullptr);
    EXPECT_EQ(strap->manufacturer(), 32);
    EXPECT_EQ(strap->modelNumber(), 7);
    EXPECT_EQ(strap->ctfOffset(), 12);
    EXPECT_EQ(strap->getBtleId(), kStrapId);
    // Compares the whole text, so a field lost or changed on the way through load and save shows
    // up here even if no check above names it.
    EXPECT_EQ(second.comms->saveUserPreferences(), saved) << "a restored device saves as it was";

    // Loading again only activates the registered device.
    second.events->clear();
    ASSERT_TRUE(second.comms->loadUserPreferences(saved));
    EXPECT_FALSE(second.saw("device 5 "));
    EXPECT_EQ(VXCommDeviceInternals::deviceManager(*second.comms).size(), 1U);
}

// Runs documents through the load and checks both its result and what stays registered. A text
// that is not valid JSON registers nothing, while records are taken one by one: a bad second
// record makes the load return false but leaves the first in place.
TEST(UserPreferencesTest, EmptyAndBadDocuments)
{
    // A complete record that loads. Its protocols may be null, but a case below shows that leaving
    // the key out is refused.
    const std::string good =
        R"({"category":16,"id":4660,"manufacturer":0,"model":0,"name":"HR","profile":[],"protocols":null})";
    const struct {
        const char* label;
        std::string text;
        bool loads;
        std::size_t devices; // registered afterwards
    } cases[] = {
        {"no device written", R"({"Devices":null,"fileVersion":"1.0"})", true, 0},
        {"any file version", R"({"Devices":[],"fileVersion":"7"})", true, 0},
        {"no file version", R"({"Devices":[)" + good + "]}", true, 1},
        {"not JSON", "Devices: none", false, 0},
        {"trailing comma", R"({"Devices":null,})", false, 0},
        {"no Devices", R"({"fileVersion":"1.0"})", false, 0},
        {"Devices not a list", R"({"Devices":{}})", false, 0},
        {"id of the wrong type",
         R"({"Devices":[{"category":16,"id":"4660","manufacturer":0,"model":0,)"
         R"("name":"HR","profile":[],"protocols":null}]})",
         false, 0},
        {"record without protocols",
         R"({"Devices":[{"category":16,"id":4660,"manufacturer":0,"model":0,)"
         R"("name":"HR","profile":[]}]})",
         false, 0},
        {"Bluetooth piece without advertising",
         R"({"Devices":[{"category":16,"id":4660,"manufacturer":0,)"
         R"("model":0,"name":"HR","profile":[],)"
         R"("protocols":{"BTLE":{"id":"x","name":"HR"}}}]})",
         false, 0},
        {"a bad second record keeps the first", R"({"Devices":[)" + good + R"(,{"id":17}]})", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new facade for each case, so that devices registered by one document do not count in
        // the next.
        Library library;
        EXPECT_EQ(library.comms->loadUserPreferences(c.text), c.loads);
        EXPECT_EQ(VXCommDeviceInternals::deviceManager(*library.comms).size(), c.devices);
        // The cases that leave a device behind all use the good record, hence the fixed id 4660.
        if (c.devices > 0) {
            const Device* device = VXCommDeviceInternals::deviceManager(*library.comms).findDeviceId(4660);
            ASSERT_NE(device, nullptr);
            EXPECT_FALSE(device->isPresent()) << "loaded, not seen";
            EXPECT_TRUE(device->isActive()) << "wanted active";
            EXPECT_EQ(device->getCategory(), CATEGORY_HR);
        }
    }
}

// Without devices the list is written as null, not as an empty list. The text is compared exactly;
// the same text is the first case of the table above, where it loads without error.
TEST(UserPreferencesTest, SavingWritesTheFixedEmptyDocument)
{
    Library library;
    EXPECT_EQ(library.comms->saveUserPreferences(), R"({"Devices":null,"fileVersion":"1.0"})");
}

} // namespace
} // namespace VXCommDeviceFramework
