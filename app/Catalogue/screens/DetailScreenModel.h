#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "Catalogue/DetailMediaItemViewModel.h"
#include "ClassHeaderModel.h"
#include "ClassListModel.h"
#include "ClassPictures.h"
#include "Components/ClassPlayer.h"
#include "Components/Sheet.h"
#include "CustomAlertModel.h"
#include "DispatchQt/QtEdge.h"
#include "PopupSemaphoreButtonModel.h"
#include "VexloContainer/InfoBlock.h"
#include "VexloContainer/LiveFetchResults.h"

namespace Dispatch {
class Scheduler;
}
namespace VexloDomain {
class InstructorService;
}
namespace VexloComponents {
class DeviceReadiness;
}

namespace VexloCatalogue {

/// The class detail screen's Qt edge: the class's header facts (length, level, language,
/// instructor, cadence zones, each with its own NOTIFY), the instructor's other classes, and the start: the class
/// player decides (questionnaire, the no-device question, or go); a class without its video address is refreshed and
/// the start waits for it (`startPending`): it goes once the document is stored, and ends with that refresh's own
/// failure shown (or its document stored without a video), a new press, another class shown or the screen gone. The
/// wait and `failure` follow the detail's own refreshes of the class shown, never another screen's report. Otherwise
/// the screen asks to close and the player hands the class over `startDelay` later (the program opens the workout).
/// Beside the start, the device-readiness button when there is a readiness service; its press asks for the device list.
/// The rules live in `DetailMediaItemViewModel` and the class player. Thread contract: main thread.
class DetailScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the class detail's container")
    Q_PROPERTY(QString uuid READ uuid NOTIFY uuidChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString descriptionText READ descriptionText NOTIFY descriptionTextChanged)
    /// The header's facts (route line, length, level, language, instructor, cadence zones).
    Q_PROPERTY(VexloComponents::ClassHeaderModel* header READ header CONSTANT)
    Q_PROPERTY(VexloCatalogue::ClassListModel* otherClasses READ otherClasses CONSTANT)
    Q_PROPERTY(VexloCatalogue::ClassPictures* pictures READ pictures CONSTANT)
    Q_PROPERTY(bool askingDeviceNotConnected READ askingDeviceNotConnected NOTIFY askingDeviceNotConnectedChanged)
    /// The no-device question on the application's own alert, up while `askingDeviceNotConnected`:
    /// start without a device (primary) or go to the devices (outlined white).
    Q_PROPERTY(VexloComponents::CustomAlertModel* deviceQuestion READ deviceQuestion CONSTANT)
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)
    /// The gate said yes and the start waits for the class's document: the start button is busy.
    Q_PROPERTY(bool startPending READ startPending NOTIFY startPendingChanged)
    Q_PROPERTY(VexloComponents::PopupSemaphoreButtonModel* readinessButton READ readinessButton CONSTANT)

