/*
 * Pins how the service's records are read from JSON and written back. Small JSON fixtures are
 * changed one key at a time with with() and without(), decoded, and compared with a value, an
 * error or a re-encoded document. Reading is strict for required keys and number ranges, fills
 * defaults for some missing or null keys, and in the list envelopes drops a single bad record with
 * a log line. Writing is checked separately, because several records do not come back the same
 * after a round trip.
 */
#include <chrono>
#include <cmath>
#include <cstddef>
#include <expected>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/LogLevel.h"
#include "VexloDezedozApi/ActivityDTO.h"
#include "VexloDezedozApi/HistoryListDTO.h"
#include "VexloDezedozApi/InstructorListDTO.h"
#include "VexloDezedozApi/PaginationDTO.h"
#include "VexloDezedozApi/ResponseActivityUploadedDTO.h"
#include "VexloDezedozApi/ShortMediaItemListDTO.h"
#include "support/Fixtures.h"
#include "support/RecordingSink.h"

namespace VexloDezedozApi {
namespace {

using nlohmann::json;
using testing::decodeJson;
using testing::encodeJson;
using testing::keysOf;
using Kind = VexloHttpFetcher::DecodingError::Kind;

// Checked while compiling: if either page type stops meeting PaginationType, the build fails here
// and not in some later use.
static_assert(PaginationType<PaginationDTO<ShortActivityDTO>>);
static_assert(PaginationType<PaginationDTO<ShortMediaItemDTO>>);

// Turns a decode into its error alone. A document that decodes gives nullopt, so an unexpected
// success shows up in the table below as a missing error.
template <class T>
std::optional<VexloHttpFetcher::DecodingError> failureOf(const json& document)
{
    auto result = decodeJson<T>(document);
    if (result) {
        return std::nullopt;
    }
    return result.error();
}

// Works on its own copy, so the shared fixtures stay unchanged. The key is added or replaced;
// passing nullptr stores a JSON null, which the records may treat differently from a missing key.
json with(json object, const std::string& key, json value)
{
    object[key] = std::move(value);
    return object;
}

// The counterpart of with() for a key that is absent altogether. Erasing a key the object does not
// have changes nothing.
json without(json object, const std::string& key)
{
    object.erase(key);
    return object;
}

// --- Failures: every record, the first failing key named, one table --------------------------

struct FailureCase {
    std::string name;
    // Hides the record type behind one signature, so that a single table can hold cases for
    // different records. The decode runs in the loop, under the trace that names the case.
    std::function<std::optional<VexloHttpFetcher::DecodingError>()> decode;
    Kind kind;
    // Written from the root of the document, with dots between keys and the index in brackets, as
    // in blocks[1].zone.
    std::string path;
};

TEST(RecordCodingTest, RefusesWhatTheRecordsCannotHoldAndNamesTheKey)
{
    // The kind tells how a value failed. The wrong JSON type, such as power "250", is
    // typeMismatch; the right type with a value that does not fit, such as zone 200, is
    // dataCorrupted. A required key that is absent is keyNotFound, and one that is present but
    // null is valueNotFound.
    const std::vector<FailureCase> cases = {
        {"sample power as text",
         [] {
             return failureOf<SampleDTO>({{"power", "250"}});
         },
         Kind::typeMismatch, "power"},
        {"sample power with a fraction",
         [] {
             // A number is the right JSON type here, so 1.5 fails as dataCorrupted and not as
             // typeMismatch: the fraction is refused, not cut off.
             return failureOf<SampleDTO>({{"power", 1.5}});
         },
         Kind::dataCorrupted, "power"},
        {"hardware os as number",
         [] {
             return failureOf<HardwareInfoDTO>({{"os", 5}});
         },
         Kind::typeMismatch, "os"},
        {"range min as text",
         [] {
             return failureOf<MinMaxDTO>({{"min", "a"}});
         },
         Kind::typeMismatch, "min"},
        {"block without pulse", [] { return failureOf<InfoBlockDTO>(without(testing::block(), "pulse")); },
         Kind::keyNotFound, "pulse"},
        {"block zone 200", [] { return failureOf<InfoBlockDTO>(with(testing::block(), "zone", 200)); },
         Kind::dataCorrupted, "zone"},
        {"block type -129", [] { return failureOf<InfoBlockDTO>(with(testing::block(), "type", -129)); },
         Kind::dataCorrupted, "type"},
        {"instructor avatar as number",
         [] { return failureOf<InstructorDTO>(with(testing::kInstructor, "avatarUrl", 5)); }, Kind::typeMismatch,
         "avatarUrl"},
        {"instructor bad uuid", [] { return failureOf<InstructorDTO>(with(testing::kInstructor, "uuid", "nope")); },
         Kind::dataCorrupted, "uuid"},
        {"instructor without name", [] { return failureOf<InstructorDTO>(without(testing::kInstructor, "name")); },
         Kind::keyNotFound, "name"},
        {"instructors without total",
         [] {
             return failureOf<InstructorListDTO>({{"instructors", json::array()}});
         },
         Kind::keyNotFound, "total"},
        {"instructors total null",
         [] {
             // The key is there, so the kind differs from the case above, where total is missing.
             // Neither falls back to 0, unlike the total of a page.
             return failureOf<InstructorListDTO>({{"total", nullptr}, {"instructors", json::array()}});
         },
         Kind::valueNotFound, "total"},
        {"instructors without list",
         [] {
             return failureOf<InstructorListDTO>({{"total", 0}});
         },
         Kind::keyNotFound, "instructors"},
        {"full class without level",
         [] { return failureOf<MediaItemDTO>(without(testing::minimalFullClass(), "level")); }, Kind::keyNotFound,
         "level"},
        {"full class small thumbnail as number",
         [] { return failureOf<MediaItemDTO>(with(testing::minimalFullClass(), "smallThumbnailUrl", 5)); },
         Kind::typeMismatch, "smallThumbnailUrl"},
        {"full class training type 300",
         [] { return failureOf<MediaItemDTO>(with(testing::minimalFullClass(), "trainingType", 300)); },
         Kind::dataCorrupted, "trainingType"},
        {"full class duration beyond 32 bits",
         [] { return failureOf<MediaItemDTO>(with(testing::minimalFullClass(), "duration", 4294967296LL)); },
         Kind::dataCorrupted, "duration"},
        {"full class description as number",
         [] { return failureOf<MediaItemDTO>(with(testing::minimalFullClass(), "description", 1)); },
         Kind::typeMismatch, "description"},
        {"full class block with bad zone",
         [] {
             // 128 is one more than the largest accepted zone, 127. The first block is good, which
             // puts the failure at index 1. A bad block fails the whole class; it is not skipped
             // the way a bad record in a list envelope is.
             return failureOf<MediaItemDTO>(with(testing::minimalFullClass(), "blocks",
                                                 json::array({testing::block(), with(testing::block(), "zone", 128)})));
         },
         Kind::dataCorrupted, "blocks[1].zone"},
        {"listed class without language",
         [] { return failureOf<ShortMediaItemDTO>(without(testing::shortClass(), "language")); }, Kind::keyNotFound,
         "language"},
        {"listed class without polyline",
         [] { return failureOf<ShortMediaItemDTO>(without(testing::shortClass(), "polyline")); }, Kind::keyNotFound,
         "polyline"},
        {"listed class without big thumbnail",
         [] { return failureOf<ShortMediaItemDTO>(without(testing::shortClass(), "bigThumbnailUrl")); },
         Kind::keyNotFound, "bigThumbnailUrl"},
        {"listed class without enabled",
         [] { return failureOf<ShortMediaItemDTO>(without(testing::shortClass(), "enabled")); }, Kind::keyNotFound,
         "enabled"},
        {"listed class level 300",
         [] { return failureOf<ShortMediaItemDTO>(with(testing::shortClass(), "level", 300)); }, Kind::dataCorrupted,
         "level"},
        {"suggested without total",
         [] {
             return failureOf<ShortMediaItemListDTO>({{"classes", json::array()}});
         },
         Kind::keyNotFound, "total"},
        {"history entry ftp 32768",
         [] { return failureOf<ShortActivityDTO>(with(testing::minimalHistoryEntry(), "ftpAchieved", 32768)); },
         Kind::dataCorrupted, "ftpAchieved"},
        {"history entry percent 200",
         [] { return failureOf<ShortActivityDTO>(with(testing::minimalHistoryEntry(), "percentAchieved", 200)); },
         Kind::dataCorrupted, "percentAchieved"},
        {"history entry bad url",
         [] { return failureOf<ShortActivityDTO>(with(testing::minimalHistoryEntry(), "activityUrl", "not a url")); },
         Kind::dataCorrupted, "activityUrl"},
        {"history entry start time null",
         [] { return failureOf<ShortActivityDTO>(with(testing::minimalHistoryEntry(), "startTime", nullptr)); },
         Kind::valueNotFound, "startTime"},
        {"activity without start time",
         [] { return failureOf<ActivityDTO>(without(testing::minimalActivity(), "startTime")); }, Kind::keyNotFound,
         "startTime"},
        {"activity percent 300",
         [] { return failureOf<ActivityDTO>(with(testing::minimalActivity(), "percentAchieved", 300)); },
         Kind::dataCorrupted, "percentAchieved"},
        {"activity sample with text power",
         [] {
             // An activity does not skip bad samples either: one unreadable sample refuses the
             // document, and the path names its index.
             return failureOf<ActivityDTO>(
                 with(testing::minimalActivity(), "samples", json::array({{{"power", "x"}}})));
         },
         Kind::typeMismatch, "samples[0].power"},
        {"activity class without level",
         [] {
             // The class inside an activity is optional, but once it is present it has to satisfy
             // the same required keys as a class document of its own.
             return failureOf<ActivityDTO>(
                 with(testing::minimalActivity(), "dezedozClass", without(testing::minimalFullClass(), "level")));
         },
         Kind::keyNotFound, "dezedozClass.level"},
        {"page whose classes are no array",
         [] {
             return failureOf<PaginationDTO<ShortMediaItemDTO>>({{"classes", 5}});
         },
         Kind::typeMismatch, "classes"},
        {"page total as text",
         [] {
             // A page fills in a missing total, yet a total of the wrong type is still an error:
             // the default covers absence, not bad content.
             return failureOf<PaginationDTO<ShortActivityDTO>>({{"total", "3"}});
         },
         Kind::typeMismatch, "total"},
        {"upload reply with bad url",
         [] {
             // Text that forms no URL is refused here, while a missing or null uploadedFile is
             // accepted as no file.
             return failureOf<ResponseActivityUploadedDTO>({{"uploadedFile", "::"}});
         },
         Kind::dataCorrupted, "uploadedFile"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto error = c.decode();
        // An ASSERT, because the checks below dereference the error.
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->kind, c.kind) << error->description();
        EXPECT_EQ(error->pathText(), c.path) << error->description();
        // A clear message: the kind and, below the root, where it failed.
        EXPECT_NE(error->description().find(VexloHttpFetcher::toString(c.kind)), std::string::npos);
    }
}

// --- Samples and hardware -----------------------------------------------------------------------

TEST(RecordCodingTest, SampleDefaultsMissingAndNullKeysToZeroAndWritesFiveKeys)
{
    // Cadence and speed are missing and pulse is null; the three of them become 0. The positional
    // values that follow run time, power, cadence, pulse, speed.
    const auto sample = decodeJson<SampleDTO>({{"time", 1000}, {"power", 250}, {"pulse", nullptr}});
    ASSERT_TRUE(sample);
    EXPECT_EQ(*sample, (SampleDTO{1000, 250, 0, 0, 0.0}));

    const auto encoded = encodeJson(SampleDTO{5000, 250, 90, 140, 0.0});
    EXPECT_EQ(encoded, (json{{"time", 5000}, {"power", 250}, {"cadence", 90}, {"pulse", 140}, {"speed", 0.0}}));
    // Looks at the text, because a JSON comparison would not show how the number is spelled. The
    // speed has to come out as 28.1, with no tail of rounding digits.
    EXPECT_NE(encodeJson(SampleDTO{0, 0, 0, 0, 28.1}).dump().find("\"speed\":28.1"), std::string::npos);
}

TEST(RecordCodingTest, SampleListsAreWrittenAsArraysOfTheSameObjects)
{
    // The expected array is built by encoding each sample alone, so the list encoding is held to
    // the single encoding, whatever keys that writes. The -1 power shows that negative values pass
    // unchanged.
    const std::vector<SampleDTO> samples = {SampleDTO{0, 120, 85, 110, 28.0}, SampleDTO{1000, -1, 0, 0, 0.5}};
    json expected = json::array();
    for (const auto& sample : samples) {
        expected.push_back(encodeJson(sample));
    }
    EXPECT_EQ(encodeJson(samples), expected);
    EXPECT_EQ(encodeJson(std::vector<SampleDTO>{}), json::array());

    // NaN has no JSON form. Only the second sample is spoilt, so the path has to start with its
    // index, [1], followed by the key speed.
    auto broken = samples;
    broken[1].speed = std::numeric_limits<double>::quiet_NaN();
    const auto failed = VexloHttpFetcher::VexloEncoder().encodeToJson(broken);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().codingPath, (std::vector<std::string>{"[1]", "speed"}));
}

TEST(RecordCodingTest, SamplesDifferingOnlyInSpeedDifferAndEqualSamplesHashAlike)
{
    const SampleDTO a{1000, 200, 90, 120, 30.0};
    SampleDTO b = a;
    EXPECT_EQ(a, b);
    // Hashes are compared for equal samples only. Unequal samples may share a hash, so nothing is
    // asked of the hash once speed differs.
    EXPECT_EQ(std::hash<SampleDTO>{}(a), std::hash<SampleDTO>{}(b));
    b.speed = 30.5;
    EXPECT_NE(a, b);
}

TEST(RecordCodingTest, HardwareInfoReadsNullAsEmptyAndDescribesThisMachineAsLinux)
{
    const auto info = decodeJson<HardwareInfoDTO>({{"os", "Linux"}, {"model", nullptr}});
    ASSERT_TRUE(info);
    // Model is null and version is missing, and both read as empty text, so a caller cannot tell
    // these two apart afterwards.
    EXPECT_EQ(*info, (HardwareInfoDTO{"Linux", "", ""}));

    const auto current = HardwareInfoDTO::current();
    EXPECT_EQ(current.os, "Linux");
    // The version depends on the machine that runs the test, so only its presence can be checked.
    EXPECT_FALSE(current.version.empty());
    EXPECT_EQ(current.model, "");
    EXPECT_EQ(encodeJson(HardwareInfoDTO{"Linux", "", ""}), (json{{"os", "Linux"}, {"version", ""}, {"model", ""}}));
}

TEST(RecordCodingTest, CodingKeysMapToTheirJsonKeysAndBack)
{
    EXPECT_EQ(rawValue(SampleDTO::CodingKeys::timeMiliseconds), "time");
    EXPECT_EQ(SampleDTO::codingKey("time"), SampleDTO::CodingKeys::timeMiliseconds);
    // The enumerator is called timeMiliseconds but the JSON key is "time". Lookup goes by the JSON
    // key, so the enumerator's own name finds nothing.
    EXPECT_EQ(SampleDTO::codingKey("timeMiliseconds"), std::nullopt);
    EXPECT_EQ(rawValue(InfoBlockDTO::CodingKeys::zone), "zone");
    EXPECT_EQ(InfoBlockDTO::codingKey("type"), InfoBlockDTO::CodingKeys::type);
    EXPECT_EQ(rawValue(MinMaxDTO::CodingKeys::max), "max");
    EXPECT_EQ(InstructorDTO::codingKey("avatarUrl"), InstructorDTO::CodingKeys::avatarUrl);
    EXPECT_EQ(HardwareInfoDTO::codingKey("model"), HardwareInfoDTO::CodingKeys::model);
    EXPECT_EQ(rawValue(ActivityDTO::CodingKeys::userUuid), "userUuid");
    EXPECT_EQ(rawValue(ActivityDTO::CodingKeys::activityDuration), "activityDuration");
    EXPECT_EQ(ActivityDTO::codingKey("dezedozClass"), ActivityDTO::CodingKeys::dezedozClass);
    // Lookup respects case: the key is "userUuid", and "userUUID" gives nullopt.
    EXPECT_EQ(ActivityDTO::codingKey("userUUID"), std::nullopt);
}

// --- Blocks, ranges, instructors ----------------------------------------------------------------

TEST(RecordCodingTest, RangesDefaultTheirEndsAndBlocksRoundTrip)
{
    EXPECT_EQ(decodeJson<MinMaxDTO>(json::object()).value(), (MinMaxDTO{0, 0}));
    // A null end counts as 0 just like a missing one, and the unknown key avg is ignored and does
    // not fail the decode.
    EXPECT_EQ(decodeJson<MinMaxDTO>({{"min", nullptr}, {"max", 150}, {"avg", 3}}).value(), (MinMaxDTO{0, 150}));
    EXPECT_EQ(encodeJson(MinMaxDTO{0, 0}), (json{{"min", 0}, {"max", 0}}));

    // Zero, a negative value and the upper limit 127 are accepted; the failure table above covers
    // 128 and 200, which are not.
    for (const int zone : {0, -3, 127}) {
        const auto decoded = decodeJson<InfoBlockDTO>(with(testing::block(), "zone", zone));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->zoneValue, zone);
    }
    // Each direction is checked against the fixture on its own, so an error made alike in reading
    // and writing, such as two swapped keys, cannot cancel out in the round trip.
    const InfoBlockDTO block{3, 300000, 1, {140, 160}, {76, 90}, {85, 95}};
    EXPECT_EQ(decodeJson<InfoBlockDTO>(testing::block()).value(), block);
    const auto encoded = encodeJson(block);
    EXPECT_EQ(encoded, testing::block());
    EXPECT_EQ(decodeJson<InfoBlockDTO>(encoded).value(), block);
}

