/*
 * Covers the registry of screen states, the state values it holds, and the table of uploads in
 * flight. States are filed by screen, so an update replaces that screen's entry, and a change is
 * announced both by objectWillChange and by the publisher of the states. The upload test joins two
 * activities to the table through a start callback whose work it controls, stops them all, and
 * then looks at the work, the askers and the gates.
 */
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "Reactive/HandleEvents.h"
#include "Reactive/Just.h"
#include "Reactive/PassthroughSubject.h"
#include "UseCases/ManagerStates.h"
#include "VexloContainer/Activity.h"
#include "support/StoreFixture.h"

namespace {

using VexloUseCases::ManagerStates;
using VexloUseCases::RegisterReferences;
using VexloUseCases::VexloDezedozStates;
using Kind = VexloDezedozStates::Kind;

TEST(ManagerStatesTest, KeepsTheLatestStateOfEachScreenAndAnnouncesEveryChange)
{
    ManagerStates registry;
    int announced = 0;
    std::vector<std::size_t> sizes;
    auto willChange = registry.objectWillChange.sink([&](const auto&) { ++announced; });
    // This publisher hands over its present value on subscribing, which is the leading 0 in
    // `sizes`. objectWillChange sends nothing at that point, so `announced` counts changes alone.
    auto seen = registry.states.publisher().sink([&](const auto& states) { sizes.push_back(states.size()); });

    registry.update(VexloDezedozStates::loading(RegisterReferences::history));
    registry.update(VexloDezedozStates::withElement(Kind::uploading, RegisterReferences::inGame, std::nullopt));
    registry.update(VexloDezedozStates::failure(RegisterReferences::history, {"offline"}));

    ASSERT_EQ(registry.states.get().size(), 2U);
    EXPECT_EQ(registry.state(RegisterReferences::history)->kind, Kind::failure);
    EXPECT_EQ(registry.state(RegisterReferences::history)->error->description, "offline");
    EXPECT_EQ(registry.state(RegisterReferences::inGame)->kind, Kind::uploading);
    // A screen that was never updated has no state at all, which differs from having one of kind
    // `empty`.
    EXPECT_FALSE(registry.state(RegisterReferences::profile));

    registry.removeAll();
    EXPECT_TRUE(registry.states.get().empty());
    // Three updates and one removeAll make 4. The sizes run 0 on subscribing, 1 with history, 2
    // with inGame, still 2 when the failure replaces history's loading, and 0 after removeAll.
    EXPECT_EQ(announced, 4);
    EXPECT_EQ(sizes, (std::vector<std::size_t>{0, 1, 2, 2, 0}));
}

TEST(ManagerStatesTest, ScreenNamesAreReadLetterForLetter)
{
    // Relies on the references having the values 0 to 7 without a gap. If one is added to the
    // enum, this bound and the one in the test of eight screens have to follow.
    for (int i = 0; i < 8; ++i) {
        const auto id = static_cast<RegisterReferences>(i);
        EXPECT_EQ(VexloUseCases::registerReferences(VexloUseCases::rawValue(id)), id);
    }
    EXPECT_EQ(VexloUseCases::registerReferences("launcScreen"), RegisterReferences::launcScreen);
    // The match is exact: another spelling, another case, an empty text or a trailing space gives
    // no reference, and the caller has to deal with that.
    for (const char* other : {"launchScreen", "LauncScreen", "History", "", "inGame "}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(VexloUseCases::registerReferences(other));
    }
}

TEST(ManagerStatesTest, CodesAndQuestionsOfEachKind)
{
    const std::optional<Foundation::Uuid> uuid = *Foundation::Uuid::parse("4d88bcec-8ec9-5460-b148-4797504b0703");
    const auto history = RegisterReferences::history;
    const auto detail = RegisterReferences::detailActivity;
    // `deletingHistory` is the answer for the screen whatever the element. The last two columns
    // ask with std::nullopt, which is no wildcard: it matches only a state that has no element
    // itself. So deleting with an identifier gives true for the first question and false for the
    // second.
    struct Case {
        VexloDezedozStates state;
        // The number depends on the kind alone: uploading is 13 both with and without an
        // identifier.
        int code;
        bool deletingHistory;
        bool deletingNone;
        bool uploadingNone;
    };
    const std::vector<Case> cases{
        {VexloDezedozStates::empty(history), 0, false, false, false},
        {VexloDezedozStates::downloading(history, "https://127.0.0.1/a"), 1, false, false, false},
        {VexloDezedozStates::loading(history), 2, false, false, false},
        {VexloDezedozStates::loadedModel(history, nullptr), 8, false, false, false},
        {VexloDezedozStates::loadedModels(history, {}), 9, false, false, false},
        {VexloDezedozStates::withElement(Kind::uploadingActivitiesNotUpdated, history, {}), 10, false, false, false},
        {VexloDezedozStates::withElement(Kind::uploadedActivitiesNotUpdated, history, {}), 11, false, false, false},
        {VexloDezedozStates::withElement(Kind::uploaded, history, {}), 12, false, false, false},
        {VexloDezedozStates::withElement(Kind::uploading, history, {}), 13, false, false, true},
        {VexloDezedozStates::withElement(Kind::uploading, history, uuid), 13, false, false, false},
        {VexloDezedozStates::withElement(Kind::deleted, history, {}), 20, false, false, false},
        {VexloDezedozStates::withElement(Kind::deleting, history, {}), 21, true, true, false},
        {VexloDezedozStates::withElement(Kind::deleting, history, uuid), 21, true, false, false},
        {VexloDezedozStates::withElement(Kind::deleting, detail, {}), 21, false, false, false},
        {VexloDezedozStates::deletingAnyActivities(history, {*uuid}), 22, true, false, false},
        {VexloDezedozStates::deletedAnyActivities(history, {*uuid}), 23, false, false, false},
        {VexloDezedozStates::failure(history, {"offline"}), 99, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(c.state.code(), c.code);
        EXPECT_EQ(c.state.isDeleting(history), c.deletingHistory);
        EXPECT_EQ(c.state.isDeleting(history, std::nullopt), c.deletingNone);
        EXPECT_EQ(c.state.isUploading(history, std::nullopt), c.uploadingNone);
    }
    // The table asks only without an element. These two show that a question with an identifier is
    // answered yes when the state holds the same one.
    EXPECT_TRUE(VexloDezedozStates::withElement(Kind::deleting, detail, uuid).isDeleting(detail, uuid));
    EXPECT_TRUE(VexloDezedozStates::withElement(Kind::uploading, detail, uuid).isUploading(detail, uuid));
    // The same screen is the same entry whatever its kind or error.
    EXPECT_EQ(VexloDezedozStates::failure(history, {"a"}), VexloDezedozStates::failure(history, {"b"}));
    // As == leaves out the kind, code that needs to notice a change from loading to failure has to
    // compare `kind` itself.
    EXPECT_EQ(VexloDezedozStates::loading(history), VexloDezedozStates::failure(history, {"a"}));
    EXPECT_NE(VexloDezedozStates::loading(history), VexloDezedozStates::loading(detail));
}

TEST(ManagerStatesTest, EightScreensAtMostAndRemoveAllAlwaysAnnounces)
{
    ManagerStates registry;
    int announced = 0;
    auto willChange = registry.objectWillChange.sink([&](const auto&) { ++announced; });
    registry.removeAll();
    EXPECT_EQ(announced, 1) << "emptying an empty registry still announces";
    // The second round updates the same screens again, so 8 entries and not 16 show that each
    // update replaced the earlier one.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 8; ++i) {
            registry.update(VexloDezedozStates::loading(static_cast<RegisterReferences>(i)));
        }
    }
    EXPECT_EQ(registry.states.get().size(), 8U);
}

