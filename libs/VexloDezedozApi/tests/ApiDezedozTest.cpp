/*
 * Checks how ApiDezedoz turns each kind of call into a URLRequest: method, path, query, headers
 * and body. The requests are built and inspected but not sent. The tests go through requestOf,
 * which first installs an in-memory settings store holding the base URL. That URL is shared by the
 * whole process, so the tests cannot each choose their own.
 */
#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/UserDefaults.h"
#include "VexloDezedozApi/ApiDezedoz.h"

namespace VexloDezedozApi {
namespace {

using Foundation::UrlQueryItem;
using VexloHttpFetcher::URLRequest;

// The base has a path of its own, which is why most expected paths below start with /v1.
constexpr const char* kBase = "https://api.vexlo.test/v1";

// The base URL is read once per process: install it before the first request.
void installBaseURL()
{
    static std::once_flag once;
    // Later calls must not install a fresh store, since tests may run in any order and each one
    // calls this.
    std::call_once(once, [] {
        auto defaults = Foundation::UserDefaults::makeInMemory();
        (void)defaults->set(ApiDezedoz::baseURLKey, std::string(kBase));
        // Replaces the standard store, so that the tests depend on no settings of the machine they
        // run on.
        Foundation::UserDefaults::setStandard(defaults);
    });
}

URLRequest requestOf(ApiDezedoz::Case value)
{
    installBaseURL();
    auto request = ApiDezedoz(std::move(value)).request();
    EXPECT_TRUE(request.has_value());
    return request.has_value() ? *request : URLRequest(Foundation::Url::parse("https://invalid.test").value());
}

// Sorts the query by name, so that comparisons do not depend on the order in which the items were
// added. Expected lists must therefore be written in alphabetical order.
std::vector<UrlQueryItem> sortedQuery(const URLRequest& request)
{
    auto items = request.url.queryItems();
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return items;
}

TEST(ApiDezedozTest, ClassPageCarriesItsItemsPageAndSizeInTheQuery)
{
    // The numbers 3 and 20 become the page and pageSize texts, next to the caller's own item.
    const auto request = requestOf(ApiDezedoz::GetListOfClasses{"tok", 3, 20, {{"order", "asc"}}});
    EXPECT_EQ(request.httpMethod, "GET");
    EXPECT_EQ(request.url.percentEncodedPath(), "/v1/classes");
    EXPECT_EQ(sortedQuery(request), (std::vector<UrlQueryItem>{{"order", "asc"}, {"page", "3"}, {"pageSize", "20"}}));
    EXPECT_EQ(request.value("Authorization"), "Bearer tok");
    EXPECT_EQ(request.value("Accept"), "application/json");
    EXPECT_EQ(request.value("Content-type"), "application/x-www-form-urlencoded");
    // The form content type is set even though a GET has no body.
    EXPECT_FALSE(request.httpBody.has_value());
}

TEST(ApiDezedozTest, OwnKeysReplaceQueryItemsAndLaterItemsReplaceEarlierOnes)
{
    // The arguments 2 and 50 win over the items that say 9, and of the two levels items the later
    // "1,2" stays.
    const auto classes = requestOf(ApiDezedoz::GetListOfClasses{
        "tok", 2, 50, {{"page", "9"}, {"pageSize", "9"}, {"levels", "0"}, {"levels", "1,2"}}});
    EXPECT_EQ(sortedQuery(classes), (std::vector<UrlQueryItem>{{"levels", "1,2"}, {"page", "2"}, {"pageSize", "50"}}));

    // The missing limit leaves no key behind, while 1 goes out as ignoredLastDone.
    const auto suggested = requestOf(ApiDezedoz::GetRandomListOfClases{"tok", "u-1", std::nullopt, 1, {}});
    EXPECT_EQ(sortedQuery(suggested), (std::vector<UrlQueryItem>{{"ignoredLastDone", "1"}}));
    EXPECT_EQ(suggested.url.percentEncodedPath(), "/v1/users/u-1/classes/suggested");

    // The argument 5 replaces the item that asks for 1.
    const auto limited = requestOf(ApiDezedoz::GetRandomListOfClases{"tok", "u-1", 5, std::nullopt, {{"limit", "1"}}});
    EXPECT_EQ(sortedQuery(limited), (std::vector<UrlQueryItem>{{"limit", "5"}}));

    const auto history = requestOf(ApiDezedoz::GetListHistory{"rider@vexlo.test", "tok", 1, 50, {}});
    // The @ of a user name is legal in a path segment and stays unescaped.
    EXPECT_EQ(history.url.percentEncodedPath(), "/v1/users/rider@vexlo.test/activities");
    EXPECT_EQ(sortedQuery(history), (std::vector<UrlQueryItem>{{"page", "1"}, {"pageSize", "50"}}));
}

TEST(ApiDezedozTest, EveryCaseHasItsMethodPathAndBody)
{
    // One row of the table: a case with the method, path and body type expected of it.
    struct Case {
        ApiDezedoz::Case value;
        const char* method;
        const char* path;
        std::optional<VexloHttpFetcher::TypeBody> typeBody;
    };
    using VexloHttpFetcher::TypeBody;
    // The last row brings its own base address, so its path lacks the /v1 of the others.
    const std::vector<Case> cases = {
        {ApiDezedoz::GetHistory{"rider", "tok"}, "GET", "/v1/users/rider/activities", TypeBody::URL},
        {ApiDezedoz::UploadUserAvatar{"tok", "rider", "png"}, "PUT", "/v1/users/rider/avatars", TypeBody::MultiPart},
        {ApiDezedoz::UploadActivity{"tok", "rider", "{}"}, "POST", "/v1/users/rider/activities", TypeBody::MultiPart},
        {ApiDezedoz::DeleteActivities{{"a"}, "tok", "rider"}, "POST", "/v1/users/rider/activities/bulk-delete",
         TypeBody::JSON},
        {ApiDezedoz::GetInstructors{"tok"}, "GET", "/v1/instructors", TypeBody::URL},
        {ApiDezedoz::GetItemDetail{"https://files.vexlo.test", "classes/a.json"}, "GET", "/classes/a.json",
         TypeBody::URL},
    };
    for (const auto& c : cases) {
        const ApiDezedoz resource(c.value);
        // Names the row in failure messages, as all rows share the same checks.
        SCOPED_TRACE(resource.description());
        const auto request = requestOf(c.value);
        EXPECT_EQ(request.httpMethod, c.method);
        EXPECT_EQ(request.url.percentEncodedPath(), c.path);
        EXPECT_EQ(resource.typeBody(), c.typeBody);
    }
    const auto avatar = requestOf(ApiDezedoz::UploadUserAvatar{"tok", "rider", "png"});
    EXPECT_EQ(avatar.value("Connection"), "Keep-Alive");
    EXPECT_EQ(avatar.value("Cache-Control"), "no-cache");
    // The built request names no content type for the avatar; the client tests see the multipart
    // one arrive at the service.
    EXPECT_FALSE(avatar.value("Content-type").has_value());
}

TEST(ApiDezedozTest, OutsideTextStaysOnePathSegment)
{
    // The slashes, question mark and hash are escaped, so the two dots do not stand alone as a
    // segment and no query or fragment begins.
    const auto request = requestOf(ApiDezedoz::GetHistory{"../admin/x?y#z", "tok"});
    EXPECT_EQ(request.url.percentEncodedPath(), "/v1/users/..%2Fadmin%2Fx%3Fy%23z/activities");
    // Both a missing query and an empty one are accepted.
    EXPECT_FALSE(request.url.query().has_value() && !request.url.query()->empty());
    const auto suggested = requestOf(ApiDezedoz::GetRandomListOfClases{"tok", "a b/c", std::nullopt, std::nullopt, {}});
    EXPECT_EQ(suggested.url.percentEncodedPath(), "/v1/users/a%20b%2Fc/classes/suggested");
}

TEST(ApiDezedozTest, BulkDeleteSendsTheIdentifiersAsAJsonObject)
{
    // The empty list must still send {"uuids":[]}, and "a" with "A" shows that neither case nor
    // near-duplicates are altered.
    for (const auto& uuids : {std::vector<std::string>{}, std::vector<std::string>{"a", "A"}}) {
        const auto request = requestOf(ApiDezedoz::DeleteActivities{uuids, "tok", "rider"});
        ASSERT_TRUE(request.httpBody.has_value());
        // Parsed before comparing, so spacing in the body does not matter.
        EXPECT_EQ(nlohmann::json::parse(*request.httpBody), (nlohmann::json{{"uuids", uuids}}));
        EXPECT_EQ(request.value("Content-type"), "application/json; charset=UTF-8");
    }
}

TEST(ApiDezedozTest, ActivityDocumentKeepsItsPortAndQueryAndGoesWithoutToken)
{
    // The escaped plus sign must stay %2B, since a bare + is often read as a space. The fragment
    // is there to show that it is dropped.
    auto components = Foundation::UrlComponents::parse(
                          "http://127.0.0.1:8080/files/activities/14a51b92.json?signature=a%2Bb&v=2#part")
                          .value();
    const ApiDezedoz resource(ApiDezedoz::GetActivity{components});
    EXPECT_FALSE(resource.token().has_value());
    EXPECT_FALSE(resource.typeBody().has_value());
    const auto request = requestOf(ApiDezedoz::GetActivity{components});
    EXPECT_EQ(request.url.absoluteString(), "http://127.0.0.1:8080/files/activities/14a51b92.json?signature=a%2Bb&v=2");
    EXPECT_EQ(request.httpMethod, "GET");
    // No headers at all, in contrast to the calls on the service's own address.
    EXPECT_TRUE(request.allHTTPHeaderFields().empty());
    EXPECT_FALSE(request.httpBody.has_value());
}

// Without a token no authorisation goes out; a body still says what it is.
TEST(ApiDezedozTest, EmptyTokenSetsNoAuthorization)
{
    // Two cases with an empty token and one that takes no token.
    for (const auto& value : {ApiDezedoz::Case(ApiDezedoz::GetInstructors{""}),
                              ApiDezedoz::Case(ApiDezedoz::DeleteActivities{{}, "", "rider"}),
                              ApiDezedoz::Case(ApiDezedoz::GetItemDetail{"https://files.vexlo.test", "a.json"})}) {
        const auto request = requestOf(value);
        auto fields = request.allHTTPHeaderFields();
        // Removes the content type and counts it: 1 for the deletion, which has a body, and 0 for
        // the two GETs. Whatever remains would be an unwanted header.
        const auto typed = std::erase_if(fields, [](const auto& field) { return field.first == "Content-type"; });
        EXPECT_EQ(typed, request.httpBody.has_value() ? 1U : 0U);
        EXPECT_TRUE(fields.empty());
    }
}

TEST(ApiDezedozTest, BaseUrlIsReadOnceForTheProcess)
{
    installBaseURL();
    // Building one request first makes sure the base URL has been read before the setting changes.
    const auto before = requestOf(ApiDezedoz::GetInstructors{"tok"});
    (void)Foundation::UserDefaults::standard()->set(ApiDezedoz::baseURLKey, std::string("https://other.vexlo.test"));
    // Built while the setting names another host, so an equal address proves that the stored value
    // was not read again. The setting is then put back for other tests.
    const auto after = requestOf(ApiDezedoz::GetInstructors{"tok"});
    (void)Foundation::UserDefaults::standard()->set(ApiDezedoz::baseURLKey, std::string(kBase));
    EXPECT_EQ(after.url, before.url);
    EXPECT_EQ(ApiDezedoz::serviceBaseURL(), kBase);
}

TEST(ApiDezedozTest, ExtraContentTypeAndDescriptionsLeaveTokensOut)
{
    EXPECT_EQ(ApiDezedoz::extraContentType(),
              (std::map<std::string, std::string>{{"Accept", "text;q=0.9,*/*;q=0.8"},
                                                  {"Content-Type", "application/json; charset=utf-8"}}));
    // The description serves as trace text, so it may name the user but not the token.
    const ApiDezedoz resource(ApiDezedoz::DeleteActivities{{"a"}, "secret-token", "rider"});
    EXPECT_EQ(resource.description().find("secret-token"), std::string::npos);
    EXPECT_NE(resource.description().find("rider"), std::string::npos);
}

} // namespace
} // namespace VexloDezedozApi
