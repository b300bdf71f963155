/*
 * Runs fetch predicates against an in-memory store and checks which records come back. The tests
 * cover texts full of SQL and wildcard characters, requests the store must refuse, the same
 * conditions on saved and unsaved records, and a key path through a related record. Each pass
 * builds a fresh StoreFixture, creates records in its main context and fetches through that
 * context. Where a test saves and then resets, the fetch that follows has to answer from the store
 * instead of from the objects just created.
 */
#include <gtest/gtest.h>

#include "VexloContainer/Activity.h"
#include "VexloContainer/InfoBlock.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/User.h"
#include "support/StoreFixture.h"

namespace VexloContainer {
namespace {

using testing::StoreFixture;
using testing::uuidFrom;
using P = Predicate<User>;

// The last entry gives its length, 3 + 1 + 6 = 10, because a string built from the bare literal
// would end at the NUL and hold only "nul".
const std::string hostileTexts[] = {
    "x' OR '1'='1", "Robert'); DROP TABLE User;--", "\" OR 1=1 --", "%_*?\\", std::string("nul\0inside", 10),
};

TEST(Predicates, HostileTextStaysData)
{
    StoreFixture store;
    for (const auto& text : hostileTexts) {
        User::create(store.main)->setUsername(text);
    }
    User::create(store.main)->setUsername("plain");
    ASSERT_TRUE(store.main->save());
    store.main->reset();
    for (const auto& text : hostileTexts) {
        auto found = store.main->fetch(User::fetchRequest(text));
        ASSERT_TRUE(found) << found.error().message;
        // Exactly one match is the point: a text that acted as a condition, such as the one with
        // OR '1'='1', could select all six records.
        ASSERT_EQ(found->size(), 1U) << text;
        EXPECT_EQ(found->front()->username(), text);
    }
    auto everyone = store.main->fetch(User::fetchRequest());
    ASSERT_TRUE(everyone);
    // Five hostile texts plus "plain" make six, which also shows that the DROP TABLE text left the
    // table in place.
    EXPECT_EQ(everyone->size(), std::size(hostileTexts) + 1);
}

TEST(Predicates, WrongValueKindOrKeyIsAnInvalidRequest)
{
    StoreFixture store;
    FetchRequest<User> request;
    // Building the mismatched predicate raises nothing; the error comes back as a value from the
    // fetch.
    request.predicate = P::equal(User::Key::uuid, std::string("not bytes"));
    auto wrongKind = store.main->fetch(request);
    ASSERT_FALSE(wrongKind);
    EXPECT_EQ(wrongKind.error().code, Error::Code::invalidRequest);
    request.predicate = P::equal(static_cast<User::Key>(99), 1);
    EXPECT_EQ(store.main->fetch(request).error().code, Error::Code::invalidRequest);
}

// Each predicate is checked twice: on saved records (compiled to SQL) and on the same records
// unsaved (evaluated in memory). Both must select the same riders.
TEST(Predicates, MemoryAndStoreAgree)
{
    struct Rider {
        const char* name;
        std::optional<std::string> username;
        std::int64_t weight;
        double ftp;
    };
    const Rider riders[] = {
        {"a", "ann", 60'000, 200.0}, {"b", std::nullopt, 80'000, 250.5}, {"c", "cid", 70'000, 180.0}};
    // Rider b has no username, so both the notEqual case and the negated equal case give only c:
    // as in SQL, comparing an absent value is neither true nor false, and negation does not change
    // that. The between case includes both ends, so 60'000 and 70'000 select a and c. An empty
    // list selects nobody.
    const struct {
        const char* label;
        P predicate;
        std::vector<std::string> expected;
    } cases[] = {
        {"equal", P::equal(User::Key::weight, 70'000), {"c"}},
        {"notEqual skips empty", P::notEqual(User::Key::username, std::string("ann")), {"c"}},
        {"isNull", P::isNull(User::Key::username), {"b"}},
        {"between", P::between(User::Key::weight, 60'000, 70'000), {"a", "c"}},
        {"real vs integer", P::compare(User::Key::ftp, Comparison::greater, 200), {"b"}},
        {"or", P::equal(User::Key::weight, 60'000) || P::isNull(User::Key::username), {"a", "b"}},
        {"not over empty", !P::equal(User::Key::username, std::string("ann")), {"c"}},
        {"in", P::in(User::Key::weight, std::vector<std::int64_t>{80'000, 1}), {"b"}},
        {"in empty", P::in(User::Key::weight, std::vector<std::int64_t>{}), {}},
        {"less text", P::compare(User::Key::username, Comparison::less, std::string("b")), {"a"}},
    };
    // A new store for each pass keeps the saved riders of the first out of the second.
    for (const bool saved : {true, false}) {
        StoreFixture store;
        for (const auto& rider : riders) {
            auto user = User::create(store.main);
            user->setFirstName(std::string(rider.name));
            user->setUsername(rider.username);
            user->setWeight(rider.weight);
            // 200.0, 250.5 and 180.0 are exact as floats, so the narrowing cannot move rider a
            // above the limit of 200 in the "real vs integer" case.
            user->setFtp(static_cast<float>(rider.ftp));
        }
        if (saved) {
            ASSERT_TRUE(store.main->save());
        }
        for (const auto& c : cases) {
            FetchRequest<User> request;
            request.predicate = c.predicate;
            // Sorting by first name fixes the order, since the names are compared as a list.
            request.sortDescriptors = {{User::Key::firstName, true}};
            auto found = store.main->fetch(request);
            ASSERT_TRUE(found) << c.label;
            std::vector<std::string> names;
            for (const auto& user : *found) {
                names.push_back(*user->firstName());
            }
            EXPECT_EQ(names, c.expected) << c.label << (saved ? " (saved)" : " (unsaved)");
        }
    }
}

TEST(Predicates, RelatedKeyPathMatchesUnsavedChildrenToo)
{
    StoreFixture store;
    auto item = MediaItem::create(store.main);
    item->setUuid(uuidFrom(1));
    ASSERT_TRUE(store.main->save());
    auto block = InfoBlock::create(store.main);
    block->setStartSeconds(10.0F);
    block->setMediaItem(item);
    // Only the item has been saved at this point. Getting the same pointer back proves that the
    // lookup followed the key path to the pending block and did not insert a second one.
    EXPECT_EQ(InfoBlock::takeToUpdateOrInsert(10.0F, uuidFrom(1), store.main), block);
    ASSERT_TRUE(store.main->save());
    store.main->reset();
    auto found = store.main->fetch(InfoBlock::fetchRequest(10.0F, uuidFrom(1)));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->size(), 1U);
    // Same start time but another item: an empty result shows that the related identifier takes
    // part in the match.
    EXPECT_TRUE(store.main->fetch(InfoBlock::fetchRequest(10.0F, uuidFrom(2)))->empty());
}

} // namespace
} // namespace VexloContainer
