/*
 * Checks how the player layer turns reports from its player and item into published statuses,
 * routes, buffer ends and access-log figures, with no real playback. The fixture builds a layer on
 * the scripted platform, picks up the fake item, player and drawing layer made for it, and
 * subscribes sinks that append to vectors. A test then scripts a report or uses a control and
 * compares the vectors at once, since the fakes deliver within the call. Many tests first put the
 * player in some state and clear the statuses, so that just the step under test is compared.
 */
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Reactive/CancellableSet.h"
#include "VexloPlayer/FakeMediaPlatform.h"
#include "VexloPlayer/VexloPlayerLayer.h"

namespace VexloPlayer {
namespace {

using Kind = VexloPlayerStatus::Kind;

constexpr const char* videoUrl = "https://media.example/class-1.mp4";

// An event for tests that look at nothing but the indicated bitrate; the other fields keep their
// defaults.
AccessLogEvent indicatedOnly(double bitrate)
{
    AccessLogEvent event;
    event.indicatedBitrate = bitrate;
    return event;
}

/// A layer on the scripted platform, with everything it publishes recorded.
class LayerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The layer comes first: the platform's last item, player and drawing layer are then the
        // ones made for it. Recording starts after that, so reports sent during construction are
        // not in the vectors.
        layer = VexloPlayerLayer::make(platform, videoUrl, "Hill climb");
        item = platform->lastItem();
        player = platform->lastPlayer();
        drawing = platform->lastDrawingLayer();
        record();
    }

    // Kept apart from SetUp because a test that makes a new layer has to subscribe again. Statuses
    // are stored by kind alone; a test that needs the text adds a sink of its own.
    void record()
    {
        layer->vexloPlayerStatus()
            .sink([this](const VexloPlayerStatus& status) { statuses.push_back(status.kind()); })
            .store(subscriptions);
        layer->vexloPlayingOn()
            .sink([this](const VexloPlayingOn& route) { routes.push_back(route); })
            .store(subscriptions);
        layer->bufferLoaded()
            .sink([this](const std::optional<double>& loaded) { buffered.push_back(loaded); })
            .store(subscriptions);
        layer->indicatedBitRate().sink([this](const double& rate) { indicated.push_back(rate); }).store(subscriptions);
        layer->averageVideoBitrate().sink([this](const double& rate) { video.push_back(rate); }).store(subscriptions);
        layer->averageAudioBitrate().sink([this](const double& rate) { audio.push_back(rate); }).store(subscriptions);
        layer->playerURI()
            .sink([this](const std::optional<std::string>& uri) { uris.push_back(uri); })
            .store(subscriptions);
        layer->numberOfDroppedVideoFrames()
            .sink([this](const std::int64_t& dropped) { droppedFrames.push_back(dropped); })
            .store(subscriptions);
    }

    std::shared_ptr<FakeMediaPlatform> platform = FakeMediaPlatform::make();
    std::shared_ptr<VexloPlayerLayer> layer;
    std::shared_ptr<FakePlayerItem> item;
    std::shared_ptr<FakePlayer> player;
    std::shared_ptr<FakeDrawingLayer> drawing;

    std::vector<Kind> statuses;
    std::vector<VexloPlayingOn> routes;
    std::vector<std::optional<double>> buffered;
    std::vector<double> indicated;
    std::vector<double> video;
    std::vector<double> audio;
    std::vector<std::optional<std::string>> uris;
    std::vector<std::int64_t> droppedFrames;
    // Declared last and so destroyed first, while the vectors its sinks append to still exist. The
    // order matters because a layer that goes with a seek pending still sends a status.
    Reactive::CancellableSet subscriptions;
};

