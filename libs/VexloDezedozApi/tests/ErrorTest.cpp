/*
 * Checks that Error keeps the error it wraps reachable: as() gives back the wrapped type or null,
 * httpStatusCode() gives the status or 0 where there was no reply, and equality tells apart
 * enumerators of different error types.
 */
#include <gtest/gtest.h>

#include "VexloDezedozApi/VexloDezedozApi.h" // the umbrella header stands on its own

namespace VexloDezedozApi {
namespace {

TEST(ErrorTest, SeesThroughToTheHttpClientsErrorsAndCarriesStatusCodes)
{
    const Error http = VexloHttpFetcher::HTTPError::fromResponse(404, R"({"status":404})");
    ASSERT_NE(http.as<VexloHttpFetcher::HTTPError>(), nullptr);
    EXPECT_EQ(http.httpStatusCode(), 404);
    EXPECT_EQ(http.as<ErrorApiDezedoz>(), nullptr);

    // A plain value made of domain, code and JSON converts as well, and its 400 comes back as the
    // status without an HTTPError inside.
    const Error deleted =
        VexloHttpFetcher::ErrorValue{std::string(Error::serviceErrorDomain), 400, nlohmann::json::object()};
    EXPECT_EQ(deleted.httpStatusCode(), 400);
    EXPECT_NE(deleted.localizedDescription().find("com.vexlo.VexloDezedozApi"), std::string::npos);

    const Error unreachable = VexloHttpFetcher::ClientError::noReachability();
    EXPECT_TRUE(unreachable.isNoReachability());
    EXPECT_EQ(unreachable.httpStatusCode(), 0);

    const Error badFormat = ErrorApiDezedoz::errorUrlActivityBadFormat;
    EXPECT_EQ(badFormat, Error(ErrorApiDezedoz::errorUrlActivityBadFormat));
    EXPECT_NE(badFormat, Error(ActivityRepositoryError::badURL));
    EXPECT_EQ(deleted, deleted);
    EXPECT_FALSE(badFormat.localizedDescription().empty());
}

} // namespace
} // namespace VexloDezedozApi
