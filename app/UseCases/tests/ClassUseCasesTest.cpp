/*
 * Runs the use cases for classes and instructors against the HTTP service and the store that the
 * fixture supplies, and checks what reaches the caller, the state registry and the store. Each
 * test starts a use case, keeps its subscription in a local, and pumps until a registry entry or a
 * gathered completion shows the end. Classes and instructors of the background context are read
 * through waitOnQueue, because they belong to that context's queue and not to the test's thread.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Domain/AuthenticationType.h"
#include "Foundation/Url.h"
#include "TestSupport/WaitOnQueue.h"
#include "UseCases/GetDetailMediaItem.h"
#include "UseCases/GetRandomClass.h"
#include "UseCases/GetWeekMediaItem.h"
#include "UseCases/InstructorUseCases.h"
#include "VexloContainer/Instructor.h"
#include "VexloContainer/MediaItem.h"
#include "VexloDezedozApi/MediaItemApiProviderImpl.h"
#include "support/ActivityServiceFixture.h"

namespace {

using namespace VexloUseCases;
using namespace VexloUseCases::testing;
using Kind = VexloDezedozStates::Kind;
using MediaItems = std::vector<std::shared_ptr<VexloContainer::MediaItem>>;
constexpr const char* kFirstClass = "03f59550-c8b4-5335-8602-7c670cfd80a2";

class ClassUseCasesTest : public ActivityServiceFixture {
protected:
    // The parse result is dereferenced unchecked, so the identifier must give a well-formed URL.
    // It need not name a class that exists: the all-zero identifier is how the tests get a failed
    // request.
    Foundation::Url classDocument(const std::string& uuid) const
    {
        return *Foundation::Url::parse(service().baseUrl() + "/files/classes/" + uuid + ".json");
    }

    // Counts by identifier on the background queue, so a second row for the same class shows as 2
    // and an untouched store as 0.
    std::size_t storedClasses(const std::string& uuid)
    {
        return TestSupport::waitOnQueue(*m_background, [&] {
            return m_background->fetch(VexloContainer::MediaItem::fetchRequest(storeUuid(uuid)))->size();
        });
    }

    // Gives a new use case on each call, while the registry, the provider and the background
    // context are shared. Outcomes of separate calls therefore meet in the same registry.
    std::shared_ptr<GetDetailMediaItemImpl> detail()
    {
        return std::make_shared<GetDetailMediaItemImpl>(m_mediaApi, m_states, m_background, m_store.scheduler);
    }

    // This initialiser runs after the base class's constructor and before SetUp, so the fixture
    // must have its client ready by the end of construction.
    std::shared_ptr<const VexloDezedozApi::MediaItemApiProviderImpl> m_mediaApi =
        std::make_shared<const VexloDezedozApi::MediaItemApiProviderImpl>(*m_client);
};

TEST_F(ClassUseCasesTest, TheDetailUpdatesTheStoredClassInPlaceAndReportsIt)
{
    // The seeded row has the identifier of the document about to be fetched. An update in place
    // leaves a count of 1, where an insert would make it 2, and the title shows whether the
    // fetched values replaced "stale".
    TestSupport::waitOnQueue(*m_background, [&] {
        auto item = VexloContainer::MediaItem::create(m_background);
        item->setUuid(storeUuid(kFirstClass));
        item->setTitle("stale");
        item->setJsonUrl(classDocument(kFirstClass).absoluteString());
        EXPECT_TRUE(m_background->save());
    });
    auto useCase = detail();
    auto subscription = useCase->execute(classDocument(kFirstClass), RegisterReferences::detailMediaItem);
    // Waits for any outcome and not for success alone, so a failure ends the wait and shows up in
    // the check of the kind below.
    ASSERT_TRUE(pumpUntil([&] { return kind(RegisterReferences::detailMediaItem).has_value(); }));
    const auto state = m_states.state(RegisterReferences::detailMediaItem);
    ASSERT_EQ(state->kind, Kind::loadedModel);
    // The state holds its model by a more general type. The cast back gives null for any other
    // model, and the check after it stops the test before the item is used.
    const auto item = std::dynamic_pointer_cast<VexloContainer::MediaItem>(state->model);
    ASSERT_TRUE(item);
    EXPECT_EQ(storedClasses(kFirstClass), 1U);
    EXPECT_EQ(TestSupport::waitOnQueue(*m_background, [&] { return item->title(); }), "Endurance Ride 20'");
    EXPECT_FALSE(TestSupport::waitOnQueue(*m_background, [&] { return item->blocks().empty(); }));
}

TEST_F(ClassUseCasesTest, AFailedDetailIsReportedAndALaterSuccessReplacesIt)
{
    auto useCase = detail();
    // The reference passed to execute is the key under which the outcome is filed. Both runs use
    // the same one, so the registry must end with 1 entry and not 2.
    auto failing = useCase->execute(classDocument("00000000-0000-0000-0000-000000000000"), RegisterReferences::history);
    ASSERT_TRUE(pumpUntil([&] { return kind(RegisterReferences::history).has_value(); }));
    EXPECT_EQ(kind(RegisterReferences::history), Kind::failure);

    auto working = useCase->execute(classDocument(kFirstClass), RegisterReferences::history);
    // Asks for the kind itself: the failure's entry is still in the registry, so has_value() would
    // already be true before the second run has ended.
    ASSERT_TRUE(pumpUntil([&] { return kind(RegisterReferences::history) == Kind::loadedModel; }));
    EXPECT_EQ(m_states.states.get().size(), 1U);
}

// Each refresh tells its caller its own end, whatever else reports for the same screen: one that
// is refused and a late one that stores its class, run side by side for one screen, each hear
// their own outcome; the registry's entry is the last to land; a cancelled one hears nothing.
TEST_F(ClassUseCasesTest, EachRefreshTellsItsCallerItsOwnOutcome)
{
    // The classes as the screens hold them, in the screens' context.
    const auto storedWithDocument = [&](const std::string& uuid) {
        auto item = VexloContainer::MediaItem::create(m_store.main);
        item->setUuid(storeUuid(uuid));
        item->setJsonUrl(classDocument(uuid).absoluteString());
        EXPECT_TRUE(m_store.main->save());
        return item;
    };
    const auto known = storedWithDocument(kFirstClass);
    const auto unknown = storedWithDocument("00000000-0000-0000-0000-000000000000");
    // The delay of 500 ms, applied once, holds back the first class's answer until the unknown one
    // has been refused. That fixes the order in `told` and makes the loaded class the last entry
    // to land.
    service().addFault(
        {{"path", "/files/classes/" + std::string(kFirstClass) + ".json"}, {"delayMs", 500}, {"times", 1}});
    std::vector<std::string> told;
    // No error means the class was stored. The name is copied into the callback, but `told` is
    // held by reference, so it is declared before the subscriptions and is destroyed after them.
    const auto tell = [&told](std::string who) {
        return [&told, who](const std::optional<UseCaseError>& error) {
            told.push_back(who + (error ? " failed" : " stored"));
        };
    };
    auto late = detail()->execute(known, RegisterReferences::detailMediaItem, tell("late"));
    auto refused = detail()->execute(unknown, RegisterReferences::detailMediaItem, tell("refused"));
    auto cancelled = detail()->execute(unknown, RegisterReferences::detailMediaItem, tell("cancelled"));
    cancelled.cancel();
    ASSERT_TRUE(pumpUntil([&] { return told.size() == 2; }));
    // Both expected outcomes are in by now. One more turn of the main loop lets a stray report
    // from the cancelled run land, which the exact comparison below would show as a third entry.
    m_store.runMainLoop();
    EXPECT_EQ(told, (std::vector<std::string>{"refused failed", "late stored"}));
    EXPECT_EQ(kind(RegisterReferences::detailMediaItem), Kind::loadedModel);
    service().clearFaults();
}

// Callers make a use case for each refresh and keep only its subscription: the outcome, a failure
// above all (it comes after the chain that held the use case has ended), still reaches the
// registry. Mend: the report held the use case weakly and a failure was dropped without a trace.
TEST_F(ClassUseCasesTest, AUseCaseKeptOnlyByItsSubscriptionStillReportsItsOutcome)
{
    struct Case {
        const char* name;
        std::string uuid;
        Kind reported;
    };
    for (const auto& [name, uuid, reported] : {Case{"a failure", "00000000-0000-0000-0000-000000000000", Kind::failure},
                                               Case{"a class", kFirstClass, Kind::loadedModel}}) {
        SCOPED_TRACE(name);
        // Without this the failure of the first case would still be filed, has_value() would be
        // true at once, and the second case would read the wrong outcome.
        m_states.removeAll();
        // The pointer returned by detail() is gone at the end of this statement, so from here on
        // the test holds nothing but the subscription.
        auto subscription = detail()->execute(classDocument(uuid), RegisterReferences::detailMediaItem);
        ASSERT_TRUE(pumpUntil([&] { return kind(RegisterReferences::detailMediaItem).has_value(); }));
        EXPECT_EQ(kind(RegisterReferences::detailMediaItem), reported);
    }
}

TEST_F(ClassUseCasesTest, AClassWithoutTrainingBlocksIsAClearErrorAndNothingIsStored)
{
    const auto path = "/files/classes/" + std::string(kFirstClass) + ".json";
    // Starts from the service's own document and empties only its blocks, so nothing else in it
    // can be the cause of the error.
    auto document = service().getJson(path, token());
    document["blocks"] = nlohmann::json::array();
    // The edited body is served once with status 200. The request itself succeeds, and the error
    // has to come from the content of the document.
    service().addFault({{"path", path}, {"status", 200}, {"body", document.dump()}, {"times", 1}});
    Gathered<std::shared_ptr<VexloContainer::MediaItem>> got;
    // Subscribes to the publisher and not through execute, so the test receives the error itself
    // and can look at its description.
    auto subscription =
        gather(detail()->publisher(classDocument(kFirstClass), RegisterReferences::detailMediaItem), got);
    ASSERT_TRUE(pumpUntil([&] { return got.ended(); }));
    ASSERT_TRUE(got.error);
    EXPECT_NE(got.error->description.find("no training blocks"), std::string::npos);
    // No row was seeded in this test, so 0 shows that the refused document left nothing behind.
    EXPECT_EQ(storedClasses(kFirstClass), 0U);
}

TEST_F(ClassUseCasesTest, RandomClassesLeaveOutTheNamedOnesAndDrawFourTimes)
{
    // The picker returns index 0 each time, which makes the draws predictable: as long as nothing
    // is removed between them, they all give the first candidate.
    auto first = std::make_shared<GetRandomClassImpl>(m_mediaApi, token(), "refresh", m_background,
                                                      [](std::size_t) { return std::size_t{0}; });
    Gathered<MediaItems> got;
    auto subscription = gather(first->execute(*Foundation::Uuid::parse(kFirstClass), {}), got);
    ASSERT_TRUE(pumpUntil([&] { return got.ended(); }));
    ASSERT_FALSE(got.error) << got.error->description;
    ASSERT_EQ(got.values.size(), 1U);
    ASSERT_EQ(got.values[0].size(), GetRandomClassImpl::draws);
    const auto drawn = TestSupport::waitOnQueue(*m_background, [&] { return got.values[0][0]->uuid(); });
    for (const auto& item : got.values[0]) {
        EXPECT_EQ(item, got.values[0][0]) << "a draw does not remove the class";
        EXPECT_NE(TestSupport::waitOnQueue(*m_background, [&] { return item->uuid(); }), storeUuid(kFirstClass));
    }

    Gathered<MediaItems> again;
    // Leaves out the class drawn in the first run as well. The picker still returns 0, so if the
    // extra identifier were ignored the same class would be drawn again.
    auto second =
        gather(first->execute(*Foundation::Uuid::parse(kFirstClass), {Foundation::Uuid(drawn.bytes())}), again);
    ASSERT_TRUE(pumpUntil([&] { return again.ended(); }));
    ASSERT_EQ(again.values.size(), 1U);
    for (const auto& item : again.values[0]) {
        EXPECT_NE(TestSupport::waitOnQueue(*m_background, [&] { return item->uuid(); }), drawn);
    }
}

TEST_F(ClassUseCasesTest, TheWeeksClassIsTheCataloguesFirst)
{
    GetWeekMediaItemImpl useCase(*m_client, token(), "refresh");
    Gathered<std::shared_ptr<VexloContainer::MediaItem>> got;
    auto subscription = gather(useCase.execute(m_background), got);
    ASSERT_TRUE(pumpUntil([&] { return got.ended(); }));
    ASSERT_FALSE(got.error) << got.error->description;
    ASSERT_EQ(got.values.size(), 1U);
    ASSERT_TRUE(got.values[0]);
    EXPECT_EQ(TestSupport::waitOnQueue(*m_background, [&] { return got.values[0]->uuid(); }), storeUuid(kFirstClass));
    EXPECT_TRUE(got.finished);
}

TEST_F(ClassUseCasesTest, InstructorsAreStoredOncePerIdentifierAndReadBack)
{
    auto useCase = GetInstructorsUseCaseImpl::make(m_authentication, *m_client, m_background);
    ASSERT_TRUE(useCase);
    std::size_t count = 0;
    // The second round receives the same instructors again. The stored total is then compared with
    // the count of one round, so storing them twice would show as double the number.
    for (int round = 0; round < 2; ++round) {
        Gathered<std::vector<std::shared_ptr<VexloContainer::Instructor>>> got;
        auto subscription = gather(useCase->execute(), got);
        ASSERT_TRUE(pumpUntil([&] { return got.ended(); }));
        ASSERT_FALSE(got.error) << got.error->description;
        ASSERT_EQ(got.values.size(), 1U);
        count = got.values[0].size();
    }
    // Guards the comparison below, which would also hold for 0 and 0.
    EXPECT_GT(count, 0U);
    const auto stored = TestSupport::waitOnQueue(
        *m_background, [&] { return m_background->fetch(VexloContainer::Instructor::fetchRequest())->size(); });
    EXPECT_EQ(stored, count);

    GetInstructorUseCaseImpl one(m_background);
    Gathered<std::shared_ptr<VexloContainer::Instructor>> known;
    auto first = gather(one.execute(storeUuid("bcb39e70-e79d-5132-88d4-645a33870467")), known);
    // An unknown identifier is an ordinary outcome here: one value arrives, it is null, and there
    // is no error.
    Gathered<std::shared_ptr<VexloContainer::Instructor>> unknown;
    auto second = gather(one.execute(storeUuid("00000000-0000-0000-0000-000000000001")), unknown);
    ASSERT_TRUE(pumpUntil([&] { return known.ended() && unknown.ended(); }));
    ASSERT_EQ(known.values.size(), 1U);
    EXPECT_TRUE(known.values[0]);
    ASSERT_EQ(unknown.values.size(), 1U);
    EXPECT_FALSE(unknown.values[0]);
    EXPECT_FALSE(unknown.error);

    // Without a refresh token make gives no use case. This comes last because it changes the
    // authentication that the steps above depend on.
    m_authentication.refreshToken.reset();
    EXPECT_FALSE(GetInstructorsUseCaseImpl::make(m_authentication, *m_client, m_background));
}

} // namespace
