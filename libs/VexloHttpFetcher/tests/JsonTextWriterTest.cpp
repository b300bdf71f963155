/*
 * Checks the JSON text encoder against the nlohmann library, which serves as the reference. One
 * test draws nested values from a seeded generator and compares both texts byte for byte. The
 * others encode records through KeyedWriter: they compare the error for text that is not UTF-8,
 * and the order of members when a record writes them unsorted or twice. Expected texts are nearly
 * all computed with the library's own dump() at run time, so they follow that library's
 * formatting.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "VexloHttpFetcher/JsonTextWriter.h"
#include "VexloHttpFetcher/JsonWriter.h"
#include "VexloHttpFetcher/VexloEncoder.h"

namespace VexloHttpFetcher {
namespace {

using nlohmann::json;
using namespace std::string_literals;

/// Values of every kind the JSON library holds, drawn from one seed.
class ValueMaker {
public:
    explicit ValueMaker(std::uint32_t seed) : m_random(seed) {}

    // Picks one of eight kinds, where the last two are containers that call back with depth + 1.
    // Beyond depth 3 only the six scalar kinds can be picked, so containers sit at depths 0 to 3
    // and the recursion ends at depth 4.
    json value(int depth)
    {
        switch (below(depth > 3 ? 6 : 8)) {
        case 0:
            return nullptr;
        case 1:
            return below(2) == 1;
        case 2:
            return text();
        case 3:
            // Random 64-bit patterns are nearly always huge, so a shift of 0 to 63 spreads the
            // lengths of the numbers. The signed shift keeps the sign: shifting by 63 leaves 0 or
            // -1, where the unsigned case below leaves 0 or 1.
            return std::bit_cast<std::int64_t>(bits()) >> below(64);
        case 4:
            return bits() >> below(64);
        case 5:
            return real();
        case 6: {
            auto array = json::array();
            for (auto count = below(5); count > 0; --count) {
                array.push_back(value(depth + 1));
            }
            return array;
        }
        default: {
            auto object = json::object();
            for (auto count = below(5); count > 0; --count) {
                // A key drawn twice overwrites the earlier member, so the object may end up with
                // fewer members than the count.
                object[text()] = value(depth + 1);
            }
            return object;
        }
        }
    }

private:
    // The generator yields 32 bits per draw, so two draws fill the 64.
    std::uint64_t bits() { return (std::uint64_t{m_random()} << 32) | m_random(); }
    // Gives 0 to bound - 1, since the distribution includes both ends. The bound must be at least
    // 1: zero would wrap around to the largest size.
    std::size_t below(std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(m_random); }

    double real()
    {
        static constexpr double chosen[] = {0.0, -0.0, 0.1, 1.0, -2.5, 1e-320, 1e300, 250.7, 1e19, 123456789.125};
        if (below(2) == 0) {
            return chosen[below(std::size(chosen))];
        }
        // Starting from infinity makes the loop run at least once. Bit patterns that are infinite
        // or NaN are drawn again, because JSON has no number for them.
        double value = std::numeric_limits<double>::infinity();
        while (!std::isfinite(value)) {
            value = std::bit_cast<double>(bits());
        }
        return value;
    }

    // Plain letters, every byte JSON escapes, and UTF-8 of every length.
    std::string text()
    {
        // The zero byte needs the s suffix: as a plain literal it would end at once and give an
        // empty string.
        static const std::string pieces[] = {
            "a",
            "Z",
            " ",
            "\"",
            "\\",
            "/",
            "\b",
            "\f",
            "\n",
            "\r",
            "\t",
            "\x01",
            "\x1f",
            "\x7f",
            "\0"s,
            "\xC3\xA9",
            "\xE2\x82\xAC",
            "\xF0\x9F\x9A\xB4",
            "\xEF\xBB\xBF",
            "\xF4\x8F\xBF\xBF",
        };
        std::string text;
        for (auto count = below(6); count > 0; --count) {
            text += pieces[below(std::size(pieces))];
        }
        return text;
    }

    std::mt19937 m_random;
};

TEST(JsonTextWriterTest, WritesWhatTheJsonLibraryDumps)
{
    // A fixed seed lets a failing round be repeated with the same standard library.
    ValueMaker maker(7);
    for (int round = 0; round < 2000; ++round) {
        const auto value = maker.value(0);
        const auto text = VexloEncoder::dump(value);
        ASSERT_TRUE(text.has_value()) << value.dump();
        ASSERT_EQ(*text, value.dump());
    }
}

// Holds two faults of different kinds, with the bad text written first, so the test can tell which
// one is reported.
struct BadTextThenNotFinite {
    void encode(KeyedWriter& writer) const
    {
        writer.write("text", "\xff"s);
        writer.write("number", std::nan(""));
    }
};

TEST(JsonTextWriterTest, TextsThatAreNotUtf8FailAsTheJsonLibraryReportsThem)
{
    // Covers a byte that never occurs in UTF-8, sequences cut short, overlong forms, a surrogate,
    // a code point above U+10FFFF, a stray continuation byte and a wrong second byte.
    for (const auto& bad : {"\xff"s, "a\xC3"s, "\xE0\x80\x80"s, "ok\xED\xA0\x80"s, "\xF4\x90\x80\x80"s, "\xC3\xA9\x80"s,
                            "\xF0\x9F\x9A"s, "\xC1\xBF"s, "\xE2\x28\xA1"s}) {
        std::string expected;
        try {
            (void)json(bad).dump();
        } catch (const json::exception& error) {
            expected = error.what();
        }
        // The text stays empty if dump() did not throw, which would leave nothing to compare with.
        ASSERT_FALSE(expected.empty());
        const auto written = VexloEncoder().encode(bad);
        ASSERT_FALSE(written.has_value()) << expected;
        EXPECT_EQ(written.error().debugDescription, expected);
        EXPECT_TRUE(written.error().codingPath.empty());
    }
    // A failure of another kind wins, wherever the bad text is.
    const auto both = VexloEncoder().encode(BadTextThenNotFinite{});
    ASSERT_FALSE(both.has_value());
    EXPECT_EQ(both.error().codingPath, std::vector<std::string>{"number"});
}

/// A record that writes the members it is given, in that order.
struct Members {
    // A vector of pairs rather than a JSON object, because an object would sort the keys and drop
    // repeats before the writer saw them.
    std::vector<std::pair<std::string, json>> members;

    void encode(KeyedWriter& writer) const
    {
        for (const auto& [key, value] : members) {
            writer.write(key, value);
        }
    }
};

/// A record whose members are records written out of key order.
struct Outer {
    Members first;
    Members second;

    void encode(KeyedWriter& writer) const
    {
        writer.write("z", first);
        writer.write("a", second);
        writer.write("m", std::vector<Members>{first, second});
    }
};

// Members come out in key order, the later of two with one key counting, however the record
// lists them: as the JSON library's objects hold them.
TEST(JsonTextWriterTest, MembersComeOutInKeyOrderWhateverTheWritingOrder)
{
    // Keys sort by unsigned bytes, so the result runs "", "B", "a", "b", "\xC3\xA9", and "a" holds
    // 2.5 rather than "x".
    const Members shuffled{{{"b", 1}, {"a", "x"}, {"\xC3\xA9", true}, {"B", nullptr}, {"a", 2.5}, {"", json::array()}}};
    json expected = json::object();
    for (const auto& [key, value] : shuffled.members) {
        expected[key] = value;
    }
    EXPECT_EQ(VexloEncoder().encode(shuffled).value(), expected.dump());

    const Members ordered{{{"a", 1}, {"b", 2}}};
    const Outer outer{shuffled, ordered};
    // The library reads a braced list as an object only if each element is a pair led by a string.
    // The list under "m" starts with an object, so it stays an array.
    const json outerExpected = {{"z", expected}, {"a", {{"a", 1}, {"b", 2}}}, {"m", {expected, {{"a", 1}, {"b", 2}}}}};
    EXPECT_EQ(VexloEncoder().encode(outer).value(), outerExpected.dump());
    EXPECT_EQ(VexloEncoder().encode(Members{}).value(), "{}");
}

} // namespace
} // namespace VexloHttpFetcher
