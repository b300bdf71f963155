/*
 * Drives the activity and class providers against the service fixture and compares what they
 * return with the requests the service recorded. Tests that count requests depend on a clean
 * record, which is why setup traffic is cleared before the call under test. Activities are
 * uploaded, fetched back and deleted with the rider's tokens, while the class document is fetched
 * without an Authorization header.
 */
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "VexloDezedozApi/ActivityApiProviderImpl.h"
#include "VexloDezedozApi/MediaItemApiProviderImpl.h"
#include "support/ServiceTest.h"

namespace VexloDezedozApi {
namespace {

using nlohmann::json;
using testing::await;
using testing::header;
using testing::kRider;

class ProvidersTest : public testing::ServiceTest {
protected:
    ActivityApiProviderImpl provider() const { return ActivityApiProviderImpl(client(), kRider, token(), "refresh"); }

    json deletedUuids() const
    {
        // EXPECT is used because ASSERT cannot return from a function with a result. With nothing
        // recorded the null JSON makes the caller's comparison fail instead of reading the back of
        // an empty list.
        const auto requests = recorded();
        EXPECT_EQ(requests.size(), 1U);
        return requests.empty() ? json() : json::parse(requests.back()["body"].get<std::string>())["uuids"];
    }
};

TEST_F(ProvidersTest, DeletionsSendEachIdentifierInLowerThenUpperCase)
{
    const auto first = Foundation::Uuid::parse("1F2E3D4C-5B6A-4978-8695-A4B3C2D1E0F9").value();
    const auto second = Foundation::Uuid::parse("0a0b0c0d-0e0f-4a1b-8c2d-3e4f5a6b7c8d").value();
    struct Case {
        std::vector<Foundation::Uuid> uuids;
        json sent;
    };
    // A single identifier goes through deleteActivity, the other sizes through deleteActivities.
    // The empty list still sends one request, with an empty array.
    const std::vector<Case> cases = {
        {{first}, {"1f2e3d4c-5b6a-4978-8695-a4b3c2d1e0f9", "1F2E3D4C-5B6A-4978-8695-A4B3C2D1E0F9"}},
        {{first, second},
         {"1f2e3d4c-5b6a-4978-8695-a4b3c2d1e0f9", "1F2E3D4C-5B6A-4978-8695-A4B3C2D1E0F9",
          "0a0b0c0d-0e0f-4a1b-8c2d-3e4f5a6b7c8d", "0A0B0C0D-0E0F-4A1B-8C2D-3E4F5A6B7C8D"}},
        {{}, json::array()},
    };
    for (const auto& c : cases) {
        // deletedUuids() expects exactly one request, so those of the previous case have to go
        // first.
        service().clearRecorded();
        const auto outcome =
            await(c.uuids.size() == 1 ? provider().deleteActivity(c.uuids[0]) : provider().deleteActivities(c.uuids));
        ASSERT_FALSE(outcome.error) << outcome.error->localizedDescription();
        EXPECT_EQ(deletedUuids(), c.sent);
    }
}

TEST_F(ProvidersTest, CreateUploadsTheEncodedValueWithTheTokensOfTheCall)
{
    auto impl = provider();
    const auto activity = riderActivity(Foundation::Uuid::random());
    const auto upload = impl.create(activity);
    // The token is changed between create() and the wait, so the header check below shows that the
    // upload carries the token held when create() was called.
    impl.setAccessToken("changed-later"); // the request is already made
    const auto outcome = await(upload);
    ASSERT_FALSE(outcome.error) << outcome.error->localizedDescription();
    ASSERT_TRUE(outcome.values.at(0).uploadedFile.has_value());

    const auto requests = recorded();
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(header(requests[0], "Authorization"), "Bearer " + TestSupport::recordedSecret(token()));

    const auto fetched = await(impl.fetch(*outcome.values[0].uploadedFile));
    ASSERT_FALSE(fetched.error) << fetched.error->localizedDescription();
    EXPECT_EQ(fetched.values.at(0).activityUuid, activity.activityUuid);
    EXPECT_EQ(fetched.values.at(0).samples, activity.samples);
}

TEST_F(ProvidersTest, CreateFailsAtOnceWhenTheValueDoesNotEncode)
{
    auto activity = riderActivity(Foundation::Uuid::random());
    // Infinity has no JSON form, so encoding stops at userUpf and the empty record shows that no
    // request went out.
    activity.userUpf = std::numeric_limits<float>::infinity();
    const auto outcome = await(provider().create(activity));
    ASSERT_TRUE(outcome.error);
    const auto* encoding = outcome.error->as<VexloHttpFetcher::EncodingError>();
    ASSERT_NE(encoding, nullptr) << outcome.error->localizedDescription();
    EXPECT_EQ(encoding->codingPath, std::vector<std::string>{"userUpf"});
    EXPECT_TRUE(recorded().empty());
}

TEST_F(ProvidersTest, ClassProviderFetchesTheFullClassFromItsDocument)
{
    // This listing is itself a recorded request, so the record is cleared before fetchFull() and
    // at(0) is then the document request.
    const auto page = service().getJson("/classes?page=1&pageSize=1", token());
    const auto url = Foundation::Url::parse(page["classes"][0]["jsonUrl"].get<std::string>()).value();
    const MediaItemApiProviderImpl classes(client());
    service().clearRecorded();
    const auto outcome = await(classes.fetchFull(url));
    ASSERT_FALSE(outcome.error) << outcome.error->localizedDescription();
    EXPECT_EQ(outcome.values.at(0).uuid.lowercasedString(), page["classes"][0]["uuid"]);
    EXPECT_FALSE(header(recorded().at(0), "Authorization").has_value());
}

} // namespace
} // namespace VexloDezedozApi