TEST(RecordCodingTest, InstructorAvatarTextThatFormsNoUrlIsNoAvatar)
{
    // Text that forms no URL is tolerated and read as no avatar. A value that is not text at all,
    // such as 5, still fails with typeMismatch in the table above.
    for (const auto& text : {"", "not a url"}) {
        const auto instructor = decodeJson<InstructorDTO>(with(testing::kInstructor, "avatarUrl", text));
        ASSERT_TRUE(instructor);
        EXPECT_FALSE(instructor->avatarUrl.has_value());
    }
    const auto lower = decodeJson<InstructorDTO>(without(testing::kInstructor, "avatarUrl"));
    ASSERT_TRUE(lower);
    // The UUID is written in upper case, and an absent avatar leaves its key out; it is not
    // written as null.
    EXPECT_EQ(encodeJson(*lower), (json{{"uuid", "BCB39E70-E79D-5132-88D4-645A33870467"}, {"name", "Ana Ribera"}}));

    const auto list = decodeJson<InstructorListDTO>({{"total", 0}, {"instructors", json::array()}});
    ASSERT_TRUE(list);
    EXPECT_EQ(list->total, 0);
    EXPECT_TRUE(list->instructors.empty());
}

TEST(RecordCodingTest, OneRecordThatCannotBeReadIsLeftOutAndLoggedAndTheListKept)
{
    // Static, so the sink lives on until the program ends and outlasts this test. It listens at
    // error level, the level at which a dropped record is expected to be reported.
    static const auto sink = LogCentral::testing::RecordingSink::installed(LogCentral::GenericLogIdentifier.get(),
                                                                           LogCentral::LogLevel::error);
    const auto goodClass = testing::shortClass();
    const auto badLevel = with(testing::shortClass(), "level", 300);
    const auto badUuid = with(testing::shortClass(), "uuid", "not-a-uuid");
    const auto goodEntry = testing::minimalHistoryEntry();
    const auto noRider = without(testing::minimalHistoryEntry(), "userUuid");
    struct Row {
        const char* name;
        /// How many records were read, or the decoding error's description.
        std::function<std::expected<std::size_t, std::string>()> decode;
        // How many records of the sent array must survive.
        std::size_t kept;
        // The path looked for in the log line. Its index counts positions in the array as sent,
        // not in the shortened list.
        const char* leftOutAt;
    };
    // Brings results of different envelope types down to one type, so the rows can share a table.
    // On failure the description is passed on for the assertion message; size is called only on a
    // decoded value.
    const auto count = []<class T>(std::expected<T, VexloHttpFetcher::DecodingError> result,
                                   auto size) -> std::expected<std::size_t, std::string> {
        if (!result) {
            return std::unexpected(result.error().description());
        }
        return size(*result);
    };
    // The bad record stands first, in the middle or last depending on the row, so dropping it must
    // neither end the reading early nor disturb its neighbours.
    const std::vector<Row> rows{
        {"a page of classes with a level that does not fit",
         [&] {
             // Three classes are sent and the middle one has level 300, so two remain and the log
             // names classes[1].level. Alone, the same record fails with that error in the table
             // above.
             return count(decodeJson<PaginationDTO<ShortMediaItemDTO>>(
                              {{"total", 30}, {"classes", json::array({goodClass, badLevel, goodClass})}}),
                          [](const auto& page) { return page.list.size(); });
         },
         2, "classes[1].level"},
        {"a page of classes with a uuid that is no UUID",
         [&] {
             return count(
                 decodeJson<PaginationDTO<ShortMediaItemDTO>>({{"classes", json::array({badUuid, goodClass})}}),
                 [](const auto& page) { return page.list.size(); });
         },
         1, "classes[0].uuid"},
        {"the suggested classes",
         [&] {
             return count(
                 decodeJson<ShortMediaItemListDTO>({{"total", 2}, {"classes", json::array({goodClass, badLevel})}}),
                 [](const auto& list) { return list.classes.size(); });
         },
         1, "classes[1].level"},
        {"a history page with an entry without its rider",
         [&] {
             // The rider is required in an entry. Without it the entry at index 1 is dropped, and
             // the good entry after it is still read.
             return count(decodeJson<PaginationDTO<ShortActivityDTO>>(
                              {{"activities", json::array({goodEntry, noRider, goodEntry})}}),
                          [](const auto& page) { return page.list.size(); });
         },
         2, "activities[1].userUuid"},
        {"the whole history",
         [&] {
             return count(decodeJson<HistoryListDTO>({{"total", 2}, {"activities", json::array({noRider, goodEntry})}}),
                          [](const auto& history) { return history.activities.size(); });
         },
         1, "activities[0].userUuid"},
        {"the instructors with a uuid that is no UUID",
         [&] {
             return count(
                 decodeJson<InstructorListDTO>(
                     {{"total", 3},
                      {"instructors", json::array({testing::kInstructor, with(testing::kInstructor, "uuid", "x"),
                                                   testing::kInstructor})}}),
                 [](const auto& list) { return list.instructors.size(); });
         },
         2, "instructors[1].uuid"},
    };
    for (const auto& row : rows) {
        // The sink gathers messages across the rows, so the count is taken before the decode and
        // the row is judged by the increase alone. Exactly one new line is required, which also
        // makes back() the line of this row.
        const auto before = sink->messages().size();
        const auto decoded = row.decode();
        ASSERT_TRUE(decoded) << row.name << ": " << decoded.error();
        EXPECT_EQ(*decoded, row.kept) << row.name;
        const auto messages = sink->messages();
        ASSERT_EQ(messages.size(), before + 1) << row.name << ": one line for the record left out";
        EXPECT_NE(messages.back().text().find(row.leftOutAt), std::string::npos)
            << row.name << ": " << messages.back().text();
    }

    // Two records are sent, one of them with a null name, under a total of 3. The total is neither
    // checked against nor adjusted to the number of records read.
    const auto instructors = decodeJson<InstructorListDTO>(
        {{"total", 3},
         {"instructors", json::array({testing::kInstructor, with(testing::kInstructor, "name", nullptr)})}});
    ASSERT_TRUE(instructors) << instructors.error().description();
    EXPECT_EQ(instructors->total, 3) << "the service's count, as it said it";
    // Leniency covers the records in a list, not the list itself: a number or text in place of the
    // array still fails the whole envelope.
    EXPECT_EQ(failureOf<InstructorListDTO>({{"total", 0}, {"instructors", 5}})->kind, Kind::typeMismatch);
    EXPECT_EQ(failureOf<ShortMediaItemListDTO>({{"total", 0}, {"classes", "x"}})->kind, Kind::typeMismatch);
}