public:
    /// Between the screen's close and the class handed over.
    static constexpr auto startDelay = std::chrono::seconds(1);

    struct Dependencies {
        std::shared_ptr<DetailMediaItemViewModel> viewModel;
        /// Decides the start and hands the started class over; none: the class cannot be started
        /// here.
        std::shared_ptr<VexloComponents::ClassPlayer> player;
        /// Holds the live lists of the class's blocks and of the instructor's classes.
        std::shared_ptr<VexloContainer::ObjectContext> mainContext;
        /// Finds an instructor not stored yet and loads avatars; may be null.
        std::shared_ptr<VexloDomain::InstructorService> instructorService;
        /// Not owned; clears the timed events when the screen goes. May be null.
        VexloAnalytics::ManagerAnalyticsService* managerAnalyticsService = nullptr;
        /// The devices' readiness; none: no readiness button.
        std::shared_ptr<VexloComponents::DeviceReadiness> semaphoreService;
    };

    DetailScreenModel(Dependencies dependencies, ClassPictures* pictures, Dispatch::Scheduler& main,
                      QObject* parent = nullptr);
    ~DetailScreenModel() override;

    [[nodiscard]] QString uuid() const { return m_uuid; }
    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] QString descriptionText() const { return m_descriptionText; }
    [[nodiscard]] VexloComponents::ClassHeaderModel* header() const { return m_header; }
    [[nodiscard]] ClassListModel* otherClasses() const { return m_otherClasses; }
    [[nodiscard]] ClassPictures* pictures() const { return m_pictures; }
    [[nodiscard]] bool askingDeviceNotConnected() const { return m_asking; }
    [[nodiscard]] VexloComponents::CustomAlertModel* deviceQuestion() const { return m_deviceQuestion.get(); }
    /// The screen asked for in the shell's sheet instead of going on (the devices, the
    /// questionnaire); none once its sheet went.
    [[nodiscard]] std::optional<VexloComponents::Sheet> shownScreen() const { return m_shownScreen; }
    /// Why the class could not be refreshed; empty while nothing failed.
    [[nodiscard]] QString failure() const { return m_failure; }
    [[nodiscard]] bool startPending() const { return m_startPending; }
    /// The readiness button beside the start (auto-hiding popup, a 3-second countdown); null
    /// without a readiness service. A press flips whether the device list is asked for.
    [[nodiscard]] VexloComponents::PopupSemaphoreButtonModel* readinessButton() const { return m_readinessButton; }

    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    Q_INVOKABLE void startClass();
    Q_INVOKABLE void startWithoutDevice();
    Q_INVOKABLE void goToDevices();
    Q_INVOKABLE void dismissQuestion();
    /// The sheet of `shownScreen` closed.
    Q_INVOKABLE void sheetClosed();
    /// The rider's close button.
    Q_INVOKABLE void close();
    /// A class of the instructor's strip: shown in place, refreshed, its event sent.
    Q_INVOKABLE void selectOtherClass(int row);

    [[nodiscard]] DetailMediaItemViewModel& viewModel() { return *m_dependencies.viewModel; }

signals:
    void uuidChanged();
    void titleChanged();
    void descriptionTextChanged();
    void askingDeviceNotConnectedChanged();
    void shownScreenChanged();
    void failureChanged();
    void startPendingChanged();
    /// The screen should close (its close button, or the class is starting).
    void closeRequested();
    /// The class starts: the screen closes now, the class is handed over `startDelay` later.
    void classStarting(const QString& uuid);

private:
    void watchClass();
    void showOtherClasses();
    void findInstructor();
    /// Reads the texts and the header's facts of the class shown again.
    void refreshClass();
    /// Reads the header's facts of the class shown again.
    void refreshFacts();
    /// Does what the class player decided.
    void follow(VexloComponents::ClassPlayer::Decision decision);
    /// One of the detail's own refreshes ended: the failure text follows it, and the start waiting
    /// for it goes (stored with its video) or ends (failed, or stored without a video).
    void refreshEnded(const DetailMediaItemViewModel::Refresh& refresh);
    /// The start waiting for the class's document goes once the class has its video address.
    void startOnceStored();
    void setStartPending(bool pending);
    void setFailure(const QString& failure);
    void makeReadinessButton();

    Dependencies m_dependencies;
    QPointer<ClassPictures> m_pictures;
    Dispatch::Scheduler& m_main;
    ClassListModel* m_otherClasses;
    VexloComponents::ClassHeaderModel* m_header;
    QString m_uuid;
    QString m_title;
    QString m_descriptionText;
    /// The avatar asked for last, so that each instructor's is loaded once.
    QString m_avatarLoaded;
    bool m_asking = false;
    std::unique_ptr<VexloComponents::CustomAlertModel> m_deviceQuestion;
    std::optional<VexloComponents::Sheet> m_shownScreen;
    QString m_failure;
    bool m_startPending = false;
    /// The refresh the waiting start asked for.
    std::uint64_t m_startRefresh = 0;
    /// The refresh whose outcome the failure text shows; older ones that end later are not shown.
    std::uint64_t m_refreshShown = 0;
    VexloComponents::PopupSemaphoreButtonModel* m_readinessButton = nullptr;
    std::shared_ptr<VexloContainer::LiveFetchResults<VexloContainer::InfoBlock>> m_blocks;
    std::shared_ptr<VexloContainer::LiveFetchResults<VexloContainer::MediaItem>> m_instructorClasses;
    /// Follows the blocks of the class shown; started again when another class is shown.
    DispatchQt::QtEdge m_blocksEdge;
    DispatchQt::QtEdge m_edge; // last: see QtEdge
};

} // namespace VexloCatalogue
