/*
 * Checks the JSON document that an activity is turned into for upload.
 * `ActivityUploadDocument::make` takes the values from a stored activity, and the document then
 * becomes text in two ways: its own `jsonText` and the general `VexloEncoder`, which must agree in
 * both text and errors. The tests fill an activity in a fresh store, make the document, and
 * compare the parsed result, or the raw text where the spelling of a number matters. A golden file
 * fixes the full set of members; the other tests cover absent values, rounding, number forms and
 * values that cannot be written.
 */
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <sys/utsname.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "UseCases/ActivityUploadDocument.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/Instructor.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/Sample.h"
#include "VexloHttpFetcher/VexloEncoder.h"
#include "support/StoreFixture.h"

namespace {

using namespace std::chrono_literals;
using VexloContainer::Activity;
using VexloContainer::Date;
using VexloContainer::testing::StoreFixture;
using VexloContainer::testing::uuidFrom;
using VexloUseCases::ActivityUploadDocument;

// A fixed machine keeps the golden comparison independent of the computer running the tests; the
// last test covers the real one.
const VexloDezedozApi::HardwareInfoDTO testMachine{"Linux", "6.1.0-test", ""};

// Creates the sample in the activity's own context. Cadence and heart rate are constant because
// the tests vary just time, power and speed. Times need not be passed in order.
void addSample(const std::shared_ptr<Activity>& activity, std::int64_t time, std::int64_t power, double speed)
{
    auto sample = VexloContainer::Sample::create(activity->managedObjectContext());
    sample->setTimeMiliseconds(time);
    sample->setPower(power);
    sample->setCadence(85);
    sample->setHeartRate(150);
    sample->setSpeed(speed);
    activity->addToSamples(sample);
}

/// The fixture ride of the golden document: a 30-minute class with its instructor, three
/// samples stored out of order.
std::shared_ptr<Activity> fixtureRide(StoreFixture& store)
{
    auto instructor = VexloContainer::Instructor::create(store.main);
    instructor->setUuid(uuidFrom(0x40));
    instructor->setName("Ana");
    instructor->setAvatarUrl("https://media.example/ana.png");

    auto item = VexloContainer::MediaItem::create(store.main);
    item->setUuid(uuidFrom(0x20));
    item->setTitle("Hill climb");
    item->setDuration(1'800'000);
    item->setJsonUrl("https://media.example/classes/hill.json");
    item->setVideoUrl("https://media.example/classes/hill.mp4");
    item->setUrlThumbnailSmall("https://media.example/classes/hill-small.jpg");
    item->setLanguage("en");
    item->setLevel(2);
    item->setTss(48.7f);
    item->setIntensityFactor(0.82f);
    // The class names its instructor by identifier, not by pointer, so this value must match the
    // one given to the instructor above. The activity's class identifier matches the media item's
    // in the same way.
    item->setInstructor(uuidFrom(0x40));

    auto activity = Activity::create(store.main);
    activity->setActivityUuid(uuidFrom(0x10));
    activity->setClassMode("POWER");
    activity->setClassType("NORMAL");
    activity->setUserUUID(uuidFrom(0x01));
    // 250.7 has no exact single-precision form: widened to double it is about 250.699997. That
    // makes it a good probe for the shortest form checked in the golden test.
    activity->setUserUpf(250.7f);
    activity->setUserHRMax(185);
    activity->setClassUUID(uuidFrom(0x20));
    activity->setNameClass("Hill climb");
    activity->setClassDurationMiliseconds(1'800'000);
    activity->setUploadTime1970(Date(1'700'000'100s + 250ms));
    activity->setStartTime1970(Date(1'700'000'000s));
    // The ride lasts 1800.4 seconds. By the rounding that `TimesAndDurations` checks, the duration
    // becomes 1'800'000 ms, while the end time keeps its 400 ms.
    activity->setEndTime1970(Date(1'700'001'800s + 400ms));
    activity->setCadencePoints(3);
    activity->setIntensityPoints(5);
    activity->setTotalPoints(7);
    activity->setIntensityFactor(0.85f);
    activity->setRating(4.5f);
    activity->setPowerDevice("Trainer 1");
    activity->setCadenceDevice("");
    activity->setPulseDevice("Strap");
    activity->setSoftwareInfo("1.4.0");
    activity->setSampleTimeMiliseconds(1000);
    activity->setCalories(412.5);
    activity->setFtpAchieved(3);
    activity->setDistance(15234.56);
    activity->setPercentAchieved(90);
    activity->setRate(4);
    activity->setActivityUrl("https://files.example/a.json");
    activity->setMediaItem(item);
    addSample(activity, 2000, 210, 31.25);
    addSample(activity, 0, 180, 30.5);
    addSample(activity, 1000, 195, 30.75);
    return activity;
}

// Returns a null value when encoding fails. `ASSERT_` macros cannot be used here because they
// return without a value, so the failure is recorded and the caller goes on.
nlohmann::json encode(const ActivityUploadDocument& document)
{
    auto text = document.jsonText();
    EXPECT_TRUE(text.has_value()) << (text ? "" : text.error().description());
    // The fast text is the encoder's, byte for byte.
    EXPECT_EQ(text, VexloHttpFetcher::VexloEncoder().encode(document));
    return text ? nlohmann::json::parse(*text) : nlohmann::json();
}

// A file that cannot be opened leaves the text empty, and `parse` then throws, which fails the
// calling test.
nlohmann::json golden()
{
    std::ifstream file(std::string(VEXLO_USECASES_TEST_DATA) + "/activity-upload-document.json");
    std::stringstream text;
    text << file.rdbuf();
    return nlohmann::json::parse(text.str());
}

TEST(ActivityUploadDocumentTest, FixtureRideMatchesTheGoldenDocumentFieldByField)
{
    StoreFixture store;
    const auto activity = fixtureRide(store);
    const auto written = encode(ActivityUploadDocument::make(*activity, testMachine));
    const auto expected = golden();
    // The comparison runs both ways: this loop finds missing or different members, the next one
    // finds members the golden document does not have.
    for (const auto& [member, value] : expected.items()) {
        ASSERT_TRUE(written.contains(member)) << member;
        EXPECT_EQ(written[member], value) << member;
    }
    for (const auto& [member, value] : written.items()) {
        EXPECT_TRUE(expected.contains(member)) << "unexpected member " << member;
    }
    // Single-precision values in their shortest form, as text.
    const auto text = VexloHttpFetcher::VexloEncoder().encode(ActivityUploadDocument::make(*activity, testMachine));
    ASSERT_TRUE(text);
    // Parsing hides the spelling, since `250.7` and `250.70` are the same number, so this is
    // checked on the raw text. The comma in the pattern makes sure that no further digits follow.
    EXPECT_NE(text->find("\"userUpf\":250.7,"), std::string::npos) << *text;
    EXPECT_NE(text->find("\"intensityFactor\":0.85,"), std::string::npos) << *text;
}

TEST(ActivityUploadDocumentTest, AbsentSourcesLeaveTheirMembersOut)
{
    StoreFixture store;
    auto activity = Activity::create(store.main);
    activity->setUserUUID(uuidFrom(1));
    // With a start but neither an end nor samples there is nothing to derive a duration from, so
    // `activityDuration` must be missing too.
    activity->setStartTime1970(Date(0s));
    const auto written = encode(ActivityUploadDocument::make(*activity, testMachine));
    for (const char* member :
         {"uploadTime", "endTime", "powerDevice", "cadenceDevice", "pulseDevice", "softwareInfo", "activityUuid",
          "dezedozClass", "activityDuration", "percentAchieved", "rate", "activityUrl", "uuid"}) {
        EXPECT_FALSE(written.contains(member)) << member;
    }
    // Unlike the members above, the sample list and the counters are written even without a
    // source, as an empty array and zeros.
    EXPECT_EQ(written["samples"], nlohmann::json::array());
    EXPECT_EQ(written["calories"], 0);
    EXPECT_EQ(written["totalPoints"], 0);
}

TEST(ActivityUploadDocumentTest, TimesAndDurations)
{
    // The optional fields mean that the member must be absent when they are empty. `startTime` is
    // a JSON value so that it can be compared as the document holds it; `duration` is in
    // milliseconds.
    struct Case {
        const char* name;
        Date start;
        std::optional<Date> end;
        std::vector<std::int64_t> sampleTimes;
        nlohmann::json startTime;
        std::optional<nlohmann::json> endTime;
        std::optional<std::int64_t> duration;
    };
    // The start is cut to whole milliseconds (999.9 gives 999, 1500.5 gives 1500), while the end
    // keeps its fraction (999.9). The duration is rounded to whole seconds and written in
    // milliseconds: 1500 gives 2000, 1400 gives 1000. It may be negative, as 7 s minus 10 s gives
    // -3000. Without an end the latest sample time counts, here 2000, although 1000 was added
    // last.
    const std::vector<Case> cases{
        {"fraction of a second", Date(999'900us), Date(999'900us), {}, 999, 999.9, 0},
        {"between two milliseconds", Date(1'500'500us), std::nullopt, {}, 1500, std::nullopt, std::nullopt},
        {"half a second rounds up", Date(0s), Date(1500ms), {}, 0, 1500, 2000},
        {"below a half rounds down", Date(0s), Date(1400ms), {}, 0, 1400, 1000},
        {"end before start", Date(10s), Date(7s), {}, 10000, 7000, -3000},
        {"duration from the last sample", Date(0s), std::nullopt, {0, 2000, 1000}, 0, std::nullopt, 2000},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        StoreFixture store;
        auto activity = Activity::create(store.main);
        activity->setStartTime1970(test.start);
        activity->setEndTime1970(test.end);
        for (auto time : test.sampleTimes) {
            addSample(activity, time, 100, 20.0);
        }
        const auto written = encode(ActivityUploadDocument::make(*activity, testMachine));
        EXPECT_EQ(written["startTime"], test.startTime);
        EXPECT_EQ(written.contains("endTime"), test.endTime.has_value());
        if (test.endTime) {
            EXPECT_EQ(written["endTime"], *test.endTime);
        }
        EXPECT_EQ(written.contains("activityDuration"), test.duration.has_value());
        if (test.duration) {
            EXPECT_EQ(written["activityDuration"], *test.duration);
        }
        // Starting from the lowest value lets the first sample pass whatever its time. The last
        // case, stored as 0, 2000, 1000, is the one that fails if the document keeps the stored
        // order.
        std::int64_t previous = std::numeric_limits<std::int64_t>::min();
        for (const auto& sample : written["samples"]) {
            EXPECT_LE(previous, sample["time"].get<std::int64_t>());
            previous = sample["time"].get<std::int64_t>();
        }
    }
}

TEST(ActivityUploadDocumentTest, CaloriesRoundHalvesAwayFromZero)
{
    // 12.5 giving 13 rules out rounding halves to even, which gives 12; -0.5 giving -1 rules out
    // adding a half and rounding down, which gives 0.
    for (const auto& [stored, written] :
         std::vector<std::pair<double, std::int64_t>>{{12.5, 13}, {12.49, 12}, {-0.5, -1}, {0.0, 0}}) {
        StoreFixture store;
        auto activity = Activity::create(store.main);
        activity->setCalories(stored);
        EXPECT_EQ(encode(ActivityUploadDocument::make(*activity, testMachine))["calories"], written) << stored;
    }
}

TEST(ActivityUploadDocumentTest, SamplesWrittenStraightToTextMatchTheEncoderForEveryNumberForm)
{
    StoreFixture store;
    auto activity = Activity::create(store.main);
    // Covers the forms in which two number writers tend to differ: negative zero, whole numbers,
    // repeating fractions, very small and very large magnitudes, and 5e-324, the smallest positive
    // double.
    const double speeds[] = {0.0,  -0.0,    29.0,  28.5, 1.0 / 3.0, 1e-7, 0.0001, 123456789012345678.0,
                             1e15, -42.125, 5e-324};
    std::int64_t time = 0;
    for (const double speed : speeds) {
        // Power starts at the largest 32-bit value and falls as time grows, from 2147483647 at 0
        // to 2147473647 at 10000, so long integers are compared as well.
        addSample(activity, time, std::numeric_limits<std::int32_t>::max() - time, speed);
        time += 1000;
    }
    const auto document = ActivityUploadDocument::make(*activity, testMachine);
    const auto text = document.jsonText();
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, VexloHttpFetcher::VexloEncoder().encode(document).value());
    // Equality alone would also hold if both writers dropped the fraction; this fixes that a whole
    // speed is written with `.0`.
    EXPECT_NE(text->find("\"speed\":29.0,"), std::string::npos);

    // An activity with nothing set and no samples must also come out the same both ways.
    const auto empty = ActivityUploadDocument::make(*Activity::create(store.main), testMachine);
    EXPECT_EQ(empty.jsonText(), VexloHttpFetcher::VexloEncoder().encode(empty));
}

TEST(ActivityUploadDocumentTest, ValuesTheDocumentCannotCarryAreEncodingErrors)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();
    // `spoil` puts the bad value into a fresh activity; `member` is the document member that the
    // error's coding path must begin with.
    struct Case {
        const char* name;
        std::function<void(const std::shared_ptr<Activity>&)> spoil;
        const char* member;
    };
    // The cases with two bad values fix which one is reported: `samples` comes before `distance`,
    // and `userUpf` before `samples`. 1e19 is finite but beyond the largest signed 64-bit value,
    // about 9.22e18.
    const std::vector<Case> cases{
        {"NaN speed", [&](const auto& a) { addSample(a, 0, 100, nan); }, "samples"},
        {"infinite speed", [&](const auto& a) { addSample(a, 0, 100, inf); }, "samples"},
        {"NaN speed, then NaN distance",
         [&](const auto& a) {
             addSample(a, 0, 100, nan);
             a->setDistance(nan);
         },
         "samples"},
        {"NaN FTP, then NaN speed",
         [&](const auto& a) {
             // The sample is spoiled first, yet `userUpf` is expected, so the order of the
             // document decides and not the order in which the values were set.
             addSample(a, 0, 100, nan);
             a->setUserUpf(std::numeric_limits<float>::quiet_NaN());
         },
         "userUpf"},
        {"NaN calories", [&](const auto& a) { a->setCalories(nan); }, "calories"},
        {"calories beyond 64 bits", [&](const auto& a) { a->setCalories(1e19); }, "calories"},
        {"infinite distance", [&](const auto& a) { a->setDistance(-inf); }, "distance"},
        {"NaN FTP", [&](const auto& a) { a->setUserUpf(std::numeric_limits<float>::quiet_NaN()); }, "userUpf"},
        {"infinite intensity factor",
         [&](const auto& a) { a->setIntensityFactor(std::numeric_limits<float>::infinity()); }, "intensityFactor"},
        {"points beyond 32 bits",
         [&](const auto& a) {
             // The total is not set here: it is the sum of these two that overflows, 2147483647 +
             // 1, although each of them fits by itself.
             a->setCadencePoints(std::numeric_limits<std::int32_t>::max());
             a->setIntensityPoints(1);
         },
         "totalPoints"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        StoreFixture store;
        auto activity = Activity::create(store.main);
        test.spoil(activity);
        // `make` takes the spoiled values without complaint; the error appears when the document
        // is encoded.
        const auto document = ActivityUploadDocument::make(*activity, testMachine);
        const auto text = VexloHttpFetcher::VexloEncoder().encode(document);
        ASSERT_FALSE(text.has_value()) << *text;
        // Must hold before `front()` is called, which is undefined on an empty path.
        ASSERT_FALSE(text.error().codingPath.empty());
        EXPECT_EQ(text.error().codingPath.front(), test.member);
        // Compares the two results as a whole, so the error must be equal too, not merely present.
        EXPECT_EQ(document.jsonText(), text) << "the fast text fails the same way";
    }
}

TEST(ActivityUploadDocumentTest, CodingKeysAndThisMachine)
{
    // Turns each index into a key and takes it through its name and back. Two keys sharing a name,
    // or a name the lookup does not know, would break the round trip.
    for (std::size_t index = 0; index < ActivityUploadDocument::codingKeyCount; ++index) {
        const auto key = static_cast<ActivityUploadDocument::CodingKeys>(index);
        EXPECT_EQ(ActivityUploadDocument::codingKey(VexloUseCases::rawValue(key)), key);
    }
    EXPECT_EQ(ActivityUploadDocument::codingKey("heartRate"), std::nullopt);

    StoreFixture store;
    auto activity = Activity::create(store.main);
    // Called without a machine, `make` describes the computer it runs on, so the expected version
    // is read from `uname` at run time and not written down here.
    const auto written = encode(ActivityUploadDocument::make(*activity));
    struct utsname name {};
    ASSERT_EQ(::uname(&name), 0);
    EXPECT_EQ(written["hardwareInfo"], (nlohmann::json{{"os", "Linux"}, {"version", name.release}, {"model", ""}}));
}

} // namespace