// --- Full class ---------------------------------------------------------------------------------

TEST(RecordCodingTest, FullClassFillsDefaultsForMissingAndNullKeys)
{
    // The second document sets three of the keys to null where the first is the plain fixture.
    // Both must give the same values, so null and absence count alike for classType, language and
    // blocks.
    for (const auto& document :
         {testing::minimalFullClass(),
          with(with(with(testing::minimalFullClass(), "classType", nullptr), "language", nullptr), "blocks",
               nullptr)}) {
        const auto item = decodeJson<MediaItemDTO>(document);
        ASSERT_TRUE(item) << item.error().description();
        EXPECT_EQ(item->duration, 0);
        EXPECT_EQ(item->title, "");
        EXPECT_EQ(item->language, "ES");
        EXPECT_EQ(item->polyLine, "");
        EXPECT_EQ(item->indexOrder, 0);
        // The default is -1 and not 0, so a missing training type stays distinct from a type sent
        // as 0.
        EXPECT_EQ(item->trainingType, -1);
        EXPECT_EQ(item->tss, 0.0F);
        EXPECT_EQ(item->intensityFactor, 0.0F);
        EXPECT_TRUE(item->blocks.empty());
        EXPECT_EQ(item->classType, "NORMAL");
        EXPECT_EQ(item->level, 2);
        // Tests whether the optionals hold a value, not what the value is: a rate of 0 would count
        // as present and fail here.
        EXPECT_FALSE(item->bigThumbnailUrl || item->description || item->rate || item->rateCount ||
                     item->lastDateDone || item->creationDate);
    }
}