TEST_F(LayerFixture, NewLayerStartsQuietAndPaused)
{
    EXPECT_FALSE(layer->isPlaying());
    EXPECT_EQ(layer->seekTime(), 0.0);
    EXPECT_EQ(layer->videoGravity(), VideoGravity::resizeAspectFill);
    // Only stored: the drawing layer keeps its own gravity until the next assignment.
    EXPECT_EQ(drawing->videoGravity(), VideoGravity::resizeAspect);
    // The duration is NaN until the item reports one. NaN equals nothing, itself included, so an
    // equality check could not pass.
    EXPECT_TRUE(std::isnan(layer->durationMedia()));
    EXPECT_EQ(layer->currentTime(), 0.0);
    EXPECT_EQ(layer->url(), videoUrl);
    EXPECT_EQ(layer->name(), "Hill climb");
    EXPECT_TRUE(item->canUseNetworkResourcesForLiveStreamingWhilePaused());
    EXPECT_TRUE(player->automaticallyWaitsToMinimizeStalling());
    // What the observations reported while the layer was built reached no one.
    EXPECT_TRUE(statuses.empty());
    EXPECT_TRUE(routes.empty());
    EXPECT_TRUE(buffered.empty());

    // From here on an assignment does reach the drawing layer, unlike the initial value.
    layer->setVideoGravity(VideoGravity::resize);
    EXPECT_EQ(drawing->videoGravity(), VideoGravity::resize);
    layer->setFrame(Rect{0, 0, 640, 360});
    EXPECT_EQ(drawing->frame(), (Rect{0, 0, 640, 360}));
    EXPECT_EQ(layer->getLayer(), drawing);
}

TEST_F(LayerFixture, TimeControlReportsBecomeStatuses)
{
    struct Row {
        const char* name;
        bool playingBefore;
        TimeControlStatus status;
        double rate;
        std::vector<Kind> sent;
        bool playingAfter;
    };
    // Playing counts at a rate of exactly 1.0. At 1.5 nothing is sent and isPlaying stays as it
    // was, whether true or false; waiting for data is treated as a pause.
    const std::vector<Row> rows = {
        {"paused", true, TimeControlStatus::paused, 0.0, {Kind::paused}, false},
        {"waiting", true, TimeControlStatus::waitingToPlayAtSpecifiedRate, 1.0, {Kind::paused}, false},
        {"playing at 1.0", false, TimeControlStatus::playing, 1.0, {Kind::playing}, true},
        {"playing at 1.5 while stopped", false, TimeControlStatus::playing, 1.5, {}, false},
        {"playing at 1.5 while playing", true, TimeControlStatus::playing, 1.5, {}, true},
    };
    for (const auto& row : rows) {
        // Brings isPlaying to the row's starting value through a real report, at 1.0 because no
        // other playing rate in the table turns it on. The status this sends is cleared before the
        // step under test.
        player->report(row.playingBefore ? TimeControlStatus::playing : TimeControlStatus::paused,
                       row.playingBefore ? 1.0 : 0.0);
        statuses.clear();
        player->report(row.status, row.rate);
        EXPECT_EQ(statuses, row.sent) << row.name;
        EXPECT_EQ(layer->isPlaying(), row.playingAfter) << row.name;
    }
}

TEST_F(LayerFixture, PlayAndPauseOnlyForwardToThePlayer)
{
    // The status comes from the player's own report in answer to the call, not from play itself. A
    // single entry per call shows that the layer adds none of its own.
    layer->play();
    EXPECT_EQ(player->playCount(), 1);
    EXPECT_EQ(statuses, (std::vector{Kind::playing}));
    layer->pause();
    EXPECT_EQ(player->pauseCount(), 1);
    EXPECT_EQ(statuses, (std::vector{Kind::playing, Kind::paused}));
}

TEST_F(LayerFixture, IsPlayingAnnouncesBeforeItChanges)
{
    std::vector<std::string> events;
    layer->objectWillChange()
        .sink([&](const Reactive::Void&) {
            events.push_back(std::string("will change, now ") + (layer->isPlaying() ? "true" : "false"));
        })
        .store(subscriptions);
    layer->isPlayingPublisher()
        .sink([&](const bool& playing) { events.push_back(playing ? "true" : "false"); })
        .store(subscriptions);
    // The first "false" is the current value, which the isPlaying publisher hands to a new
    // subscriber. The change is then announced while isPlaying still reads false, and the new
    // value follows.
    player->report(TimeControlStatus::playing, 1.0);
    EXPECT_EQ(events, (std::vector<std::string>{"false", "will change, now false", "true"}));
}

