/*
 * Runs the client operations against a local service and checks both sides: what the caller gets
 * and what the service recorded. The fixture supplies the client, a token and the service; await
 * collects the values and the error of a publisher. Failing replies are arranged with addFault for
 * a given path. Several tests look up recorded requests by position, so the order of their calls
 * is part of the test.
 */
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "VexloDezedozApi/ClientOperations.h"
#include "VexloDezedozApi/MultipartBody.h"
#include "VexloHttpFetcher/VexloEncoder.h"
#include "support/ServiceTest.h"

namespace VexloDezedozApi {
namespace {

using nlohmann::json;
using testing::await;
using testing::header;
using testing::kRider;
using testing::kRiderUuid;

// The length is explicit because the bytes contain zeros; without it the string would stop at the
// first zero, after 8 bytes.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\1\0\0\0\1\x08\x06\0\0\0", 26);

// Adds to the service fixture two helpers, one for a test's single request and one for storing an
// activity.
class ClientOperationsTest : public testing::ServiceTest {
protected:
    // The only request recorded since SetUp.
    json onlyRequest() const
    {
        // Fails when the record does not hold exactly one request, and prints the whole record to
        // show what else went out. A test that has sent something earlier must clear the record
        // before using this.
        const auto requests = recorded();
        EXPECT_EQ(requests.size(), 1U) << requests.dump(2);
        return requests.empty() ? json::object() : requests.back();
    }