TEST(RecordCodingTest, FullClassToleratesABadLargeThumbnailAndReadsTheCreationDate)
{
    // A number, text that forms no URL and an array all read as no large thumbnail. The small
    // thumbnail is strict: a number there fails with typeMismatch in the table above.
    for (const auto& value : {json(5), json("::"), json::array()}) {
        const auto item = decodeJson<MediaItemDTO>(with(testing::minimalFullClass(), "bigThumbnailUrl", value));
        ASSERT_TRUE(item);
        EXPECT_FALSE(item->bigThumbnailUrl.has_value());
    }
    EXPECT_EQ(
        decodeJson<MediaItemDTO>(with(testing::minimalFullClass(), "creationDate", 1700000000000)).value().creationDate,
        1700000000000);
    // The date may also arrive under "dateClass" and lands in the same field. Dropping that second
    // key would lose the date of such documents.
    EXPECT_EQ(
        decodeJson<MediaItemDTO>(with(testing::minimalFullClass(), "dateClass", 1600000000000)).value().creationDate,
        1600000000000);
}

TEST(RecordCodingTest, FullClassEncodesAbsentValuesAsNullButLeavesOutAnAbsentKind)
{
    auto item = decodeJson<MediaItemDTO>(with(testing::minimalFullClass(), "tss", 10.1)).value();
    // Absence is written in two ways. An absent classType leaves its key out, while the other
    // absent optionals checked below are written as null, so the reader of the document sees their
    // keys.
    item.classType.reset();
    item.intensityFactor = 0.55F;
    item.blocks = {InfoBlockDTO{1, 300000, 0, {100, 120}, {45, 55}, {80, 90}}};
    const auto encoded = encodeJson(item);
    EXPECT_FALSE(encoded.contains("classType"));
    for (const auto* key : {"bigThumbnailUrl", "creationDate", "lastDateDone", "description", "rate", "rateCount"}) {
        ASSERT_TRUE(encoded.contains(key)) << key;
        EXPECT_TRUE(encoded[key].is_null()) << key;
    }
    EXPECT_EQ(encoded["polyline"], "");
    EXPECT_EQ(encoded["uuid"], "03F59550-C8B4-5335-8602-7C670CFD80A2");
    // Floats in their shortest form.
    const auto text = encoded.dump();
    // The comma in the searched text marks the end of the number. Widened to double, the float
    // 10.1 would print as 10.1000003 and more, which this search does not match.
    EXPECT_NE(text.find("\"tss\":10.1,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"intensityFactor\":0.55,"), std::string::npos) << text;
    // What was written reads back as the same class, blocks and instructor included.
    EXPECT_EQ(decodeJson<MediaItemDTO>(encoded).value().blocks, item.blocks);
    EXPECT_EQ(decodeJson<MediaItemDTO>(encoded).value().instructor, item.instructor);

    // One number that cannot be written refuses the whole class; it is not replaced by null.
    item.rate = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(VexloHttpFetcher::VexloEncoder().encodeToJson(item).has_value());
}

