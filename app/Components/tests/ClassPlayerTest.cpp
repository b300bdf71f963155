/*
 * Drives a ClassPlayer through timed scripts on a virtual clock and checks what it tells the
 * screen, what it publishes and when a class is handed over. A press is decided at once, but the
 * hand-over lands only after the press's own delay, so the player, the screen or the receiving
 * side may be gone by then. The first test covers those timings with a list of steps per case. The
 * second covers the published question and sheet after each action, and the last covers the rule
 * for when a class can be ridden. Each case builds its own store, rider and player, so no state
 * leaks from one to the next.
 */
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Components/ClassPlayer.h"
#include "Reactive/WhileAlive.h"
#include "VexloContainer/MediaItem.h"
#include "support/StoreFixture.h"

namespace VexloComponents {
namespace {

using namespace std::chrono_literals;
using Decision = ClassPlayer::Decision;
using Answer = ClassPlayer::Answer;

/// The program's side: the owner of the one writer of the class to ride, held weakly.
struct Shell {
    // Holds the context of each class handed over, in order; the cases tell classes apart by this
    // string.
    std::vector<std::string> played;
};

// An item without a "CONTEXT" entry makes at() throw, so a hand-over that lost its analytics fails
// the test instead of passing with an empty name.
std::string contextOf(const MediaItemAndAnalytics& item)
{
    return std::get<std::string>(item.analytics.at("CONTEXT").storage());
}

/// The rider's state when a step runs.
struct Rider {
    // The defaults describe a rider with nothing in the way, so a plain press starts the class.
    bool incomplete = false;
    bool connected = true;
};

/// One thing that happens at `at`.
struct Step {
    // leave and cancelStart are separate because they act on different things: leave withdraws a
    // waiting question but keeps a start already asked for, while cancelStart drops that start.
    enum class Kind { play, answer, leave, cancelStart, dropPlayer, dropShell };
    Dispatch::Duration at;
    Kind kind;
    /// A press: the screen's context, its delay, whether the class has its video yet.
    std::string context{};
    // Counted from the moment the start is decided, not from the press, when a question comes in
    // between.
    Dispatch::Duration delay{};
    bool ridable = true;
    Answer answer = Answer::notNow;
    Rider rider{};
    /// What the screen is told; none for steps that return nothing.
    std::optional<Decision> decision{};
};

// The rider and ridable come last with defaults, so a case spells them out only when something
// blocks the start.
Step press(Dispatch::Duration at, std::string context, Dispatch::Duration delay, Decision decision, Rider rider = {},
           bool ridable = true)
{
    return {.at = at,
            .kind = Step::Kind::play,
            .context = std::move(context),
            .delay = delay,
            .ridable = ridable,
            .rider = rider,
            .decision = decision};
}

Step answer(Dispatch::Duration at, Answer answer, Decision decision)
{
    // The rider is left at its default here, and the runner does not apply it: an answer is judged
    // with the rider set by the last press.
    return {.at = at, .kind = Step::Kind::answer, .answer = answer, .decision = decision};
}

Step plain(Dispatch::Duration at, Step::Kind kind)
{
    return {.at = at, .kind = kind};
}

TEST(ClassPlayer, DecidesEachStartAndHandsTheClassOverAfterTheScreensDelay)
{
    // These two riders isolate the two checks: the first fails on the profile alone, the second on
    // the devices alone.
    constexpr Rider incomplete{.incomplete = true, .connected = true};
    constexpr Rider noDevice{.incomplete = false, .connected = false};
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> played; ///< by the end
        // Stays zero, and is not checked, in cases where nothing is handed over.
        Dispatch::Duration firstAt{};    ///< when the first hand-off lands (not a tick earlier)
    };
    // The cases fix the order of the checks: profile, then devices, then video. A press with an
    // incomplete profile and no video gives questionnaire, and one with no device and no video
    // gives askAboutDevices. The delay runs from the start decision: asked at 0 ms and answered at
    // 300 ms with a 1000 ms delay, the class lands at 1300 ms. A new press replaces a start still
    // pending, so presses at 0 and 400 ms with that delay give one hand-over at 1400 ms.
    const std::vector<Case> cases{
        {"the class detail: a device connected, handed over a second later",
         {press(0ms, "DETAIL", 1000ms, Decision::start)},
         {"DETAIL"},
         1000ms},
        {"the dashboard's featured card: half a second later",
         {press(0ms, "DASHBOARD_FEATURED", 500ms, Decision::start)},
         {"DASHBOARD_FEATURED"},
         500ms},
        {"the activity detail's ride again: a second later, after its screen has gone",
         {press(0ms, "ACTIVITY", 1000ms, Decision::start), plain(10ms, Step::Kind::dropPlayer)},
         {"ACTIVITY"},
         1000ms},
        {"an incomplete profile asks for the questionnaire, devices connected or not",
         {press(0ms, "DETAIL", 1000ms, Decision::questionnaire, incomplete),
          press(10ms, "DETAIL", 1000ms, Decision::questionnaire, {.incomplete = true, .connected = false})},
         {}},
        {"no device: the question, then started anyway at the answer's time",
         {press(0ms, "DETAIL", 1000ms, Decision::askAboutDevices, noDevice),
          answer(300ms, Answer::startWithoutDevice, Decision::start)},
         {"DETAIL"},
         1300ms},
        {"no device: the rider goes to the devices",
         {press(0ms, "DETAIL", 1000ms, Decision::askAboutDevices, noDevice),
          answer(300ms, Answer::goToDevices, Decision::deviceList)},
         {}},
        {"no device: the question closed, a later answer is none",
         {press(0ms, "DASHBOARD_FEATURED", 500ms, Decision::askAboutDevices, noDevice),
          answer(100ms, Answer::notNow, Decision::none), answer(200ms, Answer::startWithoutDevice, Decision::none)},
         {}},
        {"a class without its video is not ridable yet",
         {press(0ms, "DETAIL", 1000ms, Decision::notRidableYet, {}, false)},
         {}},
        {"the profile comes before the video",
         {press(0ms, "DETAIL", 1000ms, Decision::questionnaire, incomplete, false)},
         {}},
        {"the devices come before the video, which is read at the answer",
         {press(0ms, "DETAIL", 1000ms, Decision::askAboutDevices, noDevice, false),
          answer(100ms, Answer::startWithoutDevice, Decision::notRidableYet)},
         {}},
        {"a second press within the delay rides one class, at its own delay",
         {press(0ms, "FIRST", 1000ms, Decision::start), press(400ms, "SECOND", 1000ms, Decision::start)},
         {"SECOND"},
         1400ms},
        {"a press after the first landed is a second start",
         {press(0ms, "FIRST", 500ms, Decision::start), press(600ms, "SECOND", 500ms, Decision::start)},
         {"FIRST", "SECOND"},
         500ms},
        {"a second press replaces the question still waiting",
         {press(0ms, "FIRST", 1000ms, Decision::askAboutDevices, noDevice),
          press(100ms, "SECOND", 1000ms, Decision::askAboutDevices, noDevice),
          answer(200ms, Answer::startWithoutDevice, Decision::start)},
         {"SECOND"},
         1200ms},
        {"the screen leaves before the answer: the answer starts nothing",
         {press(0ms, "DASHBOARD_FEATURED", 500ms, Decision::askAboutDevices, noDevice), plain(100ms, Step::Kind::leave),
          answer(200ms, Answer::startWithoutDevice, Decision::none)},
         {}},
        {"leaving keeps a start already asked for (a detail closes as it starts)",
         {press(0ms, "DETAIL", 1000ms, Decision::start), plain(10ms, Step::Kind::leave)},
         {"DETAIL"},
         1000ms},
        {"the dashboard leaves within its half second: the start is dropped",
         {press(0ms, "DASHBOARD_FEATURED", 500ms, Decision::start), plain(300ms, Step::Kind::cancelStart)},
         {}},
        {"the session ends within the delay: nothing is handed over",
         {press(0ms, "DETAIL", 1000ms, Decision::start), plain(10ms, Step::Kind::dropPlayer),
          plain(500ms, Step::Kind::dropShell)},
         {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        VexloContainer::testing::StoreFixture store;
        auto shell = std::make_shared<Shell>();
        // Points into the shell, so it may be read only while the shell is alive.
        std::vector<std::string>* played = &shell->played;
        // Lives outside the player, whose callbacks capture it by reference. Changing it before a
        // press is therefore enough to change what the player sees.
        Rider rider;
        // The hand-over callback holds the shell weakly. Once the shell is released, a start that
        // falls due finds no receiver and records nothing.
        auto player = std::make_unique<ClassPlayer>(
            store.scheduler,
            ClassPlayer::Rider{.isProfileIncomplete = [&rider] { return rider.incomplete; },
                               .anyDeviceConnected = [&rider] { return rider.connected; }},
            Reactive::whileAlive(std::weak_ptr<Shell>(shell), [](Shell& self, const MediaItemAndAnalytics& item) {
                self.played.push_back(contextOf(item));
            }));
        // Receives the final list, either when the shell is dropped or at the end of the case, so
        // the comparison below works in both situations.
        std::vector<std::string> seen;
        std::optional<Dispatch::Duration> firstAt;
        const auto start = store.scheduler.now();
        // Moves the clock one millisecond at a time, so that firstAt is the exact tick of the
        // first hand-over; a single large jump would report the end of the jump instead. Work due
        // at a step's own time runs before that step.
        const auto advanceTo = [&](Dispatch::Duration at) {
            while (store.scheduler.now() - start < at) {
                store.scheduler.advance(1ms);
                // The shell is tested before the pointer is followed, because played dangles once
                // dropShell has released it.
                if (!firstAt && shell && !played->empty()) {
                    firstAt = store.scheduler.now() - start;
                }
            }
        };
        for (const auto& step : testCase.steps) {
            advanceTo(step.at);
            switch (step.kind) {
            case Step::Kind::play: {
                // Must be set before play(), which asks the rider's callbacks while deciding.
                rider = step.rider;
                auto item = VexloContainer::MediaItem::create(store.main);
                // A class counts as having its video once it has an address; nothing is loaded
                // from it in this test.
                item->setVideoUrl(step.ridable ? std::optional<std::string>("http://127.0.0.1/class.mp4")
                                               : std::nullopt);
                EXPECT_EQ(player->play({item, {{"CONTEXT", VexloAnalytics::AnalyticsValue(step.context)}}}, step.delay),
                          step.decision);
                break;
            }
            case Step::Kind::answer:
                EXPECT_EQ(player->answer(step.answer), step.decision);
                break;
            case Step::Kind::leave:
                player->leave();
                break;
            case Step::Kind::cancelStart:
                player->cancelStart();
                break;
            case Step::Kind::dropPlayer:
                // Destroys the player while a start may be pending: the hand-over must outlive it,
                // as the "ride again" case expects at 1000 ms. No later step of such a case may
                // use the player, since the pointer is now null.
                player.reset();
                break;
            case Step::Kind::dropShell:
                // Copied first, because releasing the last owner destroys the list.
                seen = shell->played;
                shell.reset();
                break;
            }
        }
        // Runs well past the latest expected hand-over, 1400 ms, so an extra or late one would
        // show up in the list.
        advanceTo(5000ms);
        if (shell) {
            seen = shell->played;
        }
        EXPECT_EQ(seen, testCase.played);
        // With no hand-over expected, firstAt is empty and there is no time to compare.
        if (!testCase.played.empty()) {
            EXPECT_EQ(firstAt, testCase.firstAt);
        }
    }
}

/// What a screen shows of the decisions: the question while it waits, the sheet asked for until
/// it went; each announced once per change.
TEST(ClassPlayer, PublishesTheQuestionAndTheSheetTheScreenShows)
{
    using Sheet = VexloComponents::Sheet;
    enum class Act { play, startWithoutDevice, goToDevices, notNow, leave, sheetClosed, readinessButton };
    struct Row {
        Act act;
        Rider rider;
        // This and the sheet are the whole published state expected after the act, including in
        // rows where it did not change.
        bool asking;
        std::optional<Sheet> sheet;
    };
    struct Case {
        const char* name;
        std::vector<Row> rows;
    };
    constexpr Rider noDevice{.incomplete = false, .connected = false};
    // Rows of a case build on each other: going to the devices ends the question and opens the
    // device list in one act, and the sheet then stays until sheetClosed.
    const std::vector<Case> cases{
        {"no device: asked, then the device list until its sheet goes",
         {{Act::play, noDevice, true, std::nullopt},
          {Act::goToDevices, {}, false, Sheet::listDevices},
          {Act::sheetClosed, {}, false, std::nullopt}}},
        {"no device: asked, then started anyway",
         {{Act::play, noDevice, true, std::nullopt}, {Act::startWithoutDevice, {}, false, std::nullopt}}},
        {"no device: asked, then closed",
         {{Act::play, noDevice, true, std::nullopt}, {Act::notNow, {}, false, std::nullopt}}},
        {"the screen leaves while asked",
         {{Act::play, noDevice, true, std::nullopt}, {Act::leave, {}, false, std::nullopt}}},
        {"an incomplete profile: the questionnaire until its sheet goes",
         {{Act::play, {.incomplete = true, .connected = true}, false, Sheet::parq},
          {Act::sheetClosed, {}, false, std::nullopt}}},
        {"the readiness button asks for the device list, and takes it back",
         {{Act::readinessButton, {}, false, Sheet::listDevices}, {Act::readinessButton, {}, false, std::nullopt}}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        VexloContainer::testing::StoreFixture store;
        Rider rider;
        // The hand-over callback is left empty because the clock is never advanced here, so a
        // start with its 1000 ms delay does not fall due.
        ClassPlayer player(store.scheduler,
                           {.isProfileIncomplete = [&rider] { return rider.incomplete; },
                            .anyDeviceConnected = [&rider] { return rider.connected; }},
                           {});
        int askingChanges = 0;
        int sheetChanges = 0;
        // Both subscriptions are kept in variables until the case ends, so they cover all of its
        // rows.
        auto asking = player.askingDeviceNotConnected.publisher().sink([&](const bool&) { ++askingChanges; });
        auto sheet = player.shownSheet.publisher().sink([&](const std::optional<Sheet>&) { ++sheetChanges; });
        auto item = VexloContainer::MediaItem::create(store.main);
        item->setVideoUrl("http://127.0.0.1/class.mp4");
        // A fresh player is expected to ask nothing and show no sheet; the first row is compared
        // with that.
        bool wasAsking = false;
        std::optional<Sheet> hadSheet;
        for (const auto& row : testCase.rows) {
            // Counting restarts for each row, which also discards anything announced at
            // subscription.
            askingChanges = 0;
            sheetChanges = 0;
            rider = row.rider;
            switch (row.act) {
            case Act::play:
                (void)player.play({item, {}}, 1000ms);
                break;
            case Act::startWithoutDevice:
                (void)player.answer(Answer::startWithoutDevice);
                break;
            case Act::goToDevices:
                (void)player.answer(Answer::goToDevices);
                break;
            case Act::notNow:
                (void)player.answer(Answer::notNow);
                break;
            case Act::leave:
                player.leave();
                break;
            case Act::sheetClosed:
                player.showSheet(std::nullopt);
                break;
            case Act::readinessButton:
                // The toggle is the button's own logic, played here by the test: it closes the
                // device list if that is showing and opens it otherwise.
                player.showSheet(player.shownSheet.get() == Sheet::listDevices ? std::nullopt
                                                                               : std::optional(Sheet::listDevices));
                break;
            }
            EXPECT_EQ(player.askingDeviceNotConnected.get(), row.asking);
            EXPECT_EQ(player.shownSheet.get(), row.sheet);
            // Exactly one announcement if the value differs from the previous row, none if it does
            // not. In the goToDevices row both values change, so both counters must be 1; in the
            // sheetClosed row after it only the sheet's is.
            EXPECT_EQ(askingChanges, wasAsking != row.asking ? 1 : 0);
            EXPECT_EQ(sheetChanges, hadSheet != row.sheet ? 1 : 0);
            wasAsking = row.asking;
            hadSheet = row.sheet;
        }
    }
}

TEST(ClassPlayer, TheNotRidableRuleReadsTheVideoAddress)
{
    VexloContainer::testing::StoreFixture store;
    auto item = VexloContainer::MediaItem::create(store.main);
    // An empty address counts as no video, just like a missing one.
    for (const auto& [video, ridable] : std::vector<std::pair<std::optional<std::string>, bool>>{
             {std::nullopt, false}, {"", false}, {"http://127.0.0.1/class.mp4", true}}) {
        // The same item is changed in place, so the rule must read the address on each call.
        item->setVideoUrl(video);
        EXPECT_EQ(ClassPlayer::isRidable({item, {}}), ridable) << video.value_or("(none)");
    }
    // A value without any media item is not ridable either, and asking about it must not crash.
    EXPECT_FALSE(ClassPlayer::isRidable({}));
}

} // namespace
} // namespace VexloComponents
