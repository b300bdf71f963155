#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "AlertPresenterModel.h"
#include "DispatchQt/QtEdge.h"
#include "Domain/Picture.h"
#include "InGameScreenModel.h"
#include "RoundPicture.h"
#include "WorkoutScreen/WorkoutHandBack.h"

namespace Dispatch {
class Scheduler;
}
namespace VexloDomain {
class DownloadPhoto;
}
namespace VexloWorkout {
class InGameContainer;
class PlayerController;
} // namespace VexloWorkout

namespace VexloWorkoutScreen {

/// What the loading screen of a workout is built from: the workout's container, the class
/// picture's downloader, how the workout screen is made and how the ride is handed back to the
/// program.
struct LoadPlayerParts {
    std::shared_ptr<VexloWorkout::InGameContainer> inGameContainer;
    /// None: no picture is shown.
    std::shared_ptr<VexloDomain::DownloadPhoto> downloadImage;
    /// Starts the picture's download (the class's uuid, the background context, the small size).
    std::function<void(VexloDomain::DownloadPhoto&)> fetchImage;
    /// The workout screen over the container's session, made once the video is ready; none when
    /// the workout cannot run after all (stopped meanwhile).
    std::function<std::unique_ptr<InGameScreenModel>()> makeScreen;
    std::shared_ptr<WorkoutHandBack> handBack;
};

/// The screen a workout opens with and the frame it runs in: a loading layer (the class picture,
/// title and instructor over a running bar) while the class video loads, then the workout screen
/// for the rest of the ride. The loading layer's appearance starts the video's readiness watch;
/// the first ready value builds the workout screen and ends the watch and the picture's updates
/// for good. A video that does not load raises the load-failure alert on the screen's standard
/// alert (`alerts`), whose "Close" button ends the workout before it started; the alert up or
/// down follows `errorNotLoad` both ways.
/// Thread contract: main thread; the controller's values arrive on the main queue.
class LoadPlayerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application container")
    /// True once the video is ready: the workout screen replaces the loading layer.
    Q_PROPERTY(bool isReady READ isReady NOTIFY isReadyChanged)
    /// The load-failure alert is shown while true; the alert's dismissal sets it back.
    Q_PROPERTY(bool errorNotLoad READ errorNotLoad WRITE setErrorNotLoad NOTIFY errorNotLoadChanged)
    /// The screen's standard alert (the load failure).
    Q_PROPERTY(VexloComponents::AlertPresenterModel* alerts READ alerts CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    /// The class's instructor; empty until the program has found them.
    Q_PROPERTY(QString instructorName READ instructorName NOTIFY instructorNameChanged)
    /// The instructor's picture cut round, as a data address; empty (none, or bytes that are no
    /// picture): the program's mark stands in.
    Q_PROPERTY(QUrl instructorAvatar READ instructorAvatar NOTIFY instructorAvatarChanged)
    /// The class picture as a data address; empty while there is none.
    Q_PROPERTY(QUrl picture READ picture NOTIFY pictureChanged)
    /// The workout screen's model; null until the video is ready.
    Q_PROPERTY(VexloWorkoutScreen::InGameScreenModel* screen READ screen NOTIFY screenChanged)

public:
    /// The width of one bar of the loading bar, and the room each bar takes with its spacing.
    static constexpr double barWidth = 2;
    static constexpr double barStride = 5;
    /// The bar's swing, and the delay of each bar behind the one before it (milliseconds).
    static constexpr int barSwingMs = 700;
    static constexpr int barDelayStepMs = 100;

    LoadPlayerModel(Dispatch::Scheduler& main, LoadPlayerParts parts, QObject* parent = nullptr);
    /// The instructor's avatar cut round on `pool` (the shared pool otherwise).
    LoadPlayerModel(Dispatch::Scheduler& main, Dispatch::Scheduler& pool, LoadPlayerParts parts,
                    QObject* parent = nullptr);
    ~LoadPlayerModel() override;

    [[nodiscard]] bool isReady() const { return m_isReady; }
    [[nodiscard]] bool errorNotLoad() const { return m_errorNotLoad; }
    void setErrorNotLoad(bool error);
    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] QString instructorName() const { return m_instructorName; }
    void setInstructorName(const QString& name);
    [[nodiscard]] QUrl instructorAvatar() const { return m_instructorAvatar; }
    /// A named picture (the default) leaves the program's mark in place. Downloaded bytes are cut
    /// round on the avatar pool and shown on a later turn of the main queue; a picture set
    /// meanwhile replaces them.
    void setInstructorAvatar(const VexloDomain::Picture& picture);
    /// What delivers the avatar (the instructors' service), kept while the screen lives.
    void keepInstructorAvatarSource(std::shared_ptr<void> source) { m_avatarSource = std::move(source); }
    [[nodiscard]] QUrl picture() const { return m_picture; }
    [[nodiscard]] InGameScreenModel* screen() const { return m_screen.get(); }
    [[nodiscard]] VexloComponents::AlertPresenterModel* alerts() const { return m_alerts.get(); }

    /// Bars of the loading bar for the width offered: the whole part of `width` / 5 (none below 5).
    [[nodiscard]] static int barCount(double width);
    /// When a bar starts its swing: 0.1 s times its position.
    [[nodiscard]] static int barDelay(int element);
    /// The same, for the view.
    Q_INVOKABLE int bars(double width) const { return barCount(width); }
    Q_INVOKABLE int barStart(int element) const { return barDelay(element); }

    /// The loading layer came on screen: the readiness watch and the picture's download start.
    Q_INVOKABLE void loadingAppeared();
    /// The loading layer left: the readiness watch and the picture's updates end.
    Q_INVOKABLE void loadingDisappeared();
    /// The load-failure alert's button: clears the class to play and removes the workout.
    Q_INVOKABLE void closeAction();

signals:
    void isReadyChanged();
    void errorNotLoadChanged();
    void pictureChanged();
    void instructorNameChanged();
    void instructorAvatarChanged();
    void screenChanged();

private:
    void showInstructorAvatar(const QUrl& address);
    void readinessChanged(bool ready);
    /// Raises or takes back the load-failure alert as `errorNotLoad` says.
    void followLoadFailure();

    LoadPlayerParts m_parts;
    std::shared_ptr<VexloWorkout::PlayerController> m_playerController;
    QString m_title;
    QString m_instructorName;
    QUrl m_instructorAvatar;
    /// The instructor's picture cut round off the UI thread; gone with the model, it delivers
    /// nothing.
    VexloComponents::RoundPicture m_roundAvatar;
    std::shared_ptr<void> m_avatarSource;
    QUrl m_picture;
    bool m_isReady = false;
    bool m_errorNotLoad = false;
    bool m_loadingShown = false;
    std::unique_ptr<InGameScreenModel> m_screen;
    std::unique_ptr<VexloComponents::AlertPresenterModel> m_alerts;
    std::optional<VexloComponents::AlertPresenter::Handle> m_loadFailure;
    /// The loading layer's subscriptions: readiness, load failure and picture. Last: see QtEdge.
    DispatchQt::QtEdge m_loading;
};

} // namespace VexloWorkoutScreen