// --- Listed classes -----------------------------------------------------------------------------

TEST(RecordCodingTest, ListedClassHasNoKindDefault)
{
    // A full class reads a missing or null classType as "NORMAL"; a listed class keeps it absent
    // and leaves the key out when written.
    for (const auto& document :
         {without(testing::shortClass(), "classType"), with(testing::shortClass(), "classType", nullptr)}) {
        const auto item = decodeJson<ShortMediaItemDTO>(document);
        ASSERT_TRUE(item);
        EXPECT_FALSE(item->classType.has_value());
        EXPECT_FALSE(encodeJson(*item).contains("classType"));
    }
    const auto full = decodeJson<ShortMediaItemDTO>(testing::shortClass());
    ASSERT_TRUE(full);
    // Only the two UUIDs are replaced in the expected document, as they are written in upper case.
    // The rest of the fixture must come out as it was read.
    auto expected = testing::shortClass();
    expected["uuid"] = "03F59550-C8B4-5335-8602-7C670CFD80A2";
    expected["instructor"]["uuid"] = "BCB39E70-E79D-5132-88D4-645A33870467";
    EXPECT_EQ(encodeJson(*full), expected);

    const auto suggested = decodeJson<ShortMediaItemListDTO>({{"total", 0}, {"classes", json::array()}});
    ASSERT_TRUE(suggested);
    EXPECT_EQ(suggested->total, 0);
    EXPECT_TRUE(suggested->classes.empty());
}