TEST_F(LayerFixture, SeekPropertySeeksBeforeItStores)
{
    std::vector<double> seenDuringSeek;
    // Reads the property from inside the seeking status, the one moment that shows whether the
    // seek or the store comes first.
    layer->vexloPlayerStatus()
        .sink([&](const VexloPlayerStatus& status) {
            if (status.kind() == Kind::seeking) {
                seenDuringSeek.push_back(layer->seekTime());
            }
        })
        .store(subscriptions);

    layer->setSeekTime(12.5);
    ASSERT_EQ(player->seekRequests().size(), 1U);
    // Seeks are asked for on a timescale of 6000: 12.5 s × 6000 = 75000.
    EXPECT_EQ(player->seekRequests()[0], (MediaTime{75000, 6000, MediaTime::Kind::numeric}));
    // The property still held its initial 0.0 when the seek began; 12.5 was stored afterwards.
    EXPECT_EQ(seenDuringSeek, (std::vector{0.0}));
    EXPECT_EQ(layer->seekTime(), 12.5);

    // The method with an argument seeks without touching the stored property, which stays at 12.5.
    layer->seekTime(30.0);
    EXPECT_EQ(player->seekRequests().size(), 2U);
    EXPECT_EQ(layer->seekTime(), 12.5);

    // A relative step starts from the stored 12.5, not from the 30 last sought: 14.5 s × 6000 =
    // 87000.
    layer->setSeekTime(layer->seekTime() + 2.0);
    EXPECT_EQ(player->seekRequests().back(), (MediaTime{87000, 6000, MediaTime::Kind::numeric}));
}

TEST_F(LayerFixture, EverySeekCompletesExactlyOnce)
{
    struct Row {
        const char* name;
        int seeks;
        bool land;
        std::vector<Kind> expected;
    };
    // A new seek announces itself before the one it replaces completes. With three seeks that
    // gives seeking; seeking, sought for the first; seeking, sought for the second; and the last
    // sought on landing.
    const std::vector<Row> rows = {
        {"one seek, pending", 1, false, {Kind::seeking}},
        {"one seek, landed", 1, true, {Kind::seeking, Kind::sought}},
        // The first seek is cut short by the second; both report their completion.
        {"two quick seeks", 2, true, {Kind::seeking, Kind::seeking, Kind::sought, Kind::sought}},
        {"three quick seeks",
         3,
         true,
         {Kind::seeking, Kind::seeking, Kind::sought, Kind::seeking, Kind::sought, Kind::sought}},
    };
    for (const auto& row : rows) {
        // Lands a seek the previous row left pending, as the first row does, so that its
        // completion is not counted in this row.
        player->finishSeek();
        statuses.clear();
        for (int i = 0; i < row.seeks; ++i) {
            layer->seekTime(10.0 * (i + 1));
        }
        if (row.land) {
            player->finishSeek();
            player->finishSeek(); // a second landing report has nothing left to complete
        }
        EXPECT_EQ(statuses, row.expected) << row.name;
    }
}

TEST_F(LayerFixture, SoughtIsReportedEvenWhenTheLayerGoesFirst)
{
    layer->seekTime(5.0);
    // The fixture's own reference would keep the player alive after the layer, and the seek would
    // stay pending. The statuses outlast both because the sink writes to the fixture.
    player.reset();
    drawing.reset();
    layer.reset(); // the player goes with it and cuts the seek short
    EXPECT_EQ(statuses, (std::vector{Kind::seeking, Kind::sought}));
}

TEST_F(LayerFixture, SeekLeavesExternalPlaybackAsTheCallerSetIt)
{
    player->setAllowsExternalPlayback(false);
    layer->seekTime(42.0);
    player->finishSeek();
    EXPECT_FALSE(player->allowsExternalPlayback());
    // The single route is the one sent by the setter above. A seek that switched external playback
    // off and on again would add more entries here.
    EXPECT_EQ(routes, (std::vector{VexloPlayingOn::onMobile}));
}

TEST_F(LayerFixture, RouteFollowsExternalPlayback)
{
    player->setAllowsExternalPlayback(true);
    player->setAllowsExternalPlayback(false);
    // Each assignment publishes one route: allowed external playback reads as AirPlay, disallowed
    // as the phone itself.
    EXPECT_EQ(routes, (std::vector{VexloPlayingOn::onAirPlay, VexloPlayingOn::onMobile}));
}

