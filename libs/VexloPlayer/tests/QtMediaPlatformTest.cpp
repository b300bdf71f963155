#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "Reactive/CancellableSet.h"
#include "VexloPlayer/MediaPlatform.h"
#include "VexloPlayer/VexloPlayerLayer.h"
#include "qt/HttpMediaSource.h"
#include "qt/MediaUrlPolicy.h"
#include "qt/QtMediaPlatform.h"
#include "support/EventWait.h"
#include "support/LoopbackMediaServer.h"

namespace VexloPlayer {
namespace {

using Kind = VexloPlayerStatus::Kind;
using testing::waitUntil;

const std::filesystem::path videoFile = VEXLO_PLAYER_TEST_VIDEO;
/// A one-minute clip beside it: a case that must see it playing cannot miss that on a loaded
/// machine, and a case that waits for the end seeks close to it.
const std::string longVideo = std::filesystem::path(VEXLO_PLAYER_LONG_TEST_VIDEO).filename().string();
constexpr double longVideoSeconds = 60.0;
/// A short clip with a sound track, beside them.
const std::string soundVideo = std::filesystem::path(VEXLO_PLAYER_SOUND_TEST_VIDEO).filename().string();

// Addresses from a server are fetched over https (plain http only from this machine) and never
// open this machine's files; a preview or a test of a local clip asks for local files itself.
TEST(MediaUrlPolicyTest, PlainHttpOnlyFromThisMachineAndLocalFilesOnlyWhenAskedFor)
{
    struct Row {
        const char* url;
        bool fromTheNetwork;
        bool withLocalFiles;
    };
    const std::vector<Row> rows = {
        {"https://cdn.example/class.mp4", true, true},
        {"file:///home/rider/.ssh/id_rsa", false, true},
        {"file:///home/rider/intro.mp4", false, true},
        {"qrc:/media/intro.mp4", false, true},
        {"http://127.0.0.1:8080/class.mp4", true, true},
        {"http://127.1.2.3/class.mp4", true, true},
        {"http://localhost:8080/class.mp4", true, true},
        {"http://[::1]:8080/class.mp4", true, true},
        {"http://cdn.example/class.mp4", false, false},
        {"http://127.0.0.1.evil.example/class.mp4", false, false},
        {"http://128.0.0.1/class.mp4", false, false},
        {"rtsp://cam.example/live", false, false},
        {"javascript:alert(1)", false, false},
        {"", false, false},
        {"no scheme at all", false, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(detail::checkMediaUrl(row.url, QtMediaSources::networkAndLocal).has_value(), row.withLocalFiles)
            << row.url;
        const auto verdict = detail::checkMediaUrl(row.url, QtMediaSources::network);
        EXPECT_EQ(verdict.has_value(), row.fromTheNetwork) << row.url;
        if (!verdict) {
            EXPECT_EQ(verdict.error().code, detail::unsupportedUrlCode) << row.url;
            EXPECT_FALSE(verdict.error().localizedDescription.empty());
        }
    }
}

/// The Qt backend playing a short H.264 MP4 (made by ffmpeg at build time) from a loopback server.
class QtPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(videoFile)) {
            FAIL() << "no test video at " << videoFile
                   << " (ffmpeg was not found when building: scripts/setup installs it)";
        }
        ASSERT_TRUE(server.isRunning());
    }

    std::shared_ptr<VexloPlayerLayer> makeLayer(const std::string& url)
    {
        auto layer = VexloPlayerLayer::make(platform, url, "Test pattern");
        layer->vexloPlayerStatus()
            .sink([this](const VexloPlayerStatus& status) { statuses.push_back(status); })
            .store(subscriptions);
        layer->isReadyForDisplayObservable()
            .sink([this](const bool& ready) { readyForDisplay = ready; })
            .store(subscriptions);
        layer->statusItem().sink([this](const PlayerItemStatus& status) { itemStatus = status; }).store(subscriptions);
        return layer;
    }

