/*
 * Presents a ride's detail view model to the view as Qt properties, tile lists and signals. State
 * flows one way: a change announced by the view model runs refresh(), which reads everything
 * again, while the player's question and sheet are followed separately. The view's actions go back
 * as calls to the view model or its player, and their effects return through those same
 * subscriptions. Closing is only requested by signal; the destructor is what tells the view model
 * that the screen has gone.
 */
#include "DetailActivityScreenModel.h"

#include <utility>

#include <QByteArray>
#include <QPointer>

#include "Components/VEXLODezedozAlerts.h"
#include "DeviceQuestionModel.h"
#include "DispatchQt/PropertyUpdates.h"
#include "Domain/DownloadPhoto.h"
#include "History/DetailActivityViewModel.h"
#include "Reactive/WhileAlive.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/MediaItem.h"

namespace VexloHistory {

namespace {

/// The confirmation's shown flag is the view model's; a tap that lands after the screen has gone
/// changes nothing.
VexloComponents::Binding<bool> alertFlag(const std::shared_ptr<DetailActivityViewModel>& viewModel)
{
    // A weak pointer, so the alert's binding does not keep the view model alive.
    const std::weak_ptr<DetailActivityViewModel> weak = viewModel;
    return {Reactive::whileAlive(weak, [](DetailActivityViewModel& alive) { return alive.alertShown.get(); }),
            Reactive::whileAlive(weak,
                                 [](DetailActivityViewModel& alive, const bool& shown) { alive.alertShown = shown; })};
}

} // namespace

// The parameter is moved into m_viewModel first, so the body must use the member; `viewModel` is
// empty by then. The tile lists, the sharing model and the alert are children of this object, and
// Qt deletes them with it.
DetailActivityScreenModel::DetailActivityScreenModel(std::shared_ptr<DetailActivityViewModel> viewModel,
                                                     Dispatch::Scheduler& main, ClassPictureSource pictureSource,
                                                     QObject* parent)
    : QObject(parent), m_viewModel(std::move(viewModel)), m_pictureSource(std::move(pictureSource)),
      m_summaryTiles(new SummaryTileList({}, this)), m_averageTiles(new SummaryTileList({}, this)),
      m_pointsTiles(new SummaryTileList({}, this)), m_sharing(new VexloComponents::SharingsPickerModel({}, {}, this)),
      m_deleteAlert(nullptr), m_edge(main)
{
    // Delete closes the screen and deletes; cancel only closes the alert (the tap clears the flag).
    m_deleteAlert = new VexloComponents::CustomAlertModel(VexloComponents::VEXLODezedozAlerts::removeActivity(
                                                              [self = QPointer<DetailActivityScreenModel>(this)] {
                                                                  // QPointer turns null when this object is destroyed,
                                                                  // so a late tap on delete does nothing.
                                                                  if (self) {
                                                                      self->deleteConfirmed();
                                                                  }
                                                              },
                                                              {})
                                                              .alertModel(),
                                                          alertFlag(m_viewModel), main, this);
    // Fills the properties once by hand, so the view has values before the view model announces
    // its first change.
    refresh();
    m_edge.refreshOn(m_viewModel->objectWillChange, [this] { refresh(); });
    // In the turn of the press, as the other actions that end the screen.
    m_edge.followNow<bool>(m_viewModel->closing.publisher(), [this](const bool& closing) {
        if (closing) {
            emit closeRequested();
        }
    });
    // The question reads its flag through this lambda, and the flag is filled by the player
    // subscription below. Without a player neither the flag nor the shown screen is updated here.
    m_deviceQuestion = VexloComponents::deviceQuestionModel(
        *this, [this] { return m_askingDeviceNotConnected; }, main);
    if (const auto& player = m_viewModel->player()) {
        m_edge.follow<bool>(player->askingDeviceNotConnected.publisher(), [this](const bool& asking) {
            DispatchQt::QtEdge::assign(m_askingDeviceNotConnected, asking, this,
                                       &DetailActivityScreenModel::askingDeviceNotConnectedChanged);
        });
        m_edge.follow<std::optional<VexloComponents::Sheet>>(
            player->shownSheet.publisher(), [this](const std::optional<VexloComponents::Sheet>& sheet) {
                DispatchQt::QtEdge::assign(m_shownScreen, sheet, this, &DetailActivityScreenModel::shownScreenChanged);
            });
    }
}

DetailActivityScreenModel::~DetailActivityScreenModel()
{
    // Runs before any member is destroyed, so m_viewModel is still valid here. The view model is
    // shared and may live on after the screen.
    m_viewModel->onDisappear();
}

void DetailActivityScreenModel::refresh()
{
    const auto summary = m_viewModel->summary();
    // A failure of the view model comes before the ride's own upload failure in the message below.
    // Failed and not uploaded reads as a failed upload, failed but uploaded as a failed download;
    // the ride's upload is named only when `failed` is false, and otherwise the key is empty.
    const bool failed = m_viewModel->hasFailed();
    const bool notUploaded = m_viewModel->isNotUploaded();
    const auto mediaItem = m_viewModel->mediaItem();
    {
        using Self = DetailActivityScreenModel;
        // The inner block ends the life of `updates` before the header, tiles and sharing are
        // filled, so m_title is settled when it becomes the mail subject.
        DispatchQt::PropertyUpdates updates(this);
        updates.assign(m_hasClass, mediaItem != nullptr, &Self::hasClassChanged);
        updates.assign(m_title, QString::fromStdString(summary.title), &Self::titleChanged);
        updates.assign(m_startText, QString::fromStdString(summary.startText), &Self::startTextChanged);
        updates.assign(m_durationText, QString::fromStdString(summary.durationText), &Self::durationTextChanged);
        updates.assign(m_showsDuration, !summary.durationText.empty(), &Self::showsDurationChanged);
        updates.assign(m_showsUpload, notUploaded, &Self::showsUploadChanged);
        const bool uploading = m_viewModel->isUploading();
        // An upload under way locks both uploading and deleting.
        updates.assign(m_uploadEnabled, !uploading, &Self::uploadEnabledChanged);
        updates.assign(m_deleteEnabled, !uploading, &Self::deleteEnabledChanged);
        updates.assign(m_loading, m_viewModel->isLoading(), &Self::loadingChanged);
        updates.assign(m_alertShown, m_viewModel->alertShown.get(), &Self::alertShownChanged);
        // The ride's own upload as it ended is told in the ride's words until the rider tries again.
        updates.assign(m_failureKey,
                       failed                            ? (notUploaded ? QStringLiteral("activity_upload_failed")
                                                                        : QStringLiteral("activity_download_failed"))
                       : m_viewModel->rideUploadFailed() ? QStringLiteral("activity_ride_upload_failed")
                                                         : QString(),
                       &Self::failureKeyChanged);
    }
    // Without a class the header gets default facts, which replace those of a class shown before.
    m_classHeader->show(mediaItem ? VexloComponents::ClassHeaderFacts::of(*mediaItem)
                                  : VexloComponents::ClassHeaderFacts{});
    m_summaryTiles->setTiles(summary.summary);
    m_averageTiles->setTiles(summary.averages);
    m_pointsTiles->setTiles(summary.points);
    // An uploaded activity is shared by its address on the training service.
    const auto& activity = m_viewModel->activity();
    // Worked out at each refresh, so the link appears once the activity has an address, and the
    // list is emptied when there is none.
    const auto link = activity ? activity->activityUrl() : std::nullopt;
    m_sharing->setSharingItems(link ? std::vector<std::string>{*link} : std::vector<std::string>{});
    m_sharing->setMailSubject(m_title);
    if (mediaItem) {
        loadPicture(mediaItem->uuid());
    }
}

void DetailActivityScreenModel::loadPicture(const VexloContainer::Uuid& uuid)
{
    // refresh() calls this each time a class is present, so a loader already made ends the call
    // and the picture is asked for once. If makeLoader returns null, m_photo stays empty and the
    // next refresh tries again.
    if (m_photo || !m_pictureSource.makeLoader || !m_pictureSource.backgroundContext) {
        return;
    }
    m_photo = m_pictureSource.makeLoader(uuid);
    if (!m_photo) {
        return;
    }
    // Followed before fetch() is called, so the observer is in place when the bytes arrive. An
    // empty value leaves the current picture as it is.
    m_edge.follow(m_photo->image.publisher(), [this](const std::optional<VexloDomain::DownloadImage::Bytes>& bytes) {
        if (bytes) {
            // The view decodes whatever format the bytes hold.
            DispatchQt::QtEdge::assign(m_classPicture,
                                       QStringLiteral("data:image/png;base64,") +
                                           QString::fromLatin1(QByteArray::fromStdString(*bytes).toBase64()),
                                       this, &DetailActivityScreenModel::classPictureChanged);
        }
    });
    m_photo->fetch(uuid, m_pictureSource.backgroundContext, VexloDomain::DownloadPhoto::SizeImage::big);
}

void DetailActivityScreenModel::appear()
{
    // Called by the view; its counterpart, onDisappear(), is called by the destructor and not by
    // the view.
    m_viewModel->onAppear();
}

void DetailActivityScreenModel::upload()
{
    m_viewModel->upload();
}

void DetailActivityScreenModel::repeatClass()
{
    m_viewModel->repeatClass();
}

void DetailActivityScreenModel::startWithoutDevice()
{
    // The three answers change no flag here; the question's state comes back through the player's
    // publisher.
    m_viewModel->answer(VexloComponents::ClassPlayer::Answer::startWithoutDevice);
}

void DetailActivityScreenModel::goToDevices()
{
    m_viewModel->answer(VexloComponents::ClassPlayer::Answer::goToDevices);
}

void DetailActivityScreenModel::dismissQuestion()
{
    m_viewModel->answer(VexloComponents::ClassPlayer::Answer::notNow);
}

void DetailActivityScreenModel::sheetClosed()
{
    if (const auto& player = m_viewModel->player()) {
        // Clears the sheet at the player, which owns that state, and m_shownScreen then follows
        // through the subscription.
        player->showSheet(std::nullopt);
    }
}

void DetailActivityScreenModel::confirmDelete()
{
    m_viewModel->confirmDelete();
}

void DetailActivityScreenModel::clearAlert()
{
    m_viewModel->clearAlert();
}

void DetailActivityScreenModel::deleteConfirmed()
{
    // Deletion goes first, since a receiver of closeRequested() may tear the screen down. Nothing
    // after the signal touches this object.
    m_viewModel->deleteConfirmed();
    emit closeRequested();
}

void DetailActivityScreenModel::close()
{
    emit closeRequested();
}

} // namespace VexloHistory
