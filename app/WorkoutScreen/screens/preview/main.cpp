// workout-preview: the workout screen over a simulated ride (a rider near every block's target,
// a trainer that takes its targets, an in-memory recorder), in a window of its own. With
// --video FILE the class video plays under the head-up display; without, the video layer stays
// dark. --screenshots DIR rides through the countdown, the ride, a block change and the tile
// leaving, a lost and recovered connection and the banner leaving, the menu with the ride paused,
// the end question and the saving panel,
// saving a picture of each, and ends when the ride has been handed back (by the rider, without saving, when the video
// has not ended by the class's end).

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include "Containers/InGameScreenContainer.h"
#include "Dispatch/DispatchQueue.h"
#include "DispatchQt/QtMainLoopScheduler.h"
#include "InGameScreenModel.h"
#include "SimulatedRide.h"
#include "TestSupport/QmlWarnings.h"
#include "VexloDezedozUI/RendererChoice.h"
#include "VexloPlayer/FakeMediaPlatform.h"
#include "VexloPlayer/VexloPlayerLayer.h"
#include "WorkoutScreenStringTable.h"

namespace {

using VexloWorkoutScreen::InGameHudModel;
using VexloWorkoutScreen::InGameScreenModel;

class PreviewHandBack final : public VexloWorkoutScreen::WorkoutHandBack {
public:
    void closeWorkout() override
    {
        ++closes;
        std::puts("workout closed");
        if (onClose) {
            onClose();
        }
    }
    void showSummary(VexloContainer::ObjectID activity) override
    {
        std::printf("summary of activity %lld\n", static_cast<long long>(activity.row));
    }
    void clearTimedEvents() override {}

    int closes = 0;
    std::function<void()> onClose;
};

/// Whether the class video plays on screen: the player's clock moving on and new pictures
/// reaching the video layer's sink. A ride whose video never starts still runs its HUD, so the
/// walk's pictures alone do not tell.
class VideoProgress final {
public:
    VideoProgress(QQuickWindow& window, std::shared_ptr<VexloPlayer::VexloPlayerLayer> player)
        : m_player(std::move(player))
    {
        // The video output is the one child of the layer's view with a video sink.
        auto* layer = window.findChild<QQuickItem*>(QStringLiteral("videoLayer"));
        const auto children = layer ? layer->findChildren<QObject*>() : QList<QObject*>{};
        for (auto* child : children) {
            if (auto* sink = child->property("videoSink").value<QVideoSink*>()) {
                m_connection =
                    QObject::connect(sink, &QVideoSink::videoFrameChanged, sink,
                                     [this](const QVideoFrame& frame) { m_frames += frame.isValid() ? 1 : 0; });
                break;
            }
        }
        m_startPosition = m_player->currentTime();
    }
    ~VideoProgress() { QObject::disconnect(m_connection); }
    VideoProgress(const VideoProgress&) = delete;
    VideoProgress& operator=(const VideoProgress&) = delete;

    /// At least a second of video played and a few pictures shown since the watch began.
    [[nodiscard]] bool advanced() const
    {
        return m_player->isPlaying() && m_player->currentTime() - m_startPosition >= 1.0 && m_frames >= 5;
    }
    [[nodiscard]] std::string describe() const
    {
        return "playing " + std::string(m_player->isPlaying() ? "yes" : "no") + ", position " +
               std::to_string(m_startPosition) + " s -> " + std::to_string(m_player->currentTime()) + " s, " +
               std::to_string(m_frames) + " pictures shown";
    }

private:
    std::shared_ptr<VexloPlayer::VexloPlayerLayer> m_player;
    QMetaObject::Connection m_connection;
    double m_startPosition = 0;
    int m_frames = 0;
};

/// How long the walk waits for the class video to play before it fails.
constexpr qint64 videoStartLimitMs = 20'000;

constexpr const char* windowQml = R"(
import QtQuick
import QtQuick.Window
import VexloWorkoutScreen

Window {
    id: window
    property InGameScreenModel model: null
    width: 1600
    height: 900
    visible: true
    color: "black"
    title: "Workout preview"
    Loader {
        anchors.fill: parent
        active: window.model !== null
        sourceComponent: Component { InGameView { model: window.model } }
    }
}
)";

