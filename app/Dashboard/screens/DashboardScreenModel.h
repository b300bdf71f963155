#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QAbstractItemModel>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "ClassHeaderModel.h"
#include "Components/ActivityAndAnalytics.h"
#include "Components/MediaItemAndAnalytics.h"
#include "Components/Sheet.h"
#include "Components/WeekFigures.h"
#include "CustomAlertModel.h"
#include "Dashboard/DashboardViewModel.h"
#include "DispatchQt/QtEdge.h"

namespace VexloContainer {
class Instructor;
}
namespace VexloDomain {
class WeekMinutesService;
}

namespace VexloDashboard {

/// The dashboard's Qt edge over `DashboardViewModel`: the greeting (the screen's title), the
/// minutes trained this week, the synchronisation banner, the featured class with its start and
/// the start's question, the suggested classes with their reload, the latest activities, and the
/// screen the class player asks for instead of starting (the devices or the questionnaire, for the
/// shell's sheet). The suggestions' model and the class pictures are the catalogue's, the last
/// activities' section the history's, the banner the connections', handed in by the container.
/// Picks go out as `openClass` and `openActivity`.
/// Thread contract: main thread.
class DashboardScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the dashboard's container")
    Q_PROPERTY(QString greeting READ greeting NOTIFY greetingChanged)
    Q_PROPERTY(bool showsWeekMinutes READ showsWeekMinutes CONSTANT)
    /// The whole minutes trained this week.
    Q_PROPERTY(QString weekMinutesText READ weekMinutesText NOTIFY weekMinutesTextChanged)
    /// The weekly goal in whole minutes.
    Q_PROPERTY(QString weekGoalText READ weekGoalText NOTIFY weekGoalTextChanged)
    /// How full the weekly track is, 0 to 1.
    Q_PROPERTY(double weekProgress READ weekProgress NOTIFY weekProgressChanged)
    Q_PROPERTY(bool hasFeaturedClass READ hasFeaturedClass NOTIFY hasFeaturedClassChanged)
    Q_PROPERTY(QString featuredUuid READ featuredUuid NOTIFY featuredUuidChanged)
    Q_PROPERTY(QString featuredTitle READ featuredTitle NOTIFY featuredTitleChanged)
    /// The featured card's header: route line, length, level, language, instructor and its
    /// avatar's key in `pictures`, cadence zones; empty without a featured class. Read again when
    /// the class's instructor is stored while the card is shown.
    Q_PROPERTY(VexloComponents::ClassHeaderModel* featuredHeader READ featuredHeader CONSTANT)
    Q_PROPERTY(bool hasSuggestions READ hasSuggestions NOTIFY suggestionsChanged)
    Q_PROPERTY(QAbstractItemModel* suggestions READ suggestions CONSTANT)
    /// The last activities' section (the history's); may be null.
    Q_PROPERTY(QObject* lastActivitiesSection READ lastActivitiesSection CONSTANT)
    /// The class pictures' loader (the catalogue's), for the cards; may be null.
    Q_PROPERTY(QObject* pictures READ pictures CONSTANT)
    /// The synchronisation banner's model (the connections'); null without a connection service.
    Q_PROPERTY(QObject* connectSection READ connectSection CONSTANT)
    /// True while the rider is asked whether to start without a connected device.
    Q_PROPERTY(bool askingDeviceNotConnected READ askingDeviceNotConnected NOTIFY askingDeviceNotConnectedChanged)
    /// The start's question, as the shared alert view draws it.
    Q_PROPERTY(VexloComponents::CustomAlertModel* deviceQuestion READ deviceQuestion CONSTANT)

public:
    using OpenClass = std::function<void(const VexloComponents::MediaItemAndAnalytics&)>;
    using OpenActivity = std::function<void(const VexloComponents::ActivityAndAnalytics&)>;

    /// The pieces the dashboard shows, made by the features that own them, and how each is filled.
    struct Pieces {
        std::unique_ptr<QAbstractItemModel> suggestions;
        std::function<void(const std::vector<std::shared_ptr<VexloContainer::MediaItem>>&)> showSuggestions;
        /// Makes the last activities' section, which hands a clicked activity to the given function.
        std::function<std::unique_ptr<QObject>(OpenActivity select)> makeLastActivities;
        std::unique_ptr<QObject> pictures;
        /// Keeps an instructor's avatar in `pictures` under its key; none: no avatar.
        std::function<void(const VexloContainer::Instructor&)> loadAvatar;
        /// None while the rider's container has no connection service (no access token).
        std::unique_ptr<QObject> connectSection;
    };

    /// `weekMinutes` none: no weekly block. `main` must outlive the model.
    DashboardScreenModel(std::shared_ptr<DashboardViewModel> viewModel,
                         std::shared_ptr<VexloDomain::WeekMinutesService> weekMinutes, Pieces pieces,
                         OpenClass openClass, OpenActivity openActivity, Dispatch::Scheduler& main,
                         QObject* parent = nullptr);
    ~DashboardScreenModel() override;