    // Uploads the activity and returns the address of the stored document. An empty string means
    // that there was no answer or no address in it, so callers assert that the result is not
    // empty.
    std::string uploadedDocumentUrl(const ActivityDTO& activity)
    {
        const auto bytes = VexloHttpFetcher::VexloEncoder().encode(activity).value();
        const auto outcome = await(uploadActivity(client(), token(), std::nullopt, kRider, bytes));
        // The streamed text is evaluated only when the check fails, which is when an error exists,
        // so the dereference is sound. The same pattern recurs throughout these tests.
        EXPECT_FALSE(outcome.error) << outcome.error->localizedDescription();
        EXPECT_EQ(outcome.values.size(), 1U);
        if (outcome.values.empty() || !outcome.values[0].uploadedFile) {
            return {};
        }
        return outcome.values[0].uploadedFile->absoluteString();
    }
};

TEST_F(ClientOperationsTest, ClassPageIsAskedWithItsFiltersAndDecoded)
{
    // The page item "7" competes with the argument 2, and the refresh token has a text that is
    // easy to look for in the request.
    const auto outcome = await(getListOfClasses(client(), token(), "refresh-never-sent", 2, 5,
                                                {{"levels", "0,1"}, {"sortBy", "title"}, {"page", "7"}}));
    ASSERT_FALSE(outcome.error) << outcome.error->localizedDescription();
    ASSERT_EQ(outcome.values.size(), 1U);
    const auto& page = outcome.values[0];
    EXPECT_EQ(page.page, 2);
    EXPECT_EQ(page.pageSize, 5);
    EXPECT_EQ(page.list.size(), 5U);
    // The total counts the matches on all pages, so it must exceed the 5 on this one.
    EXPECT_GT(page.total, 5);
    for (const auto& item : page.list) {
        // The filter "0,1" admits levels up to 1.
        EXPECT_LE(item.level, 1);
        EXPECT_TRUE(item.jsonUrl.absoluteString().starts_with(service().baseUrl()));
    }

    const auto request = onlyRequest();
    EXPECT_EQ(request["method"], "GET");
    EXPECT_EQ(request["path"], "/classes");
    // The record shows the token in the form recordedSecret gives, so the expected header is built
    // with the same function.
    EXPECT_EQ(header(request, "Authorization"), "Bearer " + TestSupport::recordedSecret(token()));
    EXPECT_EQ(header(request, "Accept"), "application/json");
    EXPECT_EQ(header(request, "Content-type"), "application/x-www-form-urlencoded");
    // Gathers the name and value pairs into an object, which makes the comparison independent of
    // their order.
    json query = json::object();
    for (const auto& item : request["query"]) {
        query[item["name"].get<std::string>()] = item["value"];
    }
    // The page is "2": the argument has replaced the caller's "7".
    EXPECT_EQ(query, (json{{"levels", "0,1"}, {"sortBy", "title"}, {"page", "2"}, {"pageSize", "5"}}));
    EXPECT_EQ(request["target"].get<std::string>().find("refresh-never-sent"), std::string::npos);
}

TEST_F(ClientOperationsTest, SuggestedClassesInstructorsAndHistoryDecode)
{
    // The limit is 3 and the next argument is absent, so the query checked below holds the limit
    // alone.
    const auto suggested = await(getRandomListOfClasses(client(), token(), kRiderUuid, 3, std::nullopt, {}));
    ASSERT_FALSE(suggested.error) << suggested.error->localizedDescription();
    EXPECT_EQ(suggested.values.at(0).classes.size(), 3U);
    EXPECT_TRUE(suggested.values.at(0).total.has_value());

    const auto instructors = await(getInstructors(client(), token(), "refresh"));
    ASSERT_FALSE(instructors.error) << instructors.error->localizedDescription();
    const auto& list = instructors.values.at(0);
    EXPECT_EQ(list.total, 5);
    ASSERT_EQ(list.instructors.size(), 5U);
    // One instructor of the five has no avatar address, which exercises the optional member with
    // real data.
    EXPECT_EQ(std::count_if(list.instructors.begin(), list.instructors.end(),
                            [](const InstructorDTO& i) { return !i.avatarUrl; }),
              1);

    const auto page = await(getListHistory(client(), token(), kRider, std::nullopt, 1, 50, {}));
    ASSERT_FALSE(page.error) << page.error->localizedDescription();
    // With room for 50 entries the history fits on one page, so the list is as long as the total.
    // The cast avoids comparing signed with unsigned.
    EXPECT_EQ(page.values.at(0).list.size(), static_cast<std::size_t>(page.values.at(0).total));
    EXPECT_GE(page.values.at(0).total, 1);

    const auto whole = await(getHistory(client(), kRider, token(), std::nullopt));
    ASSERT_FALSE(whole.error) << whole.error->localizedDescription();
    // The same history read without paging must report the same total.
    EXPECT_EQ(whole.values.at(0).total, page.values.at(0).total);

    const auto requests = recorded();
    // Asserted before the lookups by position; the order is suggestions, instructors, history
    // page, whole history.
    ASSERT_EQ(requests.size(), 4U);
    EXPECT_EQ(requests[0]["path"], std::string("/users/") + kRiderUuid + "/classes/suggested");
    // The user is addressed by UUID here, while the history calls below use the name.
    EXPECT_EQ(requests[0]["query"], (json::array({{{"name", "limit"}, {"value", "3"}}})));
    EXPECT_EQ(requests[1]["path"], "/instructors");
    EXPECT_EQ(requests[2]["path"], "/users/rider@vexlo.test/activities");
    EXPECT_TRUE(requests[3]["query"].empty()); // the whole history: no paging
}

TEST_F(ClientOperationsTest, FullClassAndActivityDocumentsAreFetchedWithoutToken)
{
    // A page of one class is enough to obtain a document address that the service really offers.
    const auto page = await(getListOfClasses(client(), token(), std::nullopt, 1, 1, {}));
    ASSERT_FALSE(page.error);
    const auto jsonUrl = page.values.at(0).list.at(0).jsonUrl.absoluteString();
    const auto item = await(getItemDetail(client(), jsonUrl));
    ASSERT_FALSE(item.error) << item.error->localizedDescription();
    // The full document must describe the same class as the list entry that led to it.
    EXPECT_EQ(item.values.at(0).uuid, page.values.at(0).list.at(0).uuid);
    EXPECT_FALSE(item.values.at(0).blocks.empty());

    const auto history = await(getListHistory(client(), token(), kRider, std::nullopt, 1, 1, {}));
    ASSERT_FALSE(history.error);
    // The address is taken apart so that a query item can be added, which the last check then
    // looks for in the recorded target.
    auto components = Foundation::UrlComponents(history.values.at(0).list.at(0).activityUrl);
    components.appendQueryItem("v", "1"); // a signed or versioned address keeps its query
    const auto activity = await(getActivity(client(), components));
    ASSERT_FALSE(activity.error) << activity.error->localizedDescription();
    // List entry and document must carry the same identifier.
    EXPECT_EQ(activity.values.at(0).activityUuid, history.values.at(0).list.at(0).activityUuid);
    ASSERT_TRUE(activity.values.at(0).dezedozClass.has_value());
    EXPECT_EQ(activity.values.at(0).hardwareInfo->os, "Linux");

    const auto requests = recorded();
    ASSERT_EQ(requests.size(), 4U);
    // Positions 1 and 3 are the two document fetches; 0 and 2 are the list calls, which do carry
    // the token.
    for (const auto index : {1, 3}) {
        EXPECT_FALSE(header(requests[index], "Authorization").has_value());
        EXPECT_NE(header(requests[index], "Accept"), "application/json"); // the transport's own default only
        EXPECT_FALSE(header(requests[index], "Content-type").has_value());
    }
    EXPECT_TRUE(requests[3]["target"].get<std::string>().ends_with(".json?v=1")) << requests[3]["target"];
}

TEST_F(ClientOperationsTest, ActivityUploadSendsTheExactMultipartBodyAndReadsBack)
{
    // A random identifier keeps this upload apart from activities that the service already holds.
    const auto activity = riderActivity(Foundation::Uuid::random());
    // The helper encodes the activity again by itself, so the body comparison below also relies on
    // the encoder giving the same bytes both times.
    const auto bytes = VexloHttpFetcher::VexloEncoder().encode(activity).value();
    const auto url = uploadedDocumentUrl(activity);
    ASSERT_FALSE(url.empty());

    const auto request = onlyRequest();
    EXPECT_EQ(request["method"], "POST");
    EXPECT_EQ(request["path"], "/users/rider@vexlo.test/activities");
    EXPECT_EQ(header(request, "Content-Type"), std::string(MultipartBody::activityContentType));
    EXPECT_EQ(header(request, "Authorization"), "Bearer " + TestSupport::recordedSecret(token()));
    EXPECT_EQ(header(request, "Connection"), "Keep-Alive");
    EXPECT_EQ(header(request, "Cache-Control"), "no-cache");
    // Compared as raw bytes, so boundaries, line ends and part headers all count.
    EXPECT_EQ(request["body"], MultipartBody::activityMultipartBody(bytes));
    // The float is written in its short form. Widened to double first, 250.7 would appear as
    // roughly 250.69999695.
    EXPECT_NE(bytes.find("\"userUpf\":250.7,"), std::string::npos);

    // Fetches the stored document from the address the upload returned, which closes the circle
    // from encoder to service to decoder.
    const auto back = await(getActivity(client(), Foundation::UrlComponents::parse(url).value()));
    ASSERT_FALSE(back.error) << back.error->localizedDescription();
    const auto& stored = back.values.at(0);
    EXPECT_EQ(stored.activityUuid, activity.activityUuid);
    EXPECT_EQ(stored.samples, activity.samples);
    // Exact float equality is intended: the short text must lead back to the same 32-bit value.
    EXPECT_EQ(stored.userUpf, 250.7F);
    EXPECT_EQ(stored.calories, 13.0);
    EXPECT_EQ(stored.hardwareInfo, activity.hardwareInfo);
    // The end time must survive the trip through its text form unchanged.
    EXPECT_EQ(stored.endTime, activity.endTime);
}

TEST_F(ClientOperationsTest, BulkDeleteRemovesTheActivitiesAndReplaysItsOutcome)
{
    const auto activityUuid = Foundation::Uuid::random();
    // The activity has to exist first, or its absence at the end would prove nothing.
    ASSERT_FALSE(uploadedDocumentUrl(riderActivity(activityUuid)).empty());
    // Drops the upload from the record, so that onlyRequest counts the deletion alone.
    service().clearRecorded();

    // The publisher is kept in a variable because it is awaited twice.
    const auto deletion = deleteActivities(client(), {activityUuid.lowercasedString()}, token(), std::nullopt, kRider);
    const auto first = await(deletion);
    ASSERT_FALSE(first.error) << first.error->localizedDescription();
    // Success is signalled by one value, not just by an ending without error.
    EXPECT_EQ(first.values.size(), 1U);
    // A later subscriber gets the same outcome; nothing is sent again.
    const auto late = await(deletion);
    EXPECT_EQ(late.values.size(), 1U);
    EXPECT_FALSE(late.error);

    // Exactly one request after two subscribers shows that the second one got a replay.
    const auto request = onlyRequest();
    EXPECT_EQ(request["path"], "/users/rider@vexlo.test/activities/bulk-delete");
    EXPECT_EQ(json::parse(request["body"].get<std::string>()), (json{{"uuids", {activityUuid.lowercasedString()}}}));
    EXPECT_EQ(header(request, "Content-type"), "application/json; charset=UTF-8");

    // Asks the service itself for the history, so the result does not rest on the client's own
    // decoding.
    const auto history = service().getJson("/users/rider@vexlo.test/activities", token());
    for (const auto& entry : history["activities"]) {
        EXPECT_NE(entry["activityUuid"], activityUuid.lowercasedString());
    }
}

TEST_F(ClientOperationsTest, BulkDeleteLogsTheExchangeWithoutTheToken)
{
    // Collects the text of messages logged under one function name and passes over everything else
    // that is logged meanwhile.
    struct Sink final : LogCentral::Logging {
        void addMessage(const LogCentral::LogMessage& message) override
        {
            if (message.function() == "deleteActivities(uuids:accessToken:refreshToken:username:)") {
                // Messages may come from the thread that handles the reply, so the list is
                // guarded.
                const std::scoped_lock lock(mutex);
                lines.push_back(message.text());
            }
        }
        std::mutex mutex;
        std::vector<std::string> lines;
    };
    auto sink = std::make_shared<Sink>();
    LogCentral::Logger::addLogging(sink);
    // Debug level and the generic identifier are both enabled before the call, so that its
    // messages reach the sink.
    LogCentral::Logger::enableLevel(LogCentral::LogLevel::debug);
    LogCentral::Logger::enableBundleIdentifier(LogCentral::GenericLogIdentifier.get());

    const auto outcome = await(deleteActivities(client(), {"a", "B"}, token(), std::nullopt, kRider));
    ASSERT_FALSE(outcome.error);
    // Held while the lines are read, since the logger still owns the sink and could add to it.
    const std::scoped_lock lock(sink->mutex);
    // Five lines in a fixed order: method and address, a line that must not hold the token, two
    // lines that each parse to the identifiers object, and the accepted status range. A line added
    // to the log shifts these positions.
    ASSERT_EQ(sink->lines.size(), 5U);
    EXPECT_EQ(sink->lines[0], "POST " + service().baseUrl() + "/users/rider@vexlo.test/activities/bulk-delete");
    EXPECT_EQ(sink->lines[1].find(token()), std::string::npos);
    EXPECT_EQ(json::parse(sink->lines[2]), (json{{"uuids", {"a", "B"}}}));
    EXPECT_EQ(json::parse(sink->lines[3]), (json{{"uuids", {"a", "B"}}}));
    EXPECT_NE(sink->lines[4].find("200 to 399"), std::string::npos);
}

TEST_F(ClientOperationsTest, AvatarUploadYieldsTheNewAddress)
{
    // Sends the short image header above as the avatar.
    const auto outcome = await(uploadUserAvatar(client(), token(), std::nullopt, kRider, kPng));
    ASSERT_FALSE(outcome.error) << outcome.error->localizedDescription();
    ASSERT_EQ(outcome.values.size(), 1U);
    // The part after the prefix is chosen by the service, so only the start of the address is
    // checked.
    EXPECT_TRUE(outcome.values[0].starts_with(service().baseUrl() + "/media/avatars/")) << outcome.values[0];

    const auto request = onlyRequest();
    EXPECT_EQ(request["method"], "PUT");
    EXPECT_EQ(request["path"], "/users/rider@vexlo.test/avatars");
    EXPECT_EQ(header(request, "Content-Type"), std::string(MultipartBody::avatarContentType));
}

// --- Failures -----------------------------------------------------------------------------------

TEST_F(ClientOperationsTest, StatusErrorsCarryTheCodeAndTheServiceBody)
{
    // The token is unknown to the service, which answers 401.
    const auto unauthorised = await(getListOfClasses(client(), "not-a-token", std::nullopt, 1, 20, {}));
    ASSERT_TRUE(unauthorised.error);
    const auto* http = unauthorised.error->as<VexloHttpFetcher::HTTPError>();
    // as gives a pointer that is null for another kind of error, so it is asserted before use.
    ASSERT_NE(http, nullptr) << unauthorised.error->localizedDescription();
    EXPECT_EQ(http->code(), 401);
    // The JSON body of the reply stays reachable through the error, here with its own status
    // member.
    EXPECT_EQ(http->jsonData()["status"], 401);

    // The token is valid but belongs to another rider, hence 403 and not 401.
    const auto otherRider = await(getListHistory(client(), token(), testing::kOtherRider, std::nullopt, 1, 50, {}));
    ASSERT_TRUE(otherRider.error);
    EXPECT_EQ(otherRider.error->httpStatusCode(), 403);

    // An upload without token carries only the multipart content type, and is refused.
    service().clearRecorded();
    const auto anonymous = await(uploadActivity(client(), "", std::nullopt, kRider, "{}"));
    ASSERT_TRUE(anonymous.error);
    EXPECT_EQ(anonymous.error->httpStatusCode(), 401);
    const auto request = onlyRequest();
    EXPECT_FALSE(header(request, "Authorization").has_value());
    // The Accept header for JSON is missing together with the authorisation.
    EXPECT_NE(header(request, "Accept"), "application/json");
    EXPECT_EQ(header(request, "Content-Type"), std::string(MultipartBody::activityContentType));
}

TEST_F(ClientOperationsTest, MalformedAndOutOfWidthRepliesFailWithTheDecoderError)
{
    // The service answers this path with text that is not JSON.
    service().addFault({{"path", "/instructors"}, {"malformedJson", true}});
    const auto malformed = await(getInstructors(client(), token(), ""));
    ASSERT_TRUE(malformed.error);
    const auto* decoding = malformed.error->as<VexloHttpFetcher::DecodingError>();
    ASSERT_NE(decoding, nullptr) << malformed.error->localizedDescription();
    // Broken syntax is reported as corrupted data, not as a missing key or a wrong type.
    EXPECT_EQ(decoding->kind, VexloHttpFetcher::DecodingError::Kind::dataCorrupted);

    // In a page, the class that does not fit is left out and the good one kept; a class read on
    // its own fails with where it went wrong.
    auto wide = testing::LocalService::shared().getJson("/classes?page=1&pageSize=2", token());
    // 300 exceeds 127, the largest value of the 8-bit level. The first class stays as the service
    // sent it.
    wide["classes"][1]["level"] = 300;
    // The count of 1 limits the altered page to a single reply.
    service().addFault({{"path", "/classes"}, {"status", 200}, {"body", wide.dump()}, {"times", 1}});
    const auto page = await(getListOfClasses(client(), token(), std::nullopt, 1, 2, {}));
    ASSERT_FALSE(page.error) << page.error->localizedDescription();
    // One of the two classes remains and the call succeeds, since a list tolerates a bad record.
    ASSERT_EQ(page.values.at(0).list.size(), 1U);
    EXPECT_EQ(page.values.at(0).list.at(0).uuid,
              Foundation::Uuid::parse(wide["classes"][0]["uuid"].get<std::string>()).value());

    const auto jsonUrl = page.values.at(0).list.at(0).jsonUrl;
    // Starts from the real document of the class that was kept and changes a single member, so
    // that nothing else can cause the failure.
    auto detail = testing::LocalService::shared().getJson(jsonUrl.path(), token());
    detail["level"] = 300;
    service().addFault({{"path", jsonUrl.path()}, {"status", 200}, {"body", detail.dump()}});
    const auto item = await(getItemDetail(client(), jsonUrl.absoluteString()));
    ASSERT_TRUE(item.error);
    decoding = item.error->as<VexloHttpFetcher::DecodingError>();
    ASSERT_NE(decoding, nullptr) << item.error->localizedDescription();
    // The path is just the key, because level sits at the top of the document.
    EXPECT_EQ(decoding->pathText(), "level");
    EXPECT_NE(item.error->localizedDescription().find("level"), std::string::npos);
}

TEST_F(ClientOperationsTest, AvatarAndDeleteReportStatusesTheirOwnWay)
{
    const std::string avatars = "/users/rider@vexlo.test/avatars";
    // The body holds a usable address on purpose: the call must fail on the status 404 without
    // looking at it.
    service().addFault(
        {{"path", avatars}, {"status", 404}, {"body", R"({"avatarUrl":"https://x.test/a.png"})"}, {"times", 1}});
    const auto missing = await(uploadUserAvatar(client(), token(), std::nullopt, kRider, kPng));
    ASSERT_TRUE(missing.error);
    const auto* clientError = missing.error->as<VexloHttpFetcher::ClientError>();
    // The avatar call reports a ClientError, whereas the list calls above report an HTTPError.
    ASSERT_NE(clientError, nullptr) << missing.error->localizedDescription();
    EXPECT_EQ(clientError->kind(), VexloHttpFetcher::ClientError::Case::badStatus);
    EXPECT_EQ(clientError->statusCode(), 404);

    // Now the status is fine but the address is the number 5, which moves the failure from the
    // status check to the decoding.
    service().addFault({{"path", avatars}, {"status", 200}, {"body", R"({"avatarUrl":5})"}, {"times", 1}});
    const auto notText = await(uploadUserAvatar(client(), token(), std::nullopt, kRider, kPng));
    ASSERT_TRUE(notText.error);
    clientError = notText.error->as<VexloHttpFetcher::ClientError>();
    ASSERT_NE(clientError, nullptr);
    EXPECT_EQ(clientError->kind(), VexloHttpFetcher::ClientError::Case::couldNotDecodeJSON);

    // The deletion has a third way of reporting: an ErrorValue whose code is the status, here 400,
    // under the service's error domain and with no further details.
    service().addFault({{"path", "/users/rider@vexlo.test/activities/bulk-delete"}, {"status", 400}});
    const auto refused = await(deleteActivities(client(), {"a"}, token(), std::nullopt, kRider));
    ASSERT_TRUE(refused.error);
    const auto* status = refused.error->as<VexloHttpFetcher::ErrorValue>();
    ASSERT_NE(status, nullptr) << refused.error->localizedDescription();
    EXPECT_EQ(status->domain, Error::serviceErrorDomain);
    EXPECT_EQ(status->code, 400);
    EXPECT_TRUE(status->userInfo.empty());
}

TEST_F(ClientOperationsTest, AddressesThatFormNoDocumentFailAtOnceAndSendNothing)
{
    // Each of the two addresses lacks one part, the first its host and scheme, the second its
    // scheme alone.
    Foundation::UrlComponents noHost;
    noHost.path = "/files/activities/a.json";
    Foundation::UrlComponents noScheme;
    noScheme.host = "127.0.0.1";
    noScheme.path = "/a.json";
    for (const auto& components : {noHost, noScheme}) {
        const auto outcome = await(getActivity(client(), components));
        ASSERT_TRUE(outcome.error);
        // Compared as a whole error, so both the kind and the exact case must match.
        EXPECT_EQ(*outcome.error, Error(ErrorApiDezedoz::errorUrlActivityBadFormat));
    }
    // An empty text, a text with spaces and a path without a host all give the same error as the
    // incomplete components above.
    for (const auto* text : {"", "no url at all", "/relative/path.json"}) {
        const auto outcome = await(getItemDetail(client(), text));
        ASSERT_TRUE(outcome.error) << text;
        EXPECT_EQ(*outcome.error, Error(ErrorApiDezedoz::errorUrlActivityBadFormat));
    }
    // Nothing was recorded across all five calls, so the addresses were refused before any request
    // went out.
    EXPECT_TRUE(recorded().empty());
}

} // namespace
} // namespace VexloDezedozApi
