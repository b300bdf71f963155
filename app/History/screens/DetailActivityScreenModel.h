#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "ClassHeaderModel.h"
#include "Components/Sheet.h"
#include "CustomAlertModel.h"
#include "DispatchQt/QtEdge.h"
#include "SharingsPickerModel.h"
#include "SummaryTileList.h"
#include "VexloContainer/Uuid.h"

namespace Dispatch {
class Scheduler;
}
namespace VexloContainer {
class ObjectContext;
}
namespace VexloDomain {
class DownloadPhoto;
}

namespace VexloHistory {

class DetailActivityViewModel;

/// The activity detail, display-ready: the class's picture, route line and facts for the class
/// header, the class's title, when the ride started and for how
/// long, the three actions (upload while not uploaded, ride again while the class is stored,
/// delete) with their states, the three rows of tiles, the removal confirmation (the program's own
/// alert: delete, or cancel) and what went wrong. An activity whose class is not stored shows a closable notice instead
/// (or that it is loading, while its class is downloaded). The actions that end the screen raise `closeRequested`; the
/// screen's going ends the view model's work. Thread contract: main thread.
class DetailActivityScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the history's container")
    Q_PROPERTY(bool hasClass READ hasClass NOTIFY hasClassChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    /// The class's picture as an address the view loads (a data address of its bytes); empty
    /// until it has arrived, and for good when it cannot be had.
    Q_PROPERTY(QString classPicture READ classPicture NOTIFY classPictureChanged)
    /// The class header's facts (route line, length, level, language, instructor, cadence
    /// zones); empty without a class.
    Q_PROPERTY(VexloComponents::ClassHeaderModel* classHeader READ classHeader CONSTANT)
    Q_PROPERTY(QString startText READ startText NOTIFY startTextChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY durationTextChanged)
    Q_PROPERTY(bool showsDuration READ showsDuration NOTIFY showsDurationChanged)
    Q_PROPERTY(bool showsUpload READ showsUpload NOTIFY showsUploadChanged)
    /// The upload and the delete buttons wait while the activity is uploading.
    Q_PROPERTY(bool uploadEnabled READ uploadEnabled NOTIFY uploadEnabledChanged)
    /// The upload button shows the turning progress row instead of its label.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool deleteEnabled READ deleteEnabled NOTIFY deleteEnabledChanged)
    Q_PROPERTY(bool alertShown READ alertShown NOTIFY alertShownChanged)
    /// The removal confirmation, for the shared alert layer while `alertShown`.
    Q_PROPERTY(VexloComponents::CustomAlertModel* deleteAlert READ deleteAlert CONSTANT)
    /// A string-table key saying what failed; empty when nothing did.
    Q_PROPERTY(QString failureKey READ failureKey NOTIFY failureKeyChanged)
    Q_PROPERTY(VexloHistory::SummaryTileList* summaryTiles READ summaryTiles CONSTANT)
    Q_PROPERTY(VexloHistory::SummaryTileList* averageTiles READ averageTiles CONSTANT)
    Q_PROPERTY(VexloHistory::SummaryTileList* pointsTiles READ pointsTiles CONSTANT)
    /// The share menu of the activity's link (nothing to share before it is uploaded).
    Q_PROPERTY(VexloComponents::SharingsPickerModel* sharing READ sharing CONSTANT)
    /// True while the ride again asks whether to start without a connected device.
    Q_PROPERTY(bool askingDeviceNotConnected READ askingDeviceNotConnected NOTIFY askingDeviceNotConnectedChanged)
    /// The ride again's question, as the shared alert view draws it.
    Q_PROPERTY(VexloComponents::CustomAlertModel* deviceQuestion READ deviceQuestion CONSTANT)

public:
    /// Where the class's picture comes from: a new loader for a class (the application
    /// container's) and the context the class is looked up in. Without one the photo header
    /// keeps its placeholder.
    struct ClassPictureSource {
        std::function<std::shared_ptr<VexloDomain::DownloadPhoto>(const VexloContainer::Uuid&)> makeLoader;
        std::shared_ptr<VexloContainer::ObjectContext> backgroundContext;
    };

    /// `main` is the main queue's scheduler; it outlives the model.
    DetailActivityScreenModel(std::shared_ptr<DetailActivityViewModel> viewModel, Dispatch::Scheduler& main,
                              ClassPictureSource pictureSource = {}, QObject* parent = nullptr);
    ~DetailActivityScreenModel() override;

    [[nodiscard]] bool hasClass() const { return m_hasClass; }
    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] QString classPicture() const { return m_classPicture; }
    [[nodiscard]] VexloComponents::ClassHeaderModel* classHeader() const { return m_classHeader; }
    [[nodiscard]] QString startText() const { return m_startText; }
    [[nodiscard]] QString durationText() const { return m_durationText; }
    [[nodiscard]] bool showsDuration() const { return m_showsDuration; }
    [[nodiscard]] bool showsUpload() const { return m_showsUpload; }
    [[nodiscard]] bool uploadEnabled() const { return m_uploadEnabled; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool deleteEnabled() const { return m_deleteEnabled; }
    [[nodiscard]] bool alertShown() const { return m_alertShown; }
    [[nodiscard]] QString failureKey() const { return m_failureKey; }
    [[nodiscard]] SummaryTileList* summaryTiles() const { return m_summaryTiles; }
    [[nodiscard]] SummaryTileList* averageTiles() const { return m_averageTiles; }
    [[nodiscard]] SummaryTileList* pointsTiles() const { return m_pointsTiles; }
    [[nodiscard]] VexloComponents::SharingsPickerModel* sharing() const { return m_sharing; }
    [[nodiscard]] VexloComponents::CustomAlertModel* deleteAlert() const { return m_deleteAlert; }
    [[nodiscard]] bool askingDeviceNotConnected() const { return m_askingDeviceNotConnected; }
    [[nodiscard]] VexloComponents::CustomAlertModel* deviceQuestion() const { return m_deviceQuestion.get(); }
    /// The screen asked for in the shell's sheet instead of going on (the devices, the
    /// questionnaire); none once its sheet went.
    [[nodiscard]] std::optional<VexloComponents::Sheet> shownScreen() const { return m_shownScreen; }

    /// The view is shown: uploads, downloads the class and sends the screen event as needed.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void upload();
    /// Rides the class again through the class player: once it starts the class, the screen
    /// closes and the class starts a second later; nothing happens without a class video.
    Q_INVOKABLE void repeatClass();
    /// The ride again's question: start without a device, go to the devices, or close it.
    Q_INVOKABLE void startWithoutDevice();
    Q_INVOKABLE void goToDevices();
    Q_INVOKABLE void dismissQuestion();
    /// The screen the ride again asked for has closed.
    Q_INVOKABLE void sheetClosed();
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void clearAlert();
    /// The confirmation's delete button: the screen closes and the activity is deleted.
    Q_INVOKABLE void deleteConfirmed();
    Q_INVOKABLE void close();

signals:
    void hasClassChanged();
    void titleChanged();
    void classPictureChanged();
    void startTextChanged();
    void durationTextChanged();
    void showsDurationChanged();
    void showsUploadChanged();
    void uploadEnabledChanged();
    void deleteEnabledChanged();
    void loadingChanged();
    void alertShownChanged();
    void failureKeyChanged();
    void closeRequested();
    void askingDeviceNotConnectedChanged();
    void shownScreenChanged();

private:
    void refresh();
    /// Starts loading the big picture of the class `uuid`, once.
    void loadPicture(const VexloContainer::Uuid& uuid);

    std::shared_ptr<DetailActivityViewModel> m_viewModel;
    bool m_hasClass = false;
    QString m_title;
    QString m_classPicture;
    VexloComponents::ClassHeaderModel* m_classHeader = new VexloComponents::ClassHeaderModel(this);
    ClassPictureSource m_pictureSource;
    std::shared_ptr<VexloDomain::DownloadPhoto> m_photo;
    QString m_startText;
    QString m_durationText;
    bool m_showsDuration = false;
    bool m_showsUpload = false;
    bool m_uploadEnabled = true;
    bool m_deleteEnabled = true;
    bool m_loading = false;
    bool m_alertShown = false;
    QString m_failureKey;
    // Children of this object.
    SummaryTileList* m_summaryTiles;
    SummaryTileList* m_averageTiles;
    SummaryTileList* m_pointsTiles;
    VexloComponents::SharingsPickerModel* m_sharing;
    VexloComponents::CustomAlertModel* m_deleteAlert;
    bool m_askingDeviceNotConnected = false;
    std::unique_ptr<VexloComponents::CustomAlertModel> m_deviceQuestion;
    std::optional<VexloComponents::Sheet> m_shownScreen;
    DispatchQt::QtEdge m_edge; // last
};

} // namespace VexloHistory