TEST_F(LayerFixture, ItemStatusReportsDependOnTheRate)
{
    struct Row {
        PlayerItemStatus status;
        double rate;
        Kind sent;
    };
    // Just one combination gives playing: an item that is ready while the rate is 0. Every other
    // row gives seeking, a failed item included, so the error status has to come from an error
    // report instead.
    const std::vector<Row> rows = {
        {PlayerItemStatus::readyToPlay, 0.0, Kind::playing}, {PlayerItemStatus::readyToPlay, 1.0, Kind::seeking},
        {PlayerItemStatus::unknown, 0.0, Kind::seeking},     {PlayerItemStatus::failed, 0.0, Kind::seeking},
        {PlayerItemStatus::failed, 1.0, Kind::seeking},
    };
    for (const auto& row : rows) {
        // The item's report carries no rate; the layer takes it from the player, so the player
        // must be set first. The status that this sends is cleared before the item reports.
        player->report(row.rate == 0.0 ? TimeControlStatus::paused : TimeControlStatus::playing, row.rate);
        statuses.clear();
        item->reportStatus(row.status);
        EXPECT_EQ(statuses, (std::vector{row.sent})) << static_cast<int>(row.status) << " at " << row.rate;
    }
}

TEST_F(LayerFixture, ItemStatusWithoutCurrentItemIsSeeking)
{
    // The detached item is still observed. Ready at rate 0 would normally give playing, but
    // without a current item the result is seeking.
    player->replaceCurrentItem(nullptr);
    item->reportStatus(PlayerItemStatus::readyToPlay);
    EXPECT_EQ(statuses, (std::vector{Kind::seeking}));
}

TEST_F(LayerFixture, BufferFlagsPassOnceTheyFirstTurnTrue)
{
    struct Step {
        enum Flag { empty, full, keepUp } flag;
        bool value;
        double rate;
    };
    struct Row {
        const char* name;
        std::vector<Step> steps;
        std::vector<Kind> expected;
    };
    // Reports of a flag are dropped until its first true; from then on each one passes, false
    // included, and the status does not carry the value. So full reported as false, true, false
    // gives two statuses. The empty flag also depends on the rate: at 0 it is sent as seeking,
    // otherwise as playbackBufferEmpty.
    const std::vector<Row> rows = {
        {"full stays false", {{Step::full, false, 1.0}, {Step::full, false, 1.0}}, {}},
        {"full true then false",
         {{Step::full, false, 1.0}, {Step::full, true, 1.0}, {Step::full, false, 1.0}},
         {Kind::playbackBufferFull, Kind::playbackBufferFull}},
        {"keep-up true then false",
         {{Step::keepUp, true, 1.0}, {Step::keepUp, false, 1.0}},
         {Kind::playbackLikelyToKeepUp, Kind::playbackLikelyToKeepUp}},
        {"empty while paused is a seek", {{Step::empty, true, 0.0}}, {Kind::seeking}},
        {"empty while playing", {{Step::empty, true, 1.0}}, {Kind::playbackBufferEmpty}},
        {"empty comes back false",
         {{Step::empty, true, 1.0}, {Step::empty, false, 1.0}, {Step::empty, false, 0.0}},
         {Kind::playbackBufferEmpty, Kind::playbackBufferEmpty, Kind::seeking}},
    };
    for (const auto& row : rows) {
        // A fresh layer each time: the "until the first true" gate is per layer.
        subscriptions.removeAll();
        layer = VexloPlayerLayer::make(platform, videoUrl, std::nullopt);
        // The item and player belong to the layer, so both are fetched again; reports on the old
        // ones would not reach the new sinks.
        item = platform->lastItem();
        player = platform->lastPlayer();
        record();
        std::vector<Kind> seen;
        for (const auto& step : row.steps) {
            player->report(step.rate == 0.0 ? TimeControlStatus::paused : TimeControlStatus::playing, step.rate);
            // Drops the playing or paused status that setting the rate has just sent, leaving what
            // the flag alone causes.
            statuses.clear();
            switch (step.flag) {
            case Step::empty:
                item->reportPlaybackBufferEmpty(step.value);
                break;
            case Step::full:
                item->reportPlaybackBufferFull(step.value);
                break;
            case Step::keepUp:
                item->reportPlaybackLikelyToKeepUp(step.value);
                break;
            }
            // Statuses are cleared at each step, so the row's whole sequence is gathered here.
            seen.insert(seen.end(), statuses.begin(), statuses.end());
        }
        EXPECT_EQ(seen, row.expected) << row.name;
    }
}

TEST_F(LayerFixture, BufferLoadedIsTheEndOfTheFirstRange)
{
    // No loaded range still publishes, as an empty value rather than 0.
    item->reportLoadedTimeRanges({});
    item->reportLoadedTimeRanges(
        {MediaTimeRange{MediaTime::makeWithSeconds(10, 600), MediaTime::makeWithSeconds(5, 600)},
         MediaTimeRange{MediaTime::makeWithSeconds(30, 600), MediaTime::makeWithSeconds(2, 600)}});
    ASSERT_EQ(buffered.size(), 2U);
    EXPECT_FALSE(buffered[0].has_value());
    // Start plus length of the first range, 10 + 5 = 15. The second, from 30 to 32, is ignored
    // even though it ends later.
    EXPECT_EQ(buffered[1], 15.0);
}

