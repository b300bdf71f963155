/*
 * Checks how a resource's settings become a URL request, without sending anything. Each test fills
 * a TestResource through make(), calls request() and inspects the URL, method, headers, body and
 * timeout, or the error. A table covers the combinations of body type, token and base URL, and
 * smaller tests cover additional parameters, text that cannot be written as JSON, bad base URLs
 * and method names. The last test stands apart and checks which host names count as this machine.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "VexloHttpFetcher/LoopbackHost.h"
#include "VexloHttpFetcher/Method.h"
#include "support/TestResource.h"

namespace VexloHttpFetcher {
namespace {

using testing::TestResource;
using Headers = std::vector<std::pair<std::string, std::string>>;

// Sets each input of a request in one call, so a table row shows all that matters to it. An absent
// token and an empty one are passed differently but must give the same request, and an absent body
// type is a case of its own.
TestResource make(Method method, std::string path, nlohmann::json parameters, std::optional<std::string> token,
                  std::optional<TypeBody> body, std::string base = "https://api.example.com/v1")
{
    TestResource resource;
    resource.methodValue = method;
    resource.pathValue = std::move(path);
    resource.parametersValue = std::move(parameters);
    resource.tokenValue = std::move(token);
    resource.bodyValue = body;
    resource.baseValue = std::move(base);
    return resource;
}

// Headers are compared as vectors, so their order counts as well as their names and values.
const Headers kJsonHeaders{{"Authorization", "Bearer tok"},
                           {"Accept", "application/json"},
                           {"Content-type", "application/json; charset=UTF-8"}};
const Headers kFormHeaders{{"Authorization", "Bearer tok"},
                           {"Accept", "application/json"},
                           {"Content-type", "application/x-www-form-urlencoded"}};
// Without a token the Authorization and Accept headers are both left out, and only the type of the
// body remains.
const Headers kJsonTypeOnly{{"Content-type", "application/json; charset=UTF-8"}};
const Headers kFormTypeOnly{{"Content-type", "application/x-www-form-urlencoded"}};
// This set has no Content-type, although the body sent with it is form-encoded.
const Headers kMultiPartHeaders{{"Authorization", "Bearer tok"},
                                {"Accept", "application/json"},
                                {"Connection", "Keep-Alive"},
                                {"Cache-Control", "no-cache"}};

TEST(RequestBuildingTest, Table)
{
    // Rows are independent, and each name states the rule it pins down. Parameters are JSON
    // objects, whose keys come out sorted, so the expected queries and bodies list them in that
    // order.
    const struct {
        const char* name;
        TestResource resource;
        // Query values are escaped in full: "a b&c=d+e" becomes "a%20b%26c%3Dd%2Be". In a path,
        // existing escapes survive while a lone percent sign is escaped: "x%2Fy/100%" becomes
        // "x%2Fy/100%25". URL parameters also displace a query in the base, so "?old=1" gives way
        // to "?page=1", whereas a JSON body leaves "?old=1" in place.
        std::string url;
        std::string method;
        // The type header does not depend on the token for JSON and SERIAL bodies, but URL
        // parameters without a token give no headers at all. With a token and no body type, the
        // form headers are expected.
        Headers headers;
        // No value means the request has no body, which differs from an empty one: SERIAL
        // parameters {"n": 1} hold no text, so the body is "", while URL parameters leave it
        // absent.
        std::optional<std::string> body;
    } cases[] = {
        {"JSON body without token still says its type",
         make(Method::POST, "users", {{"a", 1}}, std::string(), TypeBody::JSON), "https://api.example.com/v1/users",
         "POST", kJsonTypeOnly, "{\n  \"a\": 1\n}"},
        {"JSON body with token", make(Method::POST, "users", {{"a", 1}}, "tok", TypeBody::JSON),
         "https://api.example.com/v1/users", "POST", kJsonHeaders, "{\n  \"a\": 1\n}"},
        {"absent token is like an empty one", make(Method::PUT, "users", {{"a", "b"}}, std::nullopt, TypeBody::SERIAL),
         "https://api.example.com/v1/users", "PUT", kFormTypeOnly, "a=b"},
        {"URL parameters go into the query",
         make(Method::GET, "classes", {{"page", 2}, {"size", 20}}, "tok", TypeBody::URL),
         "https://api.example.com/v1/classes?page=2&size=20", "GET", kFormHeaders, std::nullopt},
        {"URL parameters are rendered as text and escaped",
         make(Method::GET, "q", {{"b", true}, {"f", 2.5}, {"s", "a b&c=d+e"}}, std::nullopt, TypeBody::URL),
         "https://api.example.com/v1/q?b=true&f=2.5&s=a%20b%26c%3Dd%2Be",
         "GET",
         {},
         std::nullopt},
        {"URL parameters replace the base's query",
         make(Method::GET, "q", {{"page", 1}}, std::nullopt, TypeBody::URL, "https://h.example/api?old=1"),
         "https://h.example/api/q?page=1",
         "GET",
         {},
         std::nullopt},
        {"other bodies keep the base's query",
         make(Method::POST, "q", {{"page", 1}}, std::nullopt, TypeBody::JSON, "https://h.example/api?old=1"),
         "https://h.example/api/q?old=1", "POST", kJsonTypeOnly, "{\n  \"page\": 1\n}"},
        {"SERIAL keeps only text values",
         make(Method::POST, "f", {{"name", "x y"}, {"count", 5}}, std::nullopt, TypeBody::SERIAL),
         "https://api.example.com/v1/f", "POST", kFormTypeOnly, "name=x%20y"},
        {"SERIAL escapes values but not keys",
         make(Method::POST, "f", {{"my key", "a&b=c"}}, std::nullopt, TypeBody::SERIAL), "https://api.example.com/v1/f",
         "POST", kFormTypeOnly, "my key=a%26b%3Dc"},
        {"SERIAL escape set, non-ASCII untouched",
         make(Method::POST, "f", {{"v", "!*'();:@&=+$,/?%#[] \xc3\xa9-_.~"}}, std::nullopt, TypeBody::SERIAL),
         "https://api.example.com/v1/f", "POST", kFormTypeOnly,
         "v=%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D%20\xc3\xa9-_.~"},
        {"SERIAL without text values gives an empty body", make(Method::POST, "f", {{"n", 1}}, "tok", TypeBody::SERIAL),
         "https://api.example.com/v1/f", "POST", kFormHeaders, ""},
        {"MultiPart is form-encoded with its own headers",
         make(Method::POST, "up", {{"k", "v w"}}, "tok", TypeBody::MultiPart), "https://api.example.com/v1/up", "POST",
         kMultiPartHeaders, "k=v%20w"},
        {"method JSON is sent as its raw value",
         make(Method::JSON, "x", nlohmann::json::object(), std::nullopt, std::nullopt),
         "https://api.example.com/v1/x",
         "JSON",
         {},
         std::nullopt},
        {"absent body type with token", make(Method::DELETE, "x", {{"a", "b"}}, "tok", std::nullopt),
         "https://api.example.com/v1/x", "DELETE", kFormHeaders, std::nullopt},
        {"one slash joins base and path",
         make(Method::GET, "/users/me", {}, std::nullopt, std::nullopt, "https://h.example/api/"),
         "https://h.example/api/users/me",
         "GET",
         {},
         std::nullopt},
        {"characters a path cannot hold are escaped, escapes kept",
         make(Method::GET, "users/a b?c#d/x%2Fy/100%", {}, std::nullopt, std::nullopt),
         "https://api.example.com/v1/users/a%20b%3Fc%23d/x%2Fy/100%25",
         "GET",
         {},
         std::nullopt},
    };
    for (const auto& c : cases) {
        // Adds the row's name to failures inside the loop, which would otherwise all point to the
        // same lines.
        SCOPED_TRACE(c.name);
        const auto request = c.resource.request();
        // Must stop the test here, since the checks below dereference the result. Rows after a
        // failing one are then not run.
        ASSERT_TRUE(request.has_value()) << request.error().description();
        EXPECT_EQ(request->url.absoluteString(), c.url);
        EXPECT_EQ(request->httpMethod, c.method);
        EXPECT_EQ(request->allHTTPHeaderFields(), c.headers);
        EXPECT_EQ(request->httpBody, c.body);
        // Holds for each row, as no row sets a timeout of its own.
        EXPECT_EQ(request->timeoutInterval, std::chrono::seconds(60));
    }
}

TEST(RequestBuildingTest, AdditionalParametersChangeNothing)
{
    const auto resource = make(Method::POST, "users", {{"a", "b"}}, "tok", TypeBody::SERIAL);
    const auto plain = resource.request();
    // One additional key is new and the other clashes with "a", so both adding and overriding
    // would show up in the body.
    const auto extra = resource.request({{"ignored", "yes"}, {"a", "c"}});
    ASSERT_TRUE(plain && extra);
    EXPECT_EQ(plain->url, extra->url);
    EXPECT_EQ(plain->allHTTPHeaderFields(), extra->allHTTPHeaderFields());
    EXPECT_EQ(plain->httpBody, extra->httpBody);
}

TEST(RequestBuildingTest, UnwritableJsonGivesNoBodyButKeepsTheHeaders)
{
    // These two bytes are not valid UTF-8, so the JSON library cannot write them as text.
    const auto resource = make(Method::POST, "users", {{"name", "\xff\xfe"}}, "tok", TypeBody::JSON);
    const auto request = resource.request();
    // The request itself still succeeds. The failure shows only as an absent body, and the
    // Content-type header stays.
    ASSERT_TRUE(request.has_value());
    EXPECT_FALSE(request->httpBody.has_value());
    EXPECT_EQ(request->allHTTPHeaderFields(), kJsonHeaders);
}

TEST(RequestBuildingTest, BaseUrlThatDoesNotParseIsAnError)
{
    // An empty text, one without a scheme and a path without a host must each be refused when the
    // request is built, with badURL as the code.
    for (const auto* base : {"", "not a url", "/relative/path"}) {
        const auto request = make(Method::GET, "x", {}, std::nullopt, std::nullopt, base).request();
        ASSERT_FALSE(request.has_value()) << base;
        EXPECT_EQ(request.error().code, URLError::Code::badURL);
    }
}

TEST(RequestBuildingTest, MethodRawValues)
{
    // Converting to the raw value and back must return the same method, so a method added to one
    // direction only would fail once it is listed here.
    for (const auto method : {Method::GET, Method::POST, Method::PUT, Method::PATCH, Method::DELETE, Method::JSON}) {
        EXPECT_EQ(methodFromRawValue(rawValue(method)), method);
    }
    // Names are matched by exact case, and a real HTTP method that the enumeration lacks gives no
    // value instead of a default.
    EXPECT_FALSE(methodFromRawValue("get").has_value());
    EXPECT_FALSE(methodFromRawValue("HEAD").has_value());
}

// Plain http goes only to this machine: a name that merely begins like a loopback address
// belongs to whoever registers it.
TEST(LoopbackHostTest, OnlyThisMachinesNamesAndAddresses)
{
    const std::vector<std::pair<std::string, bool>> cases{
        {"localhost", true},          {"::1", true},           {"[::1]", true},
        {"127.0.0.1", true},          {"127.255.1.0", true},   {"127.evil.example", false},
        {"127.0.0.1.example", false}, {"127.0.0.1a", false},   {"127.0.0.256", false},
        {"127.0.0", false},           {"127..0.1", false},     {"127.0.0.1.", false},
        {"128.0.0.1", false},         {"0127.0.0.1", false},   {"", false},
        {"localhost.example", false}, {"example.test", false},
    };
    for (const auto& [host, loopback] : cases) {
        EXPECT_EQ(isLoopbackHost(host), loopback) << host;
    }
}

} // namespace
} // namespace VexloHttpFetcher