    [[nodiscard]] int count(Kind kind) const
    {
        return static_cast<int>(std::count_if(statuses.begin(), statuses.end(),
                                              [kind](const auto& status) { return status.kind() == kind; }));
    }

    [[nodiscard]] std::string describe() const
    {
        std::string text;
        for (const auto& status : statuses) {
            text += status.description() + "; ";
        }
        return text;
    }

    /// `rounds` players of `url` one after another, each played and let go at the next point of its
    /// stream in turn: before its first picture, at it, in a seek, while it plays; `beforeLeaving`
    /// looks at each one's statuses first.
    void leaveWhileStreaming(const std::string& url, int rounds, const std::function<void()>& beforeLeaving = {})
    {
        enum class LeftAt { start, firstPicture, seek, playing };
        for (int round = 0; round < rounds; ++round) {
            const auto leftAt = static_cast<LeftAt>(round % 4);
            SCOPED_TRACE(round);
            subscriptions.removeAll();
            statuses.clear();
            readyForDisplay = false;
            auto layer = makeLayer(url);
            layer->play();
            if (leftAt != LeftAt::start) {
                ASSERT_TRUE(waitUntil([&] { return readyForDisplay && layer->isPlaying(); })) << describe();
            }
            if (leftAt == LeftAt::seek) {
                layer->seekTime(30.0);
            } else if (leftAt == LeftAt::playing) {
                const double until = layer->currentTime() + 0.5;
                ASSERT_TRUE(waitUntil([&] { return layer->currentTime() >= until; })) << describe();
            }
            if (beforeLeaving) {
                beforeLeaving();
            }
            subscriptions.removeAll();
            layer.reset();
        }
    }

    testing::LoopbackMediaServer server{videoFile.parent_path().string()};
    std::shared_ptr<MediaPlatform> platform = makeQtMediaPlatform();
    std::vector<VexloPlayerStatus> statuses;
    bool readyForDisplay = false;
    PlayerItemStatus itemStatus = PlayerItemStatus::unknown;
    Reactive::CancellableSet subscriptions;
};

TEST_F(QtPlaybackTest, PlaysSeeksAndCompletesOverHttp)
{
    auto layer = makeLayer(server.url(longVideo));
    EXPECT_FALSE(readyForDisplay);
    layer->play();

    ASSERT_TRUE(waitUntil([&] { return readyForDisplay; })) << describe();
    ASSERT_TRUE(waitUntil([&] { return layer->isPlaying(); })) << describe();
    // Playing is only reported for an item that is ready.
    EXPECT_EQ(itemStatus, PlayerItemStatus::readyToPlay);
    EXPECT_NEAR(layer->durationMedia(), longVideoSeconds, 0.1);
    EXPECT_GE(count(Kind::playing), 1) << describe();

    layer->seekTime(longVideoSeconds - 1.0);
    ASSERT_EQ(statuses.back().kind(), Kind::seeking);
    ASSERT_TRUE(waitUntil([&] { return count(Kind::sought) == 1; })) << describe();
    EXPECT_GE(layer->currentTime(), longVideoSeconds - 1.5);

    ASSERT_TRUE(waitUntil([&] { return count(Kind::completed) == 1; })) << describe();
    EXPECT_EQ(count(Kind::sought), 1);
    EXPECT_EQ(count(Kind::error), 0) << describe();
    EXPECT_FALSE(server.requests().empty());
    // Through the player's own source, never a system one that cannot be stopped mid-read.
    for (const auto& agent : server.userAgents()) {
        EXPECT_EQ(agent, detail::httpMediaSourceAgent);
    }
}

