/*
 * Holds JsonDocument to the behaviour of the JSON library and checks how JsonReader walks a parsed
 * document. The comparison tests pass each text to disagreement(), whose result is empty when both
 * readings match; the texts come from a written list, from random changes to a few seeds and from
 * a directory of files. printable() renders a text for the failure message. The last test starts
 * at root() and follows members and children to their values, keys and paths.
 */
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VexloHttpFetcher/JsonDocument.h"
#include "VexloHttpFetcher/JsonReader.h"
#include "support/ReferenceReading.h"

namespace VexloHttpFetcher {
namespace {

using namespace std::string_literals;
using testing::disagreement;

// Gives a one-line, ASCII-only form of any bytes: control characters and non-ASCII are escaped.
// The replace handler matters because dump() otherwise throws on invalid UTF-8, which many of
// these inputs contain on purpose.
std::string printable(const std::string& data)
{
    return nlohmann::json(data).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

// Every text the JSON library's strict parse reads, the reader reads alike (each number of the
// same kind), and every text it refuses the reader refuses with the words its brackets call for.
TEST(JsonDocumentTest, ReadsEveryTextAsTheJsonLibraryDoes)
{
    // The elements are std::string and the rows with a NUL byte use the s suffix, which keeps the
    // full length; built from a plain literal, "[1,2]\0garbage" would end after the bracket and
    // test nothing new.
    const std::string cases[] = {
        // Values of every kind, at the root too.
        "null",
        "true",
        "false",
        "0",
        "-0",
        "7",
        "-7",
        "2.5",
        "-0.0",
        "1E2",
        "1e+2",
        "1e-2",
        "\"text\"",
        "[]",
        "{}",
        " [1, 2.0, -3, \"4\"] ",
        "{\"a\": {\"b\": [null, true]}}",
        "[\"\\u00e9\\n\\t\\\"\\\\\\/\"]",
        "[\"\\uD834\\uDD1E\"]",
        "[\"\\u0000\"]",
        "[\"caf\xC3\xA9\"]",
        "\n\r\t 1 \n",
        // Numbers at and beyond the widths: whole numbers past 64 bits are real numbers.
        "9223372036854775807",
        "9223372036854775808",
        "18446744073709551615",
        "18446744073709551616",
        "-9223372036854775808",
        "-9223372036854775809",
        "123456789012345678901234567890",
        "1e308",
        "1e-400",
        "1e0000000000000000000001",
        "-1e-0000000000000000000001",
        "[1e0000000000000000000001]",
        "1e400",
        "-1e400",
        "[1e99999999999999999999]",
        "1e0000000000000000000001 2",
        "0.1e1",
        // Malformed numbers.
        "01",
        "-01",
        "1.",
        ".5",
        "+1",
        "-",
        "1e",
        "1e+",
        "[1x]",
        "[2.]",
        "[-a]",
        "0x10",
        "Infinity",
        "NaN",
        // Malformed atoms and structure.
        "nul",
        "nulls",
        "null1",
        "tru",
        "truex",
        "trues",
        "falsey",
        "tRue",
        "[nulls]",
        "[trues]",
        "{\"a\":falsey}",
        "[nul]",
        "{\"a\":nul}",
        "[1,]",
        "[,]",
        "[1 2]",
        "[1,,2]",
        "{\"a\" 1}",
        "{\"a\":1,}",
        "{,}",
        "{\"a\"}",
        "{\"a\":}",
        "{1:2}",
        "[[1]",
        "[1]]",
        "{\"a\":[}",
        "[1] x",
        "1 2",
        "{} {}",
        "\"x\" 1",
        "\"x\"\"y\"",
        "true 1",
        "false,",
        "null 1",
        "1 x",
        "-0 0",
        "2.5]",
        "[1]/",
        "",
        "  ",
        "\x0c[1]",
        "[1]\x0b",
        // Texts: escapes, control bytes, UTF-8.
        "[\"\\x\"]",
        "[\"\\u12\"]",
        "[\"\\ud800\"]",
        "[\"\\udc00\"]",
        "[\"\\ud800\\u0041\"]",
        "[\"a\tb\"]",
        "[\"a\x01\"]",
        "[\"\xff\"]",
        "\xff",
        "[\"\xC0\x80\"]",
        "[\"\xED\xA0\x80\"]",
        "[\"\xF4\x90\x80\x80\"]",
        "[\"unterminated]",
        // A byte-order mark, and NUL bytes: the input ends at one outside a text.
        "\xEF\xBB\xBF[1]",
        "\xEF\xBB[1]",
        "[1] \xEF\xBB\xBF",
        "[1,2]\0garbage"s,
        "[1,\0 2]"s,
        "\0"s,
        "[\"a\0b\"]"s,
        "[1]\0"s + std::string(300, '['),
        // Two members with one key: the later counts.
        "{\"a\":1,\"b\":2,\"a\":3}",
        "{\"a\":{\"x\":1},\"a\":[2]}",
        "{\"\\u0061\":1,\"a\":2}",
        // Nesting at and beyond the limit, before and after the text stops being valid.
        std::string(256, '[') + std::string(256, ']'),
        std::string(257, '[') + std::string(257, ']'),
        std::string(256, '[') + "{}" + std::string(256, ']'),
        std::string(300, '[') + "x",
        "[1,]" + std::string(300, '['),
        "[\"" + std::string(300, '[') + "\"]",
        "]]]]" + std::string(256, '[') + std::string(256, ']'),
        std::string(2000, '['),
    };
    for (const auto& data : cases) {
        EXPECT_EQ(disagreement(data), "") << printable(data);
    }
}

// Texts a step or two away from valid ones: each byte dropped, doubled or changed, slices
// repeated, the text cut short.
TEST(JsonDocumentTest, AgreesWithTheJsonLibraryOnMutatedDocuments)
{
    const std::vector<std::string> seeds = {
        R"({"total":2,"classes":[{"uuid":"03f59550-c8b4-5335-8602-7c670cfd80a2","title":"Ride \"20'\"\n",)"
        R"("duration":1200000,"enabled":true,"level":-1,"rate":4.5e-1,"tags":[],"extra":null}]})",
        R"([0,-0,1e5,-2.25E-3,18446744073709551615,"\u00e9\ud834\udd1e\\",{"a":{"a":[[[]]]}},false])",
        "{\"caf\xC3\xA9\":\"\xE2\x82\xAC\",\"k\":[1,{\"k\":2}],\"k\":\"last\"}",
    };
    // Mixes structural characters, digits, letters of the JSON literals, whitespace, control bytes
    // and pieces of UTF-8 sequences, among them the three bytes of a byte-order mark. NUL is
    // appended last.
    const std::string alphabet = "[]{}\",:\\0123456789eE.-+ tfnulrs\t\n\x01\x7f\xc3\xa9\xff\xef\xbb\xbf"s + '\0';
    // The fixed seed makes a failure repeatable with the same standard library; the distribution's
    // results may differ between libraries. The generator is shared by all seeds, so adding or
    // reordering seeds changes the texts made from the later ones.
    std::mt19937 random(20240611);
    // Both ends are included: pick(2) gives 0, 1 or 2. For an index, pass size - 1, and never for
    // an empty string, where the subtraction would wrap around.
    const auto pick = [&](std::size_t size) { return std::uniform_int_distribution<std::size_t>(0, size)(random); };
    for (const auto& seed : seeds) {
        // Tries every proper prefix, from the empty text up to the seed without its last byte.
        for (std::size_t at = 0; at < seed.size(); ++at) {
            EXPECT_EQ(disagreement(seed.substr(0, at)), "") << printable(seed.substr(0, at));
        }
        for (int round = 0; round < 3000; ++round) {
            std::string data = seed;
            const auto steps = 1 + pick(2);
            // Takes one to three steps. Erasing can empty a short text, and the check for that
            // must come before pick(data.size() - 1).
            for (std::size_t step = 0; step < steps && !data.empty(); ++step) {
                const auto at = pick(data.size() - 1);
                switch (pick(3)) {
                case 0:
                    data.erase(at, 1);
                    break;
                case 1:
                    data.insert(data.begin() + static_cast<std::ptrdiff_t>(at), alphabet[pick(alphabet.size() - 1)]);
                    break;
                case 2:
                    data[at] = alphabet[pick(alphabet.size() - 1)];
                    break;
                default:
                    // Copies up to eight bytes from anywhere in the text, fewer near its end, and
                    // inserts them at another place. A length of 0 changes nothing, and a one-byte
                    // slice put back beside itself doubles that byte.
                    data.insert(at, data.substr(pick(data.size() - 1), pick(8)));
                    break;
                }
            }
            const auto difference = disagreement(data);
            // Stops at the first difference, so one fault in the reader does not report thousands
            // of the 9000 mutated texts.
            ASSERT_EQ(difference, "") << printable(data);
        }
    }
}

TEST(JsonDocumentTest, TheFuzzCorpusReadsAsTheJsonLibraryReadsIt)
{
    std::size_t read = 0;
    // VEXLO_JSON_CORPUS has to be defined by the build as the path of a directory. Its entries are
    // read without descending into subdirectories.
    for (const auto& entry : std::filesystem::directory_iterator(VEXLO_JSON_CORPUS)) {
        // Binary mode keeps the bytes as stored, with no translation of line ends.
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        EXPECT_EQ(disagreement(data), "") << entry.path();
        ++read;
    }
    // Without this an empty directory would pass with nothing compared.
    EXPECT_GT(read, 0U);
}

TEST(JsonDocumentTest, ReadersWalkValuesMembersAndTheirPaths)
{
    const auto document = JsonDocument::parse(R"({"list":[10,{"name":"a","name":"b"}],"empty":{},"x":null})");
    ASSERT_TRUE(document.has_value());
    const auto root = document->root();
    EXPECT_TRUE(root.isObject());
    EXPECT_EQ(root.size(), 3U);
    EXPECT_TRUE(root.codingPath().empty());

    std::vector<std::string> keys;
    for (const auto member : root.children()) {
        keys.emplace_back(member.key());
    }
    // Members come in the order of the text, not sorted by key, which would put "empty" first.
    EXPECT_EQ(keys, (std::vector<std::string>{"list", "empty", "x"}));

    const auto list = root.member("list");
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), 2U);
    std::vector<JsonReader> elements(list->children().begin(), list->children().end());
    EXPECT_EQ(elements[0].unsignedInteger(), 10U);
    // Array elements have no key, so it is empty here; their place shows up in the path as [1]
    // below.
    EXPECT_EQ(elements[0].key(), "");
    const auto name = elements[1].member("name");
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(name->text(), "b") << "the later of two members with one key";
    EXPECT_EQ(name->codingPath(), (std::vector<std::string>{"list", "[1]", "name"}));
    // Converting to the library's type keeps the later duplicate as well, in line with member().
    EXPECT_EQ(elements[1].json(), (nlohmann::json{{"name", "b"}}));

    const auto empty = root.member("empty");
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->size(), 0U);
    EXPECT_FALSE(empty->member("name").has_value());
    EXPECT_EQ(empty->children().begin(), empty->children().end());
    EXPECT_FALSE(root.member("missing").has_value());
    // A member that is present with a null value is found, unlike "missing" above.
    EXPECT_TRUE(root.member("x")->isNull());
    // Asking a value that is not an object for a member gives no value; it is not an error.
    EXPECT_FALSE(root.member("x")->member("x").has_value());
}

} // namespace
} // namespace VexloHttpFetcher