// --- History entries ----------------------------------------------------------------------------

TEST(RecordCodingTest, HistoryEntryKeepsMissingOptionalsAbsent)
{
    // An added null classType must read as absent, like the optionals the fixture does not fill.
    const auto entry = decodeJson<ShortActivityDTO>(with(testing::minimalHistoryEntry(), "classType", nullptr));
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->classMode || entry->className || entry->classType || entry->ftpAchieved ||
                 entry->percentAchieved || entry->intensityPoints || entry->cadencePoints || entry->totalPoints ||
                 entry->polyline || entry->inGameDuration);
    // The fixture with its UUIDs in upper case is the whole expected output, so an absent optional
    // must not show up as an extra null key.
    auto expected = testing::minimalHistoryEntry();
    expected["activityUuid"] = "14A51B92-D498-541F-97EE-FF055AA6534A";
    expected["classUuid"] = "03F59550-C8B4-5335-8602-7C670CFD80A2";
    expected["userUuid"] = "4D88BCEC-8EC9-5460-B148-4797504B0703";
    EXPECT_EQ(encodeJson(*entry), expected);

    // 32767 is the largest value a signed 16-bit number holds; 32768 is refused in the table
    // above.
    EXPECT_EQ(
        decodeJson<ShortActivityDTO>(with(testing::minimalHistoryEntry(), "ftpAchieved", 32767)).value().ftpAchieved,
        32767);
    // The number counts milliseconds since the epoch. 500 shows that parts of a second survive and
    // are not cut to whole seconds.
    const auto halfSecond = decodeJson<ShortActivityDTO>(with(testing::minimalHistoryEntry(), "startTime", 500));
    EXPECT_EQ(halfSecond.value().startTime.time_since_epoch(), std::chrono::milliseconds(500));
}

// --- Activity document --------------------------------------------------------------------------

TEST(RecordCodingTest, ActivityWithOnlyRequiredKeysTakesTheDefaults)
{
    const auto activity = decodeJson<ActivityDTO>(testing::minimalActivity());
    ASSERT_TRUE(activity) << activity.error().description();
    EXPECT_EQ(activity->classMode, "");
    EXPECT_EQ(activity->className, "");
    // The four texts are joined so that one comparison covers them: the sum is empty only if each
    // part is.
    EXPECT_EQ(activity->powerDevice + activity->cadenceDevice + activity->pulseDevice + activity->softwareInfo, "");
    EXPECT_EQ(activity->classType, "NORMAL");
    EXPECT_EQ(activity->userUpf, -1.0F);
    EXPECT_EQ(activity->calories, -1.0);
    // -1 stands in for a missing percentage, so it stays distinct from a real 0. Points differ: a
    // missing total is 0.
    EXPECT_EQ(activity->percentAchieved, -1);
    EXPECT_EQ(activity->ftpAchieved, -1);
    EXPECT_EQ(activity->sampleTime, 1);
    EXPECT_TRUE(activity->samples.empty());
    EXPECT_EQ(activity->totalPoints, 0);
    // There is no fixed default here: a missing in-game duration takes the class duration, 1200000
    // in the fixture.
    EXPECT_EQ(activity->inGameDuration, 1200000);
    EXPECT_FALSE(activity->endTime || activity->intensityFactor || activity->rating || activity->hardwareInfo ||
                 activity->userHRMax || activity->dezedozClass || activity->intensityPoints ||
                 activity->cadencePoints || activity->activityUuid || activity->distance || activity->activityDuration);

    // Written back, the defaults travel as values.
    const auto encoded = encodeJson(*activity);
    // The record does not remember that these values were filled in, so a document read without
    // them is written back with them.
    EXPECT_EQ(encoded["percentAchieved"], -1);
    EXPECT_EQ(encoded["ftpAchieved"], -1);
    EXPECT_EQ(encoded["calories"], -1);
    EXPECT_EQ(encoded["classType"], "NORMAL");
}