TEST_F(QtPlaybackTest, TwoQuickSeeksCompleteTwice)
{
    auto layer = makeLayer(server.url(longVideo));
    layer->play();
    ASSERT_TRUE(waitUntil([&] { return readyForDisplay && layer->isPlaying(); })) << describe();

    const int seekingBefore = count(Kind::seeking);
    layer->seekTime(longVideoSeconds - 2.0);
    layer->seekTime(longVideoSeconds - 1.0);
    EXPECT_EQ(count(Kind::seeking), seekingBefore + 2);
    ASSERT_TRUE(waitUntil([&] { return count(Kind::sought) == 2; })) << describe();
    // Nothing more arrives for those two seeks, up to the end of the video.
    ASSERT_TRUE(waitUntil([&] { return count(Kind::completed) == 1; })) << describe();
    EXPECT_EQ(count(Kind::sought), 2);
}

TEST_F(QtPlaybackTest, PausedSeekLandsAndStaysPaused)
{
    auto layer = makeLayer(server.url(videoFile.filename().string()));
    ASSERT_TRUE(waitUntil([&] { return itemStatus == PlayerItemStatus::readyToPlay; })) << describe();
    layer->seekTime(1.5);
    ASSERT_TRUE(waitUntil([&] { return count(Kind::sought) == 1; })) << describe();
    EXPECT_FALSE(layer->isPlaying());
    EXPECT_NEAR(layer->currentTime(), 1.5, 0.5);
}

// What a recovery does to a pipeline that failed or showed nothing: made again, it goes on from the
// same place, playing or paused as before, with no error and the same item.
TEST_F(QtPlaybackTest, APlaybackMadeAgainKeepsItsPlaceAndWhetherItPlays)
{
    constexpr std::chrono::seconds restartBound{60};
    for (const bool playing : {true, false}) {
        SCOPED_TRACE(playing ? "playing" : "paused");
        subscriptions.removeAll();
        statuses.clear();
        readyForDisplay = false;
        auto layer = makeLayer(server.url(longVideo));
        if (playing) {
            layer->play();
        }
        ASSERT_TRUE(waitUntil([&] { return readyForDisplay && itemStatus == PlayerItemStatus::readyToPlay; }))
            << describe();
        layer->seekTime(20.0);
        ASSERT_TRUE(waitUntil([&] { return count(Kind::sought) == 1 && layer->isPlaying() == playing; })) << describe();
        auto* player = dynamic_cast<detail::QtPlayer*>(layer->player().get());
        ASSERT_NE(player, nullptr);
        const double place = layer->currentTime();
        ASSERT_GE(place, 19.0);

        player->restartPlayback();
        // Not ready until the new pipeline's first picture; its place is the one kept meanwhile
        // (a playing clip's clock may move on a little between the two reads on a loaded machine).
        EXPECT_FALSE(readyForDisplay);
        EXPECT_NEAR(layer->currentTime(), place, 0.25);
        // A new pipeline on a loaded machine may take a retry of its own before its first picture.
        ASSERT_TRUE(waitUntil([&] { return readyForDisplay; }, restartBound)) << describe();
        if (!playing) {
            EXPECT_FALSE(layer->isPlaying());
            layer->play();
        }
        // From the place kept, not from the start.
        ASSERT_TRUE(waitUntil([&] { return layer->isPlaying() && layer->currentTime() > place + 0.5; }, restartBound))
            << describe();
        EXPECT_LT(layer->currentTime(), place + 15.0);
        EXPECT_EQ(count(Kind::error), 0) << describe();
        EXPECT_EQ(itemStatus, PlayerItemStatus::readyToPlay);
    }
}

// The sign-in screens' intro: a clip with sound, its picture shown to the end without its sound.
TEST_F(QtPlaybackTest, ASilentBackgroundPlayerShowsThePictureOfAClipWithSound)
{
    platform = makeQtMediaPlatform(QtMediaUse::silentBackground);
    auto layer = makeLayer(server.url(soundVideo));
    layer->play();
    ASSERT_TRUE(waitUntil([&] { return readyForDisplay && layer->isPlaying(); })) << describe();
    layer->player()->setVolume(1.0F);
    EXPECT_EQ(layer->player()->volume(), 0.0F);
    // Nothing waits for the sound it leaves undecoded.
    ASSERT_TRUE(waitUntil([&] { return count(Kind::completed) == 1; })) << describe();
    EXPECT_EQ(count(Kind::error), 0) << describe();
}