    [[nodiscard]] DashboardViewModel& viewModel() const { return *m_viewModel; }
    [[nodiscard]] QString greeting() const { return m_greeting; }
    [[nodiscard]] bool showsWeekMinutes() const { return m_weekMinutes != nullptr; }
    [[nodiscard]] QString weekMinutesText() const { return QString::fromStdString(m_week.minutesText); }
    [[nodiscard]] QString weekGoalText() const { return QString::fromStdString(m_week.goalText); }
    [[nodiscard]] double weekProgress() const { return m_week.progress; }
    [[nodiscard]] bool hasFeaturedClass() const { return m_hasFeaturedClass; }
    [[nodiscard]] QString featuredUuid() const { return m_featuredUuid; }
    [[nodiscard]] QString featuredTitle() const { return m_featuredTitle; }
    [[nodiscard]] VexloComponents::ClassHeaderModel* featuredHeader() const { return m_featuredHeader; }
    [[nodiscard]] bool hasSuggestions() const { return m_hasSuggestions; }
    [[nodiscard]] QAbstractItemModel* suggestions() const { return m_pieces.suggestions.get(); }
    [[nodiscard]] QObject* lastActivitiesSection() const { return m_lastActivitiesSection.get(); }
    [[nodiscard]] QObject* pictures() const { return m_pieces.pictures.get(); }
    [[nodiscard]] QObject* connectSection() const { return m_pieces.connectSection.get(); }
    [[nodiscard]] bool askingDeviceNotConnected() const { return m_askingDeviceNotConnected; }
    [[nodiscard]] VexloComponents::CustomAlertModel* deviceQuestion() const { return m_deviceQuestion.get(); }
    /// The screen asked for in the shell's sheet instead of going on (the devices, the
    /// questionnaire); none once its sheet went.
    [[nodiscard]] std::optional<VexloComponents::Sheet> shownScreen() const { return m_shownScreen; }

    /// The width of a suggested class's card for a row `rowWidth` wide: three to a row, never
    /// below 340 (its height is three quarters of it).
    Q_INVOKABLE [[nodiscard]] double cardWidth(double rowWidth) const;

    /// The dashboard came on screen (the greeting and the weekly goal are read again from the
    /// stored rider) / left it.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    /// The featured card's play button.
    Q_INVOKABLE void playFeaturedClass();
    /// The start's question: start without a device, go to the devices, or close it.
    Q_INVOKABLE void startWithoutDevice();
    Q_INVOKABLE void goToDevices();
    Q_INVOKABLE void dismissQuestion();
    /// New suggestions, without the featured class and the latest rides' classes.
    Q_INVOKABLE void reloadRandomClasses();
    /// The suggested class at `row`, opened with "DASHBOARD_SUGG_DAY".
    Q_INVOKABLE void pickSuggestion(int row);
    /// An activity picked in the last activities' section: the dashboard presents it.
    void presentActivity(const VexloComponents::ActivityAndAnalytics& pick);
    /// The screen the start asked for has closed.
    Q_INVOKABLE void sheetClosed();

signals:
    void greetingChanged();
    void weekMinutesTextChanged();
    void weekGoalTextChanged();
    void weekProgressChanged();
    void hasFeaturedClassChanged();
    void featuredUuidChanged();
    void featuredTitleChanged();
    void suggestionsChanged();
    void askingDeviceNotConnectedChanged();
    void shownScreenChanged();

private:
    void showFeaturedClass(const std::shared_ptr<VexloContainer::MediaItem>& featured);
    /// Reads the featured class's header facts from the store; an instructor seen for the first
    /// time has its avatar loaded.
    void refreshFeaturedHeader(const std::shared_ptr<VexloContainer::MediaItem>& featured);
    void refreshWeekMinutes();
    void refreshGreeting();

    std::shared_ptr<DashboardViewModel> m_viewModel;
    std::shared_ptr<VexloDomain::WeekMinutesService> m_weekMinutes;
    double m_weekGoalMinutes = 0;
    Pieces m_pieces;
    OpenClass m_openClass;
    OpenActivity m_openActivity;
    QString m_greeting;
    VexloComponents::WeekFigures m_week;
    bool m_hasFeaturedClass = false;
    QString m_featuredUuid;
    QString m_featuredTitle;
    VexloComponents::ClassHeaderModel* m_featuredHeader = new VexloComponents::ClassHeaderModel(this);
    /// The avatar asked for last, so that each instructor's is loaded once.
    QString m_avatarLoaded;
    bool m_hasSuggestions = false;
    bool m_askingDeviceNotConnected = false;
    std::unique_ptr<VexloComponents::CustomAlertModel> m_deviceQuestion;
    std::optional<VexloComponents::Sheet> m_shownScreen;
    /// Calls back into this model: it goes before the members it reads.
    std::unique_ptr<QObject> m_lastActivitiesSection;
    DispatchQt::QtEdge m_edge; // last: see QtEdge
};

} // namespace VexloDashboard