TEST(RecordCodingTest, ActivityDefaultsReplaceOnlyMissingOrNullKeys)
{
    EXPECT_EQ(decodeJson<ActivityDTO>(with(testing::minimalActivity(), "classType", nullptr)).value().classType,
              "NORMAL");
    // Empty text is a value and stays empty; only a missing or null key becomes "NORMAL". The same
    // goes for an in-game duration of 0 below, which must not turn into the class duration.
    EXPECT_EQ(decodeJson<ActivityDTO>(with(testing::minimalActivity(), "classType", "")).value().classType, "");
    EXPECT_EQ(decodeJson<ActivityDTO>(with(testing::minimalActivity(), "inGameDuration", 0)).value().inGameDuration, 0);
    EXPECT_EQ(
        decodeJson<ActivityDTO>(with(testing::minimalActivity(), "inGameDuration", nullptr)).value().inGameDuration,
        1200000);
}

TEST(RecordCodingTest, ActivityCaloriesAreWrittenAsWholeNumbersHalvesAwayFromZero)
{
    auto activity = decodeJson<ActivityDTO>(testing::minimalActivity()).value();
    // Halves move away from zero on both sides: 12.5 gives 13 and -2.5 gives -3, while 12.49 drops
    // to 12 and -0.4 to 0.
    const std::vector<std::pair<double, std::int64_t>> cases = {{12.5, 13}, {12.49, 12},  {-2.5, -3},
                                                                {-0.4, 0},  {250.0, 250}, {1034.6, 1035}};
    for (const auto& [calories, written] : cases) {
        activity.calories = calories;
        const auto encoded = encodeJson(activity);
        // The type is checked on its own, because the JSON library treats 13 and 13.0 as equal and
        // a comparison alone would let a fraction form pass.
        ASSERT_TRUE(encoded["calories"].is_number_integer()) << calories;
        EXPECT_EQ(encoded["calories"].get<std::int64_t>(), written) << calories;
    }
    activity.calories.reset();
    EXPECT_FALSE(encodeJson(activity).contains("calories"));
    // Infinity has no whole number, and 1e19 lies above the largest 64-bit signed integer, about
    // 9.22e18. Both must fail at the key calories and not be converted to some other number.
    for (const double unwritable : {std::numeric_limits<double>::infinity(), 1e19}) {
        activity.calories = unwritable;
        const auto failed = VexloHttpFetcher::VexloEncoder().encodeToJson(activity);
        ASSERT_FALSE(failed.has_value());
        EXPECT_EQ(failed.error().codingPath, std::vector<std::string>{"calories"});
    }
}

TEST(RecordCodingTest, ActivityEncodingMatchesTheGoldenDocument)
{
    // Starts from the decoded minimal activity, so fields not set here, such as classUuid and
    // startTime, come from the fixture.
    auto activity = decodeJson<ActivityDTO>(testing::minimalActivity()).value();
    activity.classMode = "ERG";
    activity.className = "Endurance Ride 20'";
    activity.userUpf = 250.7F;
    // Cleared optionals must leave no key behind: the golden document has neither userHRMax nor
    // endTime, activityUuid or rating.
    activity.userHRMax = std::nullopt;
    activity.endTime = std::nullopt;
    activity.activityUuid = std::nullopt;
    activity.percentAchieved = 80;
    // Lies on a half on purpose; the golden document has 250.
    activity.calories = 249.5;
    activity.intensityFactor = 0.55F;
    activity.rating = std::nullopt;
    activity.powerDevice = "Virtual Trainer";
    activity.cadenceDevice = "Virtual Trainer";
    activity.pulseDevice = "Virtual HR";
    activity.softwareInfo = "VexloDezedoz 0.1.0";
    activity.hardwareInfo = HardwareInfoDTO{"Linux", "6.1.0", ""};
    activity.samples = {SampleDTO{0, 120, 85, 110, 28.0}, SampleDTO{1000, 127, 86, 110, 28.1}};
    activity.ftpAchieved = 230;
    activity.distance = 9.75;
    activity.activityDuration = 1200;
    // Never written: the class, the points and the in-game duration.
    activity.dezedozClass = decodeJson<MediaItemDTO>(testing::minimalFullClass()).value();
    activity.intensityPoints = 10;
    activity.cadencePoints = 20;
    activity.totalPoints = 30;
    activity.inGameDuration = 1100000;

    // Objects compare by key, so the order of the lines does not matter, but a missing or extra
    // key fails the comparison.
    const json golden = json::parse(R"({
        "classMode": "ERG", "classType": "NORMAL",
        "userUuid": "4D88BCEC-8EC9-5460-B148-4797504B0703", "userUpf": 250.7,
        "classUuid": "03F59550-C8B4-5335-8602-7C670CFD80A2", "className": "Endurance Ride 20'",
        "classDuration": 1200000, "uploadTime": 1765001260000, "startTime": 1765000000000,
        "percentAchieved": 80, "intensityFactor": 0.55,
        "powerDevice": "Virtual Trainer", "cadenceDevice": "Virtual Trainer", "softwareInfo": "VexloDezedoz 0.1.0",
        "pulseDevice": "Virtual HR", "hardwareInfo": {"os": "Linux", "version": "6.1.0", "model": ""},
        "sampleTime": 1,
        "samples": [{"time": 0, "power": 120, "cadence": 85, "pulse": 110, "speed": 28.0},
                    {"time": 1000, "power": 127, "cadence": 86, "pulse": 110, "speed": 28.1}],
        "calories": 250, "ftpAchieved": 230, "distance": 9.75, "activityDuration": 1200
    })");
    const auto encoded = encodeJson(activity);
    EXPECT_EQ(encoded, golden) << encoded.dump(2);
    // Encoded again as text, because the comparison above does not show the spelling of the float:
    // 250.7 must appear without rounding digits.
    const auto text = VexloHttpFetcher::VexloEncoder().encode(activity).value();
    EXPECT_NE(text.find("\"userUpf\":250.7,"), std::string::npos) << text;

    // Decoding what was written does not give the record back.
    const auto back = decodeJson<ActivityDTO>(encoded).value();
    EXPECT_FALSE(back.dezedozClass.has_value());
    EXPECT_EQ(back.totalPoints, 0);
    // The 1100000 set above was not written, so reading falls back to the class duration, 1200000.
    // In the same way the 30 points become 0.
    EXPECT_EQ(back.inGameDuration, back.classDuration);
    // 249.5 was rounded when written, so the fraction is lost for good.
    EXPECT_EQ(back.calories, 250.0);
    // The short form loses nothing: 250.7 parses back to the same float.
    EXPECT_EQ(back.userUpf, 250.7F);
    EXPECT_EQ(back.samples, activity.samples);
}