int runPreview(int argc, char* argv[])
{
    // The renderer the program picks on this machine, so what the preview draws is what it draws.
    VexloDezedozUI::applyRendererChoice();
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption videoOption("video", "The class video (a local file).", "file");
    const QCommandLineOption screenshotsOption("screenshots", "Ride through and save pictures here.", "folder");
    const QCommandLineOption secondsOption("seconds", "The class's length.", "seconds", "40");
    parser.addOptions({videoOption, screenshotsOption, secondsOption});
    parser.process(app);

    DispatchQt::QtMainLoopScheduler mainLoop;
    auto binding = Dispatch::DispatchQueue::bindMain(mainLoop);
    if (!binding) {
        std::fputs("the main queue is bound already\n", stderr);
        return 1;
    }

    std::shared_ptr<VexloPlayer::FakeMediaPlatform> fakePlatform;
    VexloWorkoutScreen::SimulatedRide::Options options;
    options.classSeconds = parser.value(secondsOption).toLongLong();
    if (parser.isSet(videoOption)) {
        options.platform = VexloPlayer::makeQtMediaPlatform(VexloPlayer::QtMediaUse::playback,
                                                            VexloPlayer::QtMediaSources::networkAndLocal);
        options.videoUrl = QUrl::fromLocalFile(QDir(parser.value(videoOption)).absolutePath()).toString().toStdString();
    } else {
        fakePlatform = VexloPlayer::FakeMediaPlatform::make();
        options.platform = fakePlatform;
    }
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral(VEXLO_QML_IMPORT_DIR));
    if (!VexloWorkoutScreen::addStringTable(engine)) {
        return 1;
    }
    engine.loadData(windowQml);
    if (engine.rootObjects().isEmpty()) {
        return 1;
    }
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());

    // The ride (and its video) starts once the window is up: a video sink that starts while the
    // main thread is busy loading the window does not come up.
    std::unique_ptr<VexloWorkoutScreen::SimulatedRide> ride;
    InGameScreenModel* model = nullptr;
    InGameHudModel* hud = nullptr;
    auto handBack = std::make_shared<PreviewHandBack>();
    const auto startRide = [&] {
        ride = std::make_unique<VexloWorkoutScreen::SimulatedRide>(mainLoop, options);
        // The application owns it, so it outlives the window's view of it.
        model = VexloContainers::InGameScreenContainer::getInGameView(mainLoop, ride->screenParts(handBack)).release();
        model->setParent(&app);
        hud = model->hud();
        ride->startRider();
        if (fakePlatform) {
            // Without a video the scripted player keeps time with the ride, as a playing video
            // would: no seek is needed and the synchronising notice stays away.
            QObject::connect(hud, &InGameHudModel::currentTimeChanged, &app, [&] {
                const auto player = fakePlatform->lastPlayer();
                if (player && player->timeControlStatus() == VexloPlayer::TimeControlStatus::playing) {
                    player->setCurrentTime(VexloPlayer::MediaTime::makeWithSeconds(hud->currentTime(), 600));
                }
            });
        }
        window->setProperty("model", QVariant::fromValue(model));
    };

    if (!parser.isSet(screenshotsOption)) {
        // The program opens a saved ride in its activity detail; the preview ends with the ride.
        handBack->onClose = [&] { QTimer::singleShot(1500, &app, [] { QGuiApplication::quit(); }); };
        QTimer::singleShot(500, &app, startRide);
        return QGuiApplication::exec();
    }

    // The walk: wall-clock times from the start, the countdown taking the first 5.5 s.
    const QDir folder(parser.value(screenshotsOption));
    folder.mkpath(QStringLiteral("."));
    int saved = 0;
    int failures = 0;
    const auto shoot = [&](const char* name) {
        const auto path = folder.filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
        if (window->grabWindow().save(path)) {
            ++saved;
            std::printf("saved %s\n", qPrintable(path));
        } else {
            ++failures;
            std::fprintf(stderr, "could not save %s\n", qPrintable(path));
        }
    };
    // The walk follows the ride's own clock and announcements, not the wall clock, so a slow
    // machine only makes it slower. Each step runs once.
    const auto later = [&app](int ms, std::function<void()> action) { QTimer::singleShot(ms, &app, action); };
    auto done = std::make_shared<std::vector<QString>>();
    const auto once = [done](const QString& step) {
        if (std::ranges::find(*done, step) != done->end()) {
            return false;
        }
        done->push_back(step);
        return true;
    };
    const auto startWalk = [&] {
        QObject::connect(model, &InGameScreenModel::countDownTextChanged, &app, [&, once] {
            if (model->countDownText() == QStringLiteral("2") && once("countdown")) {
                later(300, [&] { shoot("countdown"); });
            }
        });
        QObject::connect(hud, &InGameHudModel::currentTimeChanged, &app, [&, once] {
            if (hud->currentTime() >= 4 && once("mid-ride")) {
                if (fakePlatform) {
                    later(200, [&] { shoot("mid-ride"); });
                    return;
                }
                // The picture is of the HUD over the playing video: the video must be seen to
                // play first (a slow start is waited for), or the walk fails.
                auto progress = std::make_shared<VideoProgress>(*window, ride->playerController()->player());
                // Owned by the application until the check is over.
                auto* poll = new QTimer(&app);
                auto waited = std::make_shared<QElapsedTimer>();
                waited->start();
                QObject::connect(poll, &QTimer::timeout, &app, [&, progress, poll, waited] {
                    const bool playing = progress->advanced();
                    if (!playing && waited->elapsed() < videoStartLimitMs) {
                        return;
                    }
                    poll->stop();
                    std::printf("video: %s\n", progress->describe().c_str());
                    if (!playing) {
                        ++failures;
                        std::fputs("the video does not play\n", stderr);
                    }
                    shoot("mid-ride");
                    poll->deleteLater();
                });
                poll->start(250);
            }
        });
        QObject::connect(hud, &InGameHudModel::hasNextBlockChanged, &app, [&, once] {
            if (hud->hasNextBlock() && once("block-change")) {
                later(1500, [&] {
                    shoot("block-change");
                    ride->setDevicesConnected(false);
                });
            } else if (!hud->hasNextBlock() && once("block-leaving")) {
                // Half-way through its 0.7 s slide out.
                later(350, [&] { shoot("block-leaving"); });
            }
        });
        QObject::connect(model, &InGameScreenModel::refreshDeviceConnectionChanged, &app, [&, once] {
            if (!model->refreshDeviceConnection() && once("banner-leaving")) {
                // Half-way through its 0.75 s move out.
                later(375, [&] { shoot("connection-leaving"); });
            }
        });
        QObject::connect(model, &InGameScreenModel::bannerTextKeyChanged, &app, [&, once] {
            if (model->bannerTextKey() == QStringLiteral("PLAYER.LOST.CONNECTION") && once("lost")) {
                later(1000, [&] {
                    shoot("connection-lost");
                    ride->setDevicesConnected(true);
                });
            } else if (model->bannerTextKey() == QStringLiteral("PLAYER.RECOVERED.CONNECTION") && once("recovered")) {
                later(1000, [&] {
                    shoot("connection-recovered");
                    model->toggleSubHud();
                    model->session()->togglePlay();
                    later(1200, [&] {
                        shoot("paused");
                        model->session()->requestClose();
                        later(1000, [&] {
                            shoot("end-question");
                            model->session()->closeAlert()->tap(1);
                            later(2500, [&] { shoot("resumed"); });
                        });
                    });
                });
            }
        });
        if (fakePlatform) {
            QObject::connect(hud, &InGameHudModel::currentTimeChanged, &app, [&, once] {
                if (hud->currentTime() >= 25 && once("video-end")) {
                    fakePlatform->lastPlayer()->playToEnd();
                }
            });
        }
        QObject::connect(model, &InGameScreenModel::stageChanged, &app, [&] {
            if (model->stage() == InGameScreenModel::Stage::Uploading) {
                later(400, [&] { shoot("saving"); });
            }
        });
        // The walk ends when the ride is handed back (the program opens a saved ride in its
        // activity detail).
        handBack->onClose = [&] { QTimer::singleShot(3000, &app, [] { QGuiApplication::quit(); }); };
        // A video that never ends (a loaded machine can make the player give up) is ended by
        // the rider instead, without saving, once the class's time has run out.
        QObject::connect(hud, &InGameHudModel::currentTimeChanged, &app, [&, once] {
            if (hud->currentTime() >= options.classSeconds && handBack->closes == 0 &&
                model->stage() == InGameScreenModel::Stage::Ride && once("rider-ends")) {
                std::puts("the video has not ended: the rider ends the ride");
                model->session()->requestClose();
                QTimer::singleShot(500, &app, [&] { model->session()->closeAlert()->tap(0); });
            }
        });
    };
    QTimer::singleShot(500, &app, [&] {
        startRide();
        startWalk();
    });
    QTimer::singleShot((options.classSeconds + 200) * 1000, &app, [&] {
        std::fputs("the ride was never handed back\n", stderr);
        QGuiApplication::exit(2);
    });
    const int result = QGuiApplication::exec();
    if (result != 0 || failures > 0 || handBack->closes != 1) {
        return result != 0 ? result : 1;
    }
    std::printf("%d pictures\n", saved);
    return 0;
}

} // namespace

// A QML warning while the preview ran fails it, its pictures saved or not.
int main(int argc, char* argv[])
{
    TestSupport::QmlWarningWatch warnings;
    return warnings.exitStatus(runPreview(argc, argv));
}