// The sign-in screens' intro is left while it plays. Stopped at each point (before its first
// picture, at it, in a seek, while it plays), the pipeline ends without taking the program down
// or hanging it: a silent player plays its network video from a local copy, fetched once, so no
// HTTP source of this system's GStreamer (the libsoup one crashes when stopped mid-read, the
// libcurl one can wait for ever) is ever stopped.
TEST_F(QtPlaybackTest, ASilentPlayerLeftWhileItStreamsEndsCleanly)
{
    platform = makeQtMediaPlatform(QtMediaUse::silentBackground);
    constexpr int rounds = 40;
    leaveWhileStreaming(server.url(longVideo), rounds);
    ASSERT_FALSE(HasFatalFailure());
    // One whole fetch for each player, none by a GStreamer source (class videos keep GStreamer's
    // choice: PlaysSeeksAndCompletesOverHttp).
    const auto agents = server.userAgents();
    EXPECT_LE(agents.size(), static_cast<std::size_t>(rounds));
    ASSERT_FALSE(agents.empty());
    for (const auto& agent : agents) {
        EXPECT_EQ(agent.find("GStreamer"), std::string::npos) << agent;
        EXPECT_EQ(agent.find("curl"), std::string::npos) << agent;
    }
}

// A class video left while it streams over a slow line. Stopped at each point of its stream
// (before its first picture, at it, in a seek, while it plays), the pipeline ends without taking
// the program down or holding it: the class video reads through the player's own source, which
// a stop interrupts mid-read (the libsoup source of this system's GStreamer crashes there).
TEST_F(QtPlaybackTest, AClassVideoLeftWhileItStreamsOverASlowLineEndsCleanly)
{
    leaveWhileStreaming(server.url("slow/" + longVideo), 24,
                        [this] { EXPECT_EQ(count(Kind::error), 0) << describe(); });
    ASSERT_FALSE(HasFatalFailure());
    const auto agents = server.userAgents();
    ASSERT_FALSE(agents.empty());
    for (const auto& agent : agents) {
        EXPECT_EQ(agent, detail::httpMediaSourceAgent);
    }
}

// A silent player whose video cannot be fetched fails its item, as a streamed one would.
TEST_F(QtPlaybackTest, ASilentPlayerWhoseVideoCannotBeFetchedFails)
{
    platform = makeQtMediaPlatform(QtMediaUse::silentBackground);
    auto layer = makeLayer(server.url("no-such-video.mp4"));
    layer->play();
    ASSERT_TRUE(waitUntil([&] { return itemStatus == PlayerItemStatus::failed; })) << describe();
    EXPECT_FALSE(layer->isPlaying());
}

TEST_F(QtPlaybackTest, MissingFileIsAnError)
{
    auto layer = makeLayer(server.url("no-such-video.mp4"));
    layer->play();
    ASSERT_TRUE(waitUntil([&] { return count(Kind::error) >= 1; })) << describe();
    EXPECT_EQ(itemStatus, PlayerItemStatus::failed);
    EXPECT_FALSE(layer->isPlaying());
}

TEST_F(QtPlaybackTest, PlainHttpToAnotherHostIsRefusedBeforeAnyFetch)
{
    auto layer = makeLayer("http://cdn.example/class.mp4");
    EXPECT_EQ(itemStatus, PlayerItemStatus::failed);
    // Subscribed after the refusal: the status is still failed, and playing does nothing.
    layer->play();
    EXPECT_FALSE(layer->isPlaying());
}

} // namespace
} // namespace VexloPlayer
