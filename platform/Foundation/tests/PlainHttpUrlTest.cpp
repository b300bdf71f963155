/*
 * Compares a short parsing path for plain http and https URLs with libcurl's parser, which serves
 * as the reference. The short path may decline any input, but when it answers, its text must equal
 * libcurl's. A table fixes which inputs it takes and checks that Url::parse matches libcurl in
 * result and error; a second test feeds generated texts through the same comparison. Widening the
 * short path means updating the table and passing both tests.
 */
#include <random>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "CurlUrl.h"
#include "Foundation/Url.h"
#include "PlainHttpUrl.h"

namespace Foundation {
namespace {

// What the short path must guarantee: whenever it answers, libcurl gives the same text.
void expectSameAsCurl(std::string_view input)
{
    const auto plain = detail::plainHttpUrl(input);
    // Declining is always acceptable here, so a short path that refused everything would pass this
    // helper; the table's second field guards against that.
    if (!plain) {
        return;
    }
    const auto curl = detail::curlParsedText(input);
    // A failed ASSERT leaves only this helper, not the test that called it, so callers that want
    // to stop must check for failure themselves.
    ASSERT_TRUE(curl.has_value()) << "short path accepted what libcurl refuses: \"" << input << "\"";
    EXPECT_EQ(*plain, *curl) << input;
}

TEST(PlainHttpUrlTest, AnswersOnlyWhereLibcurlAgrees)
{
    struct Case {
        std::string_view input;
        bool plain; // whether the short path takes it rather than leaving it to libcurl
    };
    using namespace std::string_view_literals;
    // The sv suffix on the NUL row keeps the bytes after the NUL; a plain literal would end there
    // and become an ordinary, accepted URL. The literal with the non-ASCII host is split because
    // the hex escape would otherwise take the following "c" as another digit. Dots matter in the
    // path but not in the query, so "?a/../b" is plain while "/a/./b/../c" is not, and escaped
    // dots are left as written.
    const Case cases[] = {
        {"https://media.vexlo.test/classes/03f59550/thumbnail-big.png", true},
        {"http://api.example.com:8080/v1/classes?page=2&size=20", true},
        {"https://a.example.com", true},
        {"https://a.example.com:443/x", true},
        {"https://a.example.com/x%41%2f%2E%2e/y", true},
        {"https://a.example.com/x:@!$&'()*+,;=~_-./y", true},
        {"https://a.example.com/x?a/../b?c=d:e@f", true},
        {"https://a.example.com//x", true},
        {"https://a-b.c1.example/", true},
        // Userinfo, IPv6 hosts and IPv4 addresses (which libcurl rewrites: "1.2.3" is 1.2.0.3).
        {"https://user:pw@a.example.com/", false},
        {"https://user@a.example.com/", false},
        {"https://[::1]:8080/x", false},
        {"http://127.0.0.1:8080/api/", false},
        {"https://1.2.3/x", false},
        {"https://0x7f.1/x", false},
        {"https://a.0x10/x", false},
        // Ports libcurl rewrites or refuses.
        {"https://a.example.com:/x", false},
        {"https://a.example.com:0080/x", false},
        {"https://a.example.com:0/x", false},
        {"https://a.example.com:65535/x", true},
        {"https://a.example.com:65536/x", false},
        {"https://a.example.com:123456/x", false},
        {"https://a.example.com:8o/x", false},
        // Letter case, odd hosts, dot segments, empty query, fragments.
        {"HTTPS://a.example.com/x", false},
        {"https://A.Example.com/x", false},
        {"https://a..example.com/x", false},
        {"https://a.example.com./x", false},
        {"https://.example.com/x", false},
        {"https://a_b.example.com/x", false},
        {"https://a.example.com/a/./b/../c", false},
        {"https://a.example.com/x/..", false},
        {"https://a.example.com/.", false},
        {"https://a.example.com/x?", false},
        {"https://a.example.com?q", false},
        {"https://a.example.com/x#frag", false},
        // Escapes, spaces, control bytes, non-ASCII (IDN), NUL.
        {"https://a.example.com/100%", false},
        {"https://a.example.com/x%zz", false},
        {"https://a.example.com/x%4", false},
        {"https://a.example.com/a b", false},
        {"https://a.example.com/a\tb", false},
        {"https://a.example.com/a\x7f", false},
        {"https://a.example.com/a\"b", false},
        {"https://a.example.com/a\\b", false},
        {"https://b\xC3\xBC"
         "cher.example/x",
         false},
        {"https://a.example.com/jos\xC3\xA9", false},
        {"https://a.example.com/a\0b"sv, false},
        {"https://ho%7Fst/", false},
        // Other schemes and forms.
        {"vexlofitness://login?code=abc", false},
        {"ftp://a.example.com/x", false},
        {"https:/a.example.com/x", false},
        {"https://", false},
        {"https:///x", false},
        {"", false},
        {"classes", false},
    };
    for (const auto& c : cases) {
        // This pins the choice of path itself, so a change that sends more or fewer inputs to
        // libcurl shows up even when the resulting text is the same.
        EXPECT_EQ(detail::plainHttpUrl(c.input).has_value(), c.plain) << c.input;
        expectSameAsCurl(c.input);
        // Whichever path answers, parsing gives what libcurl alone gives, errors included.
        const auto parsed = Url::parse(c.input);
        const auto curl = detail::curlParsedText(c.input);
        // This must be an ASSERT: the branches below read the text or the error of both results,
        // which is valid only if they agree on success.
        ASSERT_EQ(parsed.has_value(), curl.has_value()) << c.input;
        if (parsed) {
            EXPECT_EQ(parsed->absoluteString(), *curl) << c.input;
        } else {
            EXPECT_EQ(parsed.error().code, curl.error().code) << c.input;
            // Messages are compared too, so an error must read the same as the one libcurl's path
            // gives.
            EXPECT_EQ(parsed.error().message, curl.error().message) << c.input;
        }
    }
}

// Texts close to the plain form, built from the characters where the two parsers could part.
TEST(PlainHttpUrlTest, AgreesWithLibcurlOnGeneratedTexts)
{
    static constexpr std::string_view kPieces[] = {
        "a", "Z", "0",  "9",  "-",    "_",  ".",    "/",   ":",     "?",     "#",   "%",        "%2e",  "%4", "@",
        "[", "]", " ",  "~",  "..",   "./", "/..",  "0x",  "65535", "65536", "00",  "\xC3\xA9", "\x01", "&",  "=",
        "+", "'", "ab", "/p", ":443", ":0", "?q=1", "%41", "/.",    "//",    "0x1", ";",        "(",    "*",  "!",
    };
    // The fixed seed repeats the same sequence on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(20261216);
    // The distribution includes its upper bound, hence the size minus one.
    std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
    std::uniform_int_distribution<int> length(0, 12);
    for (int round = 0; round < 20000; ++round) {
        // Rounds cycle through the four starts. The last one ends inside a port, so the next piece
        // can extend it: "0" makes port 80, while "65535" makes 865535, which is out of range.
        // With no pieces drawn, the start is tested alone.
        static constexpr std::string_view kStarts[] = {"https://", "http://", "https://h.example",
                                                       "http://h.example:8"};
        std::string text(kStarts[static_cast<std::size_t>(round) % std::size(kStarts)]);
        const int count = length(random);
        for (int i = 0; i < count; ++i) {
            text += kPieces[piece(random)];
        }
        expectSameAsCurl(text);
        // Stops at the first mismatch, whose text has been printed, instead of going on through
        // the remaining rounds.
        if (HasFailure()) {
            return;
        }
    }
}

} // namespace
} // namespace Foundation
