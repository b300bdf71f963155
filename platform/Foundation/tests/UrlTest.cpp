/*
 * Pins down how Url, UrlComponents and UrlEncoding treat the same text, above all where it is
 * percent-encoded and where it is decoded. Tables of inputs go through parsing, path appending,
 * reference resolution and component editing, and the result is compared as absoluteString() or as
 * single parts. Several checks run in both directions, so that text written by one type must be
 * read back by another with the same meaning. Results that can fail are tested before they are
 * dereferenced or are unwrapped with value().
 */
#include <optional>
#include <string_view>

#include <gtest/gtest.h>

#include "Foundation/Url.h"
#include "Foundation/UrlComponents.h"
#include "Foundation/UrlEncoding.h"

namespace Foundation {
namespace {

// The component may hold several segments: its slashes stay separators, whereas '?', '#' and a
// lone '%' are escaped so that they cannot start a query, a fragment or an escape. An existing
// query stays behind the new path, as in "/v1?page=2" becoming "/v1/classes?page=2".
TEST(UrlTest, AppendingPathComponentJoinsWithOneSlashAndEncodes)
{
    struct Case {
        const char* base;
        const char* component;
        const char* expected;
    };
    const Case cases[] = {
        {"https://api.example.com/v1", "classes", "https://api.example.com/v1/classes"},
        {"https://api.example.com/v1/", "classes", "https://api.example.com/v1/classes"},
        {"https://api.example.com/v1", "/classes", "https://api.example.com/v1/classes"},
        {"https://api.example.com/v1/", "/classes", "https://api.example.com/v1/classes"},
        {"https://api.example.com", "classes", "https://api.example.com/classes"},
        {"https://api.example.com/v1", "users/abc/activities", "https://api.example.com/v1/users/abc/activities"},
        {"https://api.example.com/v1", "a b", "https://api.example.com/v1/a%20b"},
        {"https://api.example.com/v1", "what?x=1", "https://api.example.com/v1/what%3Fx=1"},
        {"https://api.example.com/v1", "tag#1", "https://api.example.com/v1/tag%231"},
        {"https://api.example.com/v1", "100%", "https://api.example.com/v1/100%25"},
        {"https://api.example.com/v1", "jos\xC3\xA9", "https://api.example.com/v1/jos%C3%A9"},
        {"https://api.example.com/v1?page=2", "classes", "https://api.example.com/v1/classes?page=2"},
        {"http://127.0.0.1:8080/api/", "classes", "http://127.0.0.1:8080/api/classes"},
        {"https://api.example.com/v1", "", "https://api.example.com/v1"},
    };
    for (const auto& c : cases) {
        const auto base = Url::parse(c.base);
        // Must be the fatal form, since the next line dereferences base.
        ASSERT_TRUE(base.has_value()) << c.base;
        EXPECT_EQ(base->appendingPathComponent(c.component).absoluteString(), c.expected)
            << c.base << " + " << c.component;
    }
}

// Puts raw user names into the middle of a path by three routes and expects the same URL from
// each. A slash in the name must become %2F: "../admin" turns into "..%2Fadmin", where the two
// dots are no longer a whole segment and so do not step up a level.
TEST(UrlTest, UserNameEncodedAsOneSegmentCannotEscapeItsPathLevel)
{
    struct Case {
        const char* userName;
        const char* expectedPath;
        const char* decodedSegment;
    };
    // The accented name is split into two literals because a hex escape takes every hex digit that
    // follows; in one literal, the letter 'a' would be read as part of \xAD.
    const Case cases[] = {
        {"rider@example.com", "/v1/users/rider@example.com/activities", "rider@example.com"},
        {"a/b", "/v1/users/a%2Fb/activities", "a/b"},
        {"../admin", "/v1/users/..%2Fadmin/activities", "../admin"},
        {"who?me", "/v1/users/who%3Fme/activities", "who?me"},
        {"tag#1", "/v1/users/tag%231/activities", "tag#1"},
        {"two words", "/v1/users/two%20words/activities", "two words"},
        {"Mar\xC3\xAD"
         "a",
         "/v1/users/Mar%C3%ADa/activities",
         "Mar\xC3\xAD"
         "a"},
        {"50%off", "/v1/users/50%25off/activities", "50%off"},
    };
    const Url base = Url::parse("https://api.example.com/v1").value();
    for (const auto& c : cases) {
        const std::string expectedUrl = std::string("https://api.example.com") + c.expectedPath;
        // For "50%off" this gives "50%25off". The appender below must keep that escape as it is;
        // encoding it again would give "50%2525off".
        const std::string encoded = UrlEncoding::encodePathSegment(c.userName);
        EXPECT_EQ(UrlEncoding::percentDecode(encoded), c.decodedSegment);
        // Through the path appender (escapes kept), segment by segment, and through components.
        EXPECT_EQ(base.appendingPathComponent("users/" + encoded + "/activities").absoluteString(), expectedUrl);
        // appendingPathSegment takes the raw name and encodes it itself, so passing it the encoded
        // text would escape the '%' signs twice.
        EXPECT_EQ(base.appendingPathComponent("users")
                      .appendingPathSegment(c.userName)
                      .appendingPathComponent("activities")
                      .absoluteString(),
                  expectedUrl);
        UrlComponents components = UrlComponents::parse("https://api.example.com/v1").value();
        ASSERT_TRUE(components.setPercentEncodedPath(std::string("/v1/users/") + encoded + "/activities").has_value());
        EXPECT_EQ(components.url().value().absoluteString(), expectedUrl) << c.userName;
        // The path member shows decoded text, so "a/b" looks like two segments here. The URL
        // checked above still carries %2F, which the decoded path alone could not reproduce.
        EXPECT_EQ(components.path, std::string("/v1/users/") + c.decodedSegment + "/activities");
    }
}

TEST(UrlTest, ParseAccessorsAndErrors)
{
    // One URL with every part filled in. The user name before '@' must not end up in the host,
    // path() is decoded while percentEncodedPath() is not, and query() keeps its escapes, which
    // only queryItems() resolves.
    const Url url = Url::parse("https://user@api.example.com:8443/a%20b/c?x=1&y=two%20words&flag#frag").value();
    EXPECT_EQ(url.scheme(), "https");
    EXPECT_EQ(url.host(), "api.example.com");
    EXPECT_EQ(url.port(), 8443);
    EXPECT_EQ(url.path(), "/a b/c");
    EXPECT_EQ(url.percentEncodedPath(), "/a%20b/c");
    EXPECT_EQ(url.query(), "x=1&y=two%20words&flag");
    EXPECT_EQ(url.fragment(), "frag");
    // A name without '=' has no value at all, so "flag" pairs with nullopt.
    const std::vector<UrlQueryItem> items{{"x", "1"}, {"y", "two words"}, {"flag", std::nullopt}};
    EXPECT_EQ(url.queryItems(), items);

    // With a custom scheme the word after "//" is still the host, and a port that is not written
    // is reported as missing.
    const Url custom = Url::parse("vexlofitness://login?code=abc&state=xyz").value();
    EXPECT_EQ(custom.scheme(), "vexlofitness");
    EXPECT_EQ(custom.host(), "login");
    EXPECT_FALSE(custom.port().has_value());

    using namespace std::string_literals;
    // The s suffix builds std::string values with their full length; a plain C string would end at
    // the \0 and hide the last case. Port 99999 is beyond the 16-bit limit of 65535, and %7F
    // stands for a control character in the host.
    for (const std::string& bad : {""s, "classes"s, "/relative/path"s, "https://"s, "https://host:99999/"s, "://x"s,
                                   "https://ho%7Fst/"s, "https://host/a\0b"s}) {
        const auto parsed = Url::parse(bad);
        EXPECT_FALSE(parsed.has_value()) << bad;
        if (!parsed) {
            EXPECT_EQ(parsed.error().code, ErrorCode::invalidUrl);
        }
    }
}

// libcurl rewrites some file: forms into text it rejects itself or that drops the query; such a
// URL is refused instead of handed out.
TEST(UrlTest, ParsedTextParsesAgainToTheSameUrlOrTheParseFails)
{
    // One input with the text it must be written as, or nullopt where parsing has to fail.
    struct Case {
        std::string_view input;
        std::optional<std::string_view> text; // nullopt: refused
    };
    // The accepted rows show which rewriting is allowed: the scheme becomes lower case but the
    // host keeps its case, "localhost" is dropped from a file URL, and an empty path before '?'
    // becomes "/".
    const Case cases[] = {
        {"file:00", std::nullopt},
        {"file:.?", std::nullopt},
        {"file:..?a", std::nullopt},
        {"file:a?b", std::nullopt},
        {"file:/tmp/x?a", std::nullopt},
        {"file:///tmp/x?a", std::nullopt},
        {"file:///tmp/x", "file:///tmp/x"},
        {"file://localhost/a", "file:///a"},
        {"file:/tmp/x", "file:///tmp/x"},
        {"HTTPS://Example.COM/a?b=c", "https://Example.COM/a?b=c"},
        {"vexlofitness://class?id=1", "vexlofitness://class/?id=1"},
    };
    for (const auto& [input, text] : cases) {
        const auto parsed = Url::parse(input);
        if (!text) {
            // The streamed message is evaluated only when the check fails, which is when parsed
            // holds a URL, so the dereference is valid.
            EXPECT_FALSE(parsed.has_value()) << input << " gave " << parsed->absoluteString();
            if (!parsed) {
                EXPECT_EQ(parsed.error().code, ErrorCode::invalidUrl) << input;
            }
            continue;
        }
        ASSERT_TRUE(parsed.has_value()) << input << ": " << parsed.error().message;
        EXPECT_EQ(parsed->absoluteString(), *text) << input;
        const auto again = Url::parse(parsed->absoluteString());
        ASSERT_TRUE(again.has_value()) << input;
        EXPECT_EQ(again->absoluteString(), parsed->absoluteString()) << input;
    }
    // Resolving would produce a file URL with a query, which is refused just as in the table
    // above.
    const Url base = Url::parse("file:///tmp/a").value();
    EXPECT_FALSE(base.resolve("b?x=1").has_value());
}

TEST(UrlTest, ResolvesReferencesAgainstABase)
{
    // A relative reference replaces the last segment, "index.json". For "../b.json" the folder
    // "/files/activities/" is left as well, which gives "/files/b.json".
    const Url base = Url::parse("https://cdn.example.com/files/activities/index.json").value();
    EXPECT_EQ(base.resolve("a1.json").value().absoluteString(), "https://cdn.example.com/files/activities/a1.json");
    EXPECT_EQ(base.resolve("/root.json").value().absoluteString(), "https://cdn.example.com/root.json");
    EXPECT_EQ(base.resolve("https://other.example.com/x").value().absoluteString(), "https://other.example.com/x");
    const auto components = UrlComponents::resolving("../b.json?v=2", base).value();
    EXPECT_EQ(components.host, "cdn.example.com");
    EXPECT_EQ(components.path, "/files/b.json");
    EXPECT_EQ(components.queryItems, (std::vector<UrlQueryItem>{{"v", "2"}}));
}

TEST(UrlTest, ComponentsQueryItemsEncodeNamesAndValues)
{
    struct Case {
        UrlQueryItem item;
        const char* encoded;
    };
    // Characters that would change how the query splits are escaped: "a&b=c" written raw would
    // read back as two items. '+' is escaped too, because form decoding takes it for a space. ':',
    // '/' and ',' stay as they are.
    const Case cases[] = {
        {{"page", "2"}, "page=2"},
        {{"q", "a b"}, "q=a%20b"},
        {{"q", "a&b=c"}, "q=a%26b%3Dc"},
        {{"q", "1+1"}, "q=1%2B1"},
        {{"redirect_uri", "vexlofitness://login"}, "redirect_uri=vexlofitness://login"},
        {{"scope", "read,activity:write"}, "scope=read,activity:write"},
        {{"name", "jos\xC3\xA9"}, "name=jos%C3%A9"},
        {{"hash", "#x"}, "hash=%23x"},
        {{"flag", std::nullopt}, "flag"},
        {{"empty", ""}, "empty="},
    };
    for (const auto& c : cases) {
        UrlComponents components = UrlComponents::parse("https://id.example.com/auth").value();
        components.queryItems = std::vector<UrlQueryItem>{c.item};
        const Url url = components.url().value();
        EXPECT_EQ(url.query(), c.encoded) << c.item.name;
        // Round trip: reading the URL back gives the same decoded item.
        EXPECT_EQ(UrlComponents(url).queryItems, std::vector<UrlQueryItem>{c.item}) << c.item.name;
    }
}

TEST(UrlTest, ComponentsFormUrlsOrFailClearly)
{
    // Fills the components step by step: url() has to fail without a scheme, and then with a
    // scheme but no host.
    UrlComponents components;
    EXPECT_FALSE(components.url().has_value());
    components.scheme = "https";
    EXPECT_FALSE(components.url().has_value());
    components.host = "api.example.com";
    components.port = 8080;
    // Neither the leading slash nor the escape for the space is given here; url() must supply
    // both.
    components.path = "classes/a b";
    components.appendQueryItem("page", "1");
    components.appendQueryItem("pageSize", "20");
    components.fragment = "top";
    EXPECT_EQ(components.url().value().absoluteString(),
              "https://api.example.com:8080/classes/a%20b?page=1&pageSize=20#top");
    // Above 65535, so the port is rejected when the URL is formed, not when the field is assigned.
    components.port = 70000;
    EXPECT_FALSE(components.url().has_value());
    // An empty item list still writes "?", none writes nothing.
    UrlComponents plain = UrlComponents::parse("https://x.example.com/p").value();
    EXPECT_FALSE(plain.queryItems.has_value());
    plain.queryItems = std::vector<UrlQueryItem>{};
    EXPECT_EQ(plain.percentEncodedQuery(), "");
}

// Decoding has no partial result: one bad escape fails the whole text. "%4" is cut short and "%zz"
// is not hexadecimal. "%C3" is a well-formed escape but leaves a lead byte without its
// continuation, and "%C0%AF" is an overlong form of '/', which UTF-8 forbids. '+' is left alone.
TEST(UrlTest, PercentDecodeRejectsBrokenEscapesAndInvalidUtf8)
{
    EXPECT_EQ(UrlEncoding::percentDecode("a%20b%2Fc"), "a b/c");
    EXPECT_EQ(UrlEncoding::percentDecode("a+b"), "a+b");
    EXPECT_FALSE(UrlEncoding::percentDecode("100%").has_value());
    EXPECT_FALSE(UrlEncoding::percentDecode("%4").has_value());
    EXPECT_FALSE(UrlEncoding::percentDecode("%zz").has_value());
    EXPECT_FALSE(UrlEncoding::percentDecode("%C3").has_value());
    EXPECT_FALSE(UrlEncoding::percentDecode("%C0%AF").has_value());
}

} // namespace
} // namespace Foundation
