#include <string>

#include <gtest/gtest.h>

#include "ClientName.h"

using namespace VXCommDeviceFramework;

namespace {

// A name of 99 bytes or fewer is given whole; a longer one is cut to 99 bytes, or before the
// UTF-8 sequence that the 99th byte would split, at every position a sequence can be split.
TEST(ClientNameTest, LongNamesAreCutWithoutSplittingASequence)
{
    const struct {
        const char* what;
        std::string sequence;
    } cases[] = {
        {"two bytes (e acute)", "\xC3\xA9"},
        {"three bytes (euro sign)", "\xE2\x82\xAC"},
        {"four bytes (musical G clef)", "\xF0\x9D\x84\x9E"},
    };
    for (const auto& c : cases) {
        // `inside` bytes of the sequence fall within the first 99: 0 leaves it out, its length keeps it.
        for (std::size_t inside = 0; inside <= c.sequence.size(); ++inside) {
            SCOPED_TRACE(::testing::Message() << c.what << ", " << inside << " bytes of it within 99");
            const std::string before(kClientNameBytes - inside, 'a');
            const std::string name = before + c.sequence + "tail";
            const std::string expected = inside == c.sequence.size() ? before + c.sequence : before;
            EXPECT_EQ(clientName(name), expected);
        }
    }
}

TEST(ClientNameTest, NamesThatFitAreGivenWhole)
{
    for (const std::string& name : {std::string{}, std::string("Tacx Neo 2T"), std::string(kClientNameBytes, 'W'),
                                    std::string(kClientNameBytes - 2, 'W') + "\xC3\xA9"}) {
        EXPECT_EQ(clientName(name), name);
    }
    EXPECT_EQ(clientName(std::string(kClientNameBytes + 1, 'W')), std::string(kClientNameBytes, 'W'));
}

} // namespace
