/*
 * Checks the value semantics of FocusFields, which carries either a bare case or a case with a
 * record or UUID. One list holds values that must all differ, and comparing every pair covers
 * equality and inequality in both directions. Separately built twins are then compared for
 * equality and for equal hashes, which a hashed container needs to find a key again.
 */
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "Components/FocusFields.h"

namespace VexloComponents {
namespace {

using Case = FocusFields::Case;

TEST(FocusFieldsTest, ValuesAreEqualOnlyForTheSameCaseAndIdentifierAndEqualOnesHashAlike)
{
    const auto uuid = Foundation::Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F").value();
    // Differs from the first UUID in its last byte alone, so a comparison that stops early would
    // fail.
    const auto other = Foundation::Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E60").value();
    const VexloContainer::ObjectID record{VexloContainer::EntityKind::Activity, 7};
    // A second object with the same contents as record, so the equality below has to come from the
    // values and not from object identity.
    const VexloContainer::ObjectID sameRecord{VexloContainer::EntityKind::Activity, 7};
    const VexloContainer::ObjectID otherRecord{VexloContainer::EntityKind::Activity, 8};

    std::vector<FocusFields> distinct = {FocusFields::row(record), FocusFields::row(otherRecord),
                                         FocusFields::rowUUID(uuid), FocusFields::rowUUID(other)};
    for (const auto kind : {Case::dashboard, Case::featured, Case::lastActivities, Case::randomClass, Case::closeMenu,
                            Case::playOrPause, Case::devicesButton, Case::closeButton, Case::navigationBar}) {
        distinct.push_back(FocusFields::plain(kind));
    }
    for (std::size_t i = 0; i < distinct.size(); ++i) {
        for (std::size_t j = 0; j < distinct.size(); ++j) {
            // With 4 payload values and 9 plain ones this makes 13 x 13 comparisons; just the 13
            // on the diagonal may be equal.
            EXPECT_EQ(distinct[i] == distinct[j], i == j) << i << " vs " << j;
        }
    }

    const std::hash<FocusFields> hash;
    EXPECT_EQ(FocusFields::row(record), FocusFields::row(sameRecord));
    EXPECT_EQ(hash(FocusFields::row(record)), hash(FocusFields::row(sameRecord)));
    EXPECT_EQ(FocusFields::rowUUID(uuid), FocusFields::rowUUID(uuid));
    EXPECT_EQ(hash(FocusFields::rowUUID(uuid)), hash(FocusFields::rowUUID(uuid)));
    EXPECT_EQ(hash(FocusFields::plain(Case::closeButton)), hash(FocusFields::plain(Case::closeButton)));
    EXPECT_EQ(FocusFields::row(record).kind(), Case::row);
    EXPECT_EQ(FocusFields::rowUUID(uuid).kind(), Case::rowUUID);
}

} // namespace
} // namespace VexloComponents