TEST_F(LayerFixture, AccessLogPublishesTheLastEventOfAnyItem)
{
    platform->logAccess(item, AccessLogEvent{.indicatedBitrate = 1,
                                             .averageVideoBitrate = 2,
                                             .averageAudioBitrate = 3,
                                             .URI = "a",
                                             .numberOfDroppedVideoFrames = 4});
    platform->logAccess(item, AccessLogEvent{.indicatedBitrate = 5,
                                             .averageVideoBitrate = 6,
                                             .averageAudioBitrate = 7,
                                             .URI = std::nullopt,
                                             .numberOfDroppedVideoFrames = 8});
    platform->logAccess(item, AccessLogEvent{.indicatedBitrate = 4e6,
                                             .averageVideoBitrate = 3.5e6,
                                             .averageAudioBitrate = 128e3,
                                             .URI = "https://cdn/seg3",
                                             .numberOfDroppedVideoFrames = 2});
    EXPECT_EQ(indicated.back(), 4e6);
    EXPECT_EQ(video.back(), 3.5e6);
    EXPECT_EQ(audio.back(), 128e3);
    EXPECT_EQ(uris.back(), "https://cdn/seg3");
    EXPECT_EQ(droppedFrames.back(), 2);
    // An event without a URI publishes an empty value instead of being skipped, so the lists stay
    // in step with the events.
    EXPECT_EQ(uris[1], std::nullopt);
    // Three entries gave three values: each notification publishes one event and does not repeat
    // the earlier ones.
    EXPECT_EQ(indicated.size(), 3U);

    // Any item's entries count, not only the layer's own.
    auto other = std::static_pointer_cast<FakePlayerItem>(platform->makeItem("https://media.example/other.mp4"));
    // This item was never given to the layer's player, yet its entry becomes the fourth value.
    platform->logAccess(other, indicatedOnly(9));
    EXPECT_EQ(indicated.back(), 9);

    // An item without a log publishes nothing.
    auto empty = platform->makeItem("https://media.example/empty.mp4");
    platform->notificationCenter().post(MediaNotification::newAccessLogEntry, empty);
    // A notification that names no item at all must be ignored too. The count stays at the three
    // entries of the first item plus the one of the other.
    platform->notificationCenter().post(MediaNotification::newAccessLogEntry, nullptr);
    EXPECT_EQ(indicated.size(), 4U);
}

TEST_F(LayerFixture, EndOfItemCompletesAndEndsTheStatistics)
{
    // The end of the item is placed at this duration: after playToEnd the current time reads 3.0
    // as well.
    item->reportDuration(MediaTime::makeWithSeconds(3, 600));
    player->play();
    statuses.clear();
    player->playToEnd();
    // The player reports its stop before the end of the item is announced, so paused comes ahead
    // of completed.
    EXPECT_EQ(statuses, (std::vector{Kind::paused, Kind::completed}));
    EXPECT_EQ(layer->currentTime(), 3.0);
    EXPECT_EQ(layer->durationMedia(), 3.0);

    // Completion ends the access-log observation, so an entry that arrives afterwards publishes
    // nothing.
    platform->logAccess(item, indicatedOnly(1));
    EXPECT_TRUE(indicated.empty());
}

TEST_F(LayerFixture, RemoveNotificationStopsOnlyTheStatistics)
{
    layer->removeNotification();
    platform->logAccess(item, indicatedOnly(1));
    EXPECT_TRUE(indicated.empty());
    // The end of the item is still heard. The paused status comes first even though nothing was
    // played, because playToEnd reports the stop in any case.
    player->playToEnd();
    EXPECT_EQ(statuses, (std::vector{Kind::paused, Kind::completed}));
}