TEST(RecordCodingTest, ActivityWithEmptySamplesStillWritesTheArray)
{
    auto activity = decodeJson<ActivityDTO>(testing::minimalActivity()).value();
    // Decoding filled these four with defaults, which would be written as values. They are cleared
    // to see which keys remain when the optionals are absent.
    activity.calories.reset();
    activity.percentAchieved.reset();
    activity.ftpAchieved.reset();
    activity.classType.reset();
    const auto encoded = encodeJson(activity);
    // The complete list of keys, in alphabetical order, so that a key written by mistake fails
    // here as much as one left out.
    EXPECT_EQ(keysOf(encoded),
              (std::vector<std::string>{"cadenceDevice", "classDuration", "classMode", "className", "classUuid",
                                        "powerDevice", "pulseDevice", "sampleTime", "samples", "softwareInfo",
                                        "startTime", "uploadTime", "userUpf", "userUuid"}));
    // No samples means an empty array, neither null nor a missing key.
    EXPECT_EQ(encoded["samples"], json::array());
}

// --- Envelopes ----------------------------------------------------------------------------------

TEST(RecordCodingTest, PagesReadTheirListUnderTheKeyOfTheirItems)
{
    // An empty object is a valid page: the total falls to 0, but page and pageSize fall to 1.
    const auto empty = decodeJson<PaginationDTO<ShortMediaItemDTO>>(json::object()).value();
    EXPECT_EQ(empty.total, 0);
    EXPECT_EQ(empty.page, 1);
    EXPECT_EQ(empty.pageSize, 1);
    EXPECT_TRUE(empty.list.empty());

    const json classes = json::array({testing::shortClass(), testing::shortClass()});
    const auto page = decodeJson<PaginationDTO<ShortMediaItemDTO>>(
        {{"total", 120}, {"page", 2}, {"pageSize", 20}, {"classes", classes}});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->total, 120);
    EXPECT_EQ(page->page, 2);
    EXPECT_EQ(page->pageSize, 20);
    EXPECT_EQ(page->list.size(), 2U);

    // "activities" wins, even null, and items of the other kind give an empty list.
    EXPECT_TRUE(decodeJson<PaginationDTO<ShortMediaItemDTO>>({{"activities", nullptr}, {"classes", classes}})
                    .value()
                    .list.empty());
    // A history page looks for its entries under "activities" and does not try to read classes as
    // entries, so no error arises and the list is empty.
    EXPECT_TRUE(decodeJson<PaginationDTO<ShortActivityDTO>>({{"classes", classes}}).value().list.empty());
    const auto history =
        decodeJson<PaginationDTO<ShortActivityDTO>>({{"activities", json::array({testing::minimalHistoryEntry()})}});
    EXPECT_EQ(history.value().list.size(), 1U);

    // A page without items is written under "classes" even when its type is for history entries.
    // Only the page that holds an entry, checked next, uses "activities", so the key depends on
    // the content as well as the type.
    EXPECT_EQ(encodeJson(decodeJson<PaginationDTO<ShortActivityDTO>>({{"total", 3}}).value()),
              (json{{"total", 3}, {"page", 1}, {"pageSize", 1}, {"classes", json::array()}}));
    EXPECT_TRUE(encodeJson(history.value()).contains("activities"));

    // Both keys of the whole history are optional, whereas the instructor list fails when total or
    // instructors is missing.
    const auto all = decodeJson<HistoryListDTO>(json::object()).value();
    EXPECT_EQ(all.total, 0);
    EXPECT_TRUE(all.activities.empty());
}

TEST(RecordCodingTest, UploadReplyWithoutFileIsReadAndWrittenAsNull)
{
    // A missing key and a null read alike, and both are written as an explicit null, so an empty
    // object does not come back empty.
    for (const auto& document : {json::object(), json{{"uploadedFile", nullptr}}}) {
        const auto reply = decodeJson<ResponseActivityUploadedDTO>(document);
        ASSERT_TRUE(reply);
        EXPECT_FALSE(reply->uploadedFile.has_value());
        EXPECT_EQ(encodeJson(*reply), (json{{"uploadedFile", nullptr}}));
    }
    const auto stored = decodeJson<ResponseActivityUploadedDTO>({{"uploadedFile", "https://files.vexlo.test/a.json"}});
    EXPECT_EQ(stored.value().uploadedFile->absoluteString(), "https://files.vexlo.test/a.json");
}

} // namespace
} // namespace VexloDezedozApi