// A sign-out or the quit stops every upload under way, a ride's that is stored as much as one's
// not yet saved: each upload's work is cancelled, its askers are told, its gate lets no later
// step reach the HTTP client, and the next ask starts afresh.
TEST(ActivityUploadsInFlightTest, TheSessionsEndStopsEveryUploadAndTellsItsAskers)
{
    using VexloUseCases::ActivityUploadsInFlight;
    using Gate = ActivityUploadsInFlight::Gate;
    using ActivityPtr = ActivityUploadsInFlight::ActivityPtr;
    VexloContainer::testing::StoreFixture store;
    const auto stored = VexloContainer::Activity::create(store.main);
    ASSERT_TRUE(store.main->save());
    // Created after the save, so it is not yet in the store. The table has to tell such an
    // activity from others without relying on a saved row.
    const auto unsaved = VexloContainer::Activity::create(store.main);

    // What the test can see of one upload. `work` stands for the request and is never sent a value
    // or an end, so whatever arrives in `told` comes from the table.
    struct Upload {
        Reactive::PassthroughSubject<ActivityPtr, VexloUseCases::UseCaseError> work;
        bool cancelled = false;
        std::shared_ptr<const Gate> gate;
        std::optional<VexloUseCases::UseCaseError> told;
        Reactive::AnyCancellable asking;
    };
    // Each Upload is allocated on its own so that its address stays the same when the vector
    // grows; the cancel and completion callbacks keep pointing into it.
    std::vector<std::unique_ptr<Upload>> running;
    // After the uploads it records: the last one is still running when the table goes.
    ActivityUploadsInFlight uploads;
    int starts = 0;
    // The table calls this when it really starts an upload, which is what `starts` counts. It
    // keeps the gate for the later check and returns a publisher that sets `cancelled` when its
    // subscription is cancelled, the one sign that the work was stopped and not merely forgotten.
    const auto start = [&](const std::shared_ptr<const Gate>& gate) {
        ++starts;
        auto& upload = *running.emplace_back(std::make_unique<Upload>());
        upload.gate = gate;
        return ActivityUploadsInFlight::Publisher(upload.work).handleEvents({.receiveCancel = [&upload] {
            upload.cancelled = true;
        }});
    };
    for (const auto& activity : {stored, unsaved}) {
        auto outcome = uploads.join(activity, start);
        // running.back() is the upload just started. This holds only because join calls `start`
        // before it returns; otherwise the vector would still be empty in the first round.
        running.back()->asking = outcome.sink(
            [told = &running.back()->told](const Reactive::Completion<VexloUseCases::UseCaseError>& end) {
                if (end.isFailure()) {
                    *told = end.error();
                }
            },
            [](const ActivityPtr&) {});
    }
    ASSERT_TRUE(uploads.isInFlight(stored));

    uploads.stopAll();
    EXPECT_FALSE(uploads.isInFlight(stored));
    for (const auto& upload : running) {
        EXPECT_TRUE(upload->cancelled);
        EXPECT_EQ(upload->told, ActivityUploadsInFlight::stoppedError());
        bool ran = false;
        std::optional<VexloUseCases::UseCaseError> refused;
        // The step is handed over as a function, so a closed gate can refuse without calling it,
        // and no publisher for the step is ever made. The subscriber gets the same stoppedError as
        // the askers, in place of a value.
        auto step =
            upload->gate
                ->pass<int>([&ran] {
                    ran = true;
                    return Reactive::Just(1).setFailureType<VexloUseCases::UseCaseError>().eraseToAnyPublisher();
                })
                .sink(
                    [&refused](const Reactive::Completion<VexloUseCases::UseCaseError>& end) {
                        if (end.isFailure()) {
                            refused = end.error();
                        }
                    },
                    [](int) {});
        EXPECT_FALSE(ran) << "no step passes a closed gate";
        EXPECT_EQ(refused, ActivityUploadsInFlight::stoppedError());
    }

    // Two starts came before stopAll, so a third shows that the old entry for this activity is
    // gone and that stopping closes the gates of the running uploads, not the table itself.
    auto again = uploads.join(stored, start);
    EXPECT_EQ(starts, 3) << "the next ask starts afresh";
    EXPECT_TRUE(uploads.isInFlight(stored));
}

} // namespace