TEST_F(LayerFixture, PlayerAndItemFailuresAreReportedEach)
{
    player->reportError(
        PlatformError{.domain = "p", .code = 1, .userInfo = {}, .localizedDescription = "decoder gone"});
    item->reportError(PlatformError{.domain = "i", .code = 2, .userInfo = {}, .localizedDescription = "404"});
    // An error that has been cleared sends no status: of the five error reports in this test, four
    // are expected below.
    item->reportError(std::nullopt);
    std::vector<std::string> texts;
    // Subscribed after the first errors and handed none of them, so it records just the two that
    // follow. The text is "Error " and the localized description, alike for player and item.
    layer->vexloPlayerStatus()
        .sink([&](const VexloPlayerStatus& status) { texts.push_back(status.description()); })
        .store(subscriptions);
    player->reportError(
        PlatformError{.domain = "p", .code = 1, .userInfo = {}, .localizedDescription = "decoder gone"});
    item->reportError(PlatformError{.domain = "i", .code = 2, .userInfo = {}, .localizedDescription = "404"});
    EXPECT_EQ(statuses, (std::vector{Kind::error, Kind::error, Kind::error, Kind::error}));
    EXPECT_EQ(texts, (std::vector<std::string>{"Error decoder gone", "Error 404"}));
}

TEST_F(LayerFixture, NewMediaKeepsTheObservations)
{
    // The player stays and gets a new item. The address changes with it, while the name given at
    // construction is kept.
    layer->replaceMedia("https://media.example/class-2.mp4");
    auto second = platform->lastItem();
    ASSERT_NE(second, item);
    EXPECT_EQ(player->currentItem(), second);
    EXPECT_EQ(layer->url(), "https://media.example/class-2.mp4");
    EXPECT_EQ(layer->name(), "Hill climb");

    statuses.clear();
    // The end notification is matched against the current item, so a late one from the replaced
    // item must not complete the new video.
    platform->notificationCenter().post(MediaNotification::didPlayToEndTime, item); // the old item
    EXPECT_TRUE(statuses.empty());
    player->playToEnd();
    EXPECT_EQ(statuses, (std::vector{Kind::paused, Kind::completed}));
    // The flag observations have moved to the new item. The player stands at rate 0 after its end,
    // so an empty buffer reads as seeking.
    second->reportPlaybackBufferEmpty(true);
    EXPECT_EQ(statuses.back(), Kind::seeking);
}

TEST_F(LayerFixture, CancelledObservationsReportNothingButControlStillWorks)
{
    layer->cancelObservations();
    // The call still reaches the player, which is counted below. No status follows, since statuses
    // for playing come from the observations just cancelled.
    layer->play();
    player->setAllowsExternalPlayback(false);
    item->reportPlaybackBufferEmpty(true);
    player->playToEnd();
    EXPECT_TRUE(statuses.empty());
    EXPECT_TRUE(routes.empty());
    EXPECT_EQ(player->playCount(), 1);
}

TEST_F(LayerFixture, ReplacedPlayerTakesTheControlsButNotTheObservations)
{
    auto first = player;
    auto second = std::static_pointer_cast<FakePlayer>(platform->makePlayer("https://media.example/other.mp4"));
    // The second player takes over play and seek, but the observations made at construction remain
    // with the first.
    layer->setPlayer(second);
    layer->play();
    layer->seekTime(3.0);
    EXPECT_EQ(second->playCount(), 1);
    EXPECT_EQ(second->seekRequests().size(), 1U);
    EXPECT_EQ(first->playCount(), 0);
    // Clears what the controls have sent, so that the paused status below can only come from the
    // first player's report.
    statuses.clear();
    first->report(TimeControlStatus::paused, 0.0);
    EXPECT_EQ(statuses, (std::vector{Kind::paused}));
}

TEST(VexloPlayerLayerLifetimeTest, AGoneLayerHearsNothing)
{
    auto platform = FakeMediaPlatform::make();
    auto layer = VexloPlayerLayer::make(platform, videoUrl, std::nullopt);
    auto item = platform->lastItem();
    auto player = platform->lastPlayer();
    std::weak_ptr<VexloPlayerLayer> weak = layer;
    layer.reset();
    // Shows that neither the platform nor an observation holds a strong reference to the layer. It
    // has to hold before the reports below, or they would reach a living layer.
    EXPECT_TRUE(weak.expired());
    // The platform's objects outlive the layer here; their reports must find no one.
    player->report(TimeControlStatus::playing, 1.0);
    item->reportPlaybackBufferEmpty(true);
    platform->logAccess(item, AccessLogEvent{});
    // There is nothing left to compare: the test passes when each report returns without touching
    // the layer that is gone.
    player->playToEnd();
}

} // namespace
} // namespace VexloPlayer
