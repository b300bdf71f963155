/*
 * Mirrors a view model into display-ready properties and passes the user's actions back to it.
 * Setters and actions write only to the view model; its change announcement then runs refresh(),
 * which updates the mirrored values. The stored record's properties have a second trigger of their
 * own, and the avatar goes from its loader through the round cutter to showAvatar(). The weight
 * selector and FTP editor exist only while their sheet is up, so a weight pick must be saved
 * before the view model is told that the sheet closed.
 */
#include "ProfileScreenModel.h"

#include <utility>

#include <QQmlEngine>

#include "Domain/DateTexts.h"
#include "Domain/DownloadImage.h"
#include "Domain/UserMapping.h"
#include "Profile/FCMaxView.h"
#include "Profile/ProfileTexts.h"
#include "Profile/ProfileView.h"
#include "Reactive/WhileAlive.h"
#include "VexloContainer/User.h"

namespace VexloProfile {

namespace {

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

QString key(const VexloDomain::LocalizationKey& value)
{
    return QString::fromUtf8(value.key.data(), static_cast<qsizetype>(value.key.size()));
}

// An empty optional means no sheet. The switch has no default, so a compiler can warn when a new
// kind of sheet is not mapped; the last return covers a value outside the enum.
ProfileScreenModel::Sheet toSheet(const std::optional<ProfileSheets>& sheet)
{
    if (!sheet) {
        return ProfileScreenModel::NoSheet;
    }
    switch (*sheet) {
    case ProfileSheets::ftp:
        return ProfileScreenModel::Ftp;
    case ProfileSheets::fcMax:
        return ProfileScreenModel::FcMax;
    case ProfileSheets::weight:
        return ProfileScreenModel::Weight;
    case ProfileSheets::hours:
        return ProfileScreenModel::Hours;
    }
    return ProfileScreenModel::NoSheet;
}

} // namespace

// Takes the caller's update group so that the full refresh and the stored-record trigger share
// this code. Each property has a fallback for a missing user, so a record that goes away clears
// the old texts instead of leaving them on screen.
template <class Updates>
void ProfileScreenModel::refreshStored(Updates& updates)
{
    const auto user = m_viewModel->user();
    updates.assign(m_fullName,
                   text(user ? ProfileTexts::fullName(user->firstName(), user->surname())
                             : ProfileTexts::fullName(std::nullopt, std::nullopt)),
                   &ProfileScreenModel::fullNameChanged);
    // A missing user and a user without a username both read as an empty string.
    updates.assign(m_storedUsername, user ? text(user->username().value_or("")) : QString(),
                   &ProfileScreenModel::storedUsernameChanged);
    updates.assign(m_hasAvatar, user && user->avatarURL().has_value(), &ProfileScreenModel::hasAvatarChanged);
    updates.assign(m_storedFirstName, user ? text(user->firstName().value_or("")) : QString(),
                   &ProfileScreenModel::storedFirstNameChanged);
    updates.assign(m_storedSurname, user ? text(user->surname().value_or("")) : QString(),
                   &ProfileScreenModel::storedSurnameChanged);
    updates.assign(m_storedBirthdayText,
                   user ? text(VexloDomain::DateTexts::mediumDateString(VexloDomain::UserMapping::dateOfBirth(*user)))
                        : QString(),
                   &ProfileScreenModel::storedBirthdayTextChanged);
    updates.assign(m_storedGenderKey, user ? key(ProfileTexts::genderKey(user->gender())) : QString(),
                   &ProfileScreenModel::storedGenderKeyChanged);
}

// The order of the members matters here. m_viewModel is built first and must not be null, because
// the calendar and the alert bind to its fields; the parameter itself is already moved from by
// then. m_alerts comes before the confirmation, which takes its presenter.
ProfileScreenModel::ProfileScreenModel(std::shared_ptr<ProfileView> viewModel, GetDownloadImage getDownloadImage,
                                       Dispatch::Scheduler& main, Dispatch::Scheduler& pool, QObject* parent)
    : QObject(parent), m_viewModel(std::move(viewModel)), m_getDownloadImage(std::move(getDownloadImage)), m_main(main),
      m_roundAvatar([this](const QUrl& address) { showAvatar(address); }, main, pool),
      m_birthdayCalendar(VexloComponents::Binding<Foundation::Date>::to(m_viewModel->birthday),
                         m_viewModel->objectWillChange, main),
      m_alerts(std::make_unique<VexloComponents::AlertPresenterModel>()),
      m_deleteAccountAlert(std::make_unique<VexloComponents::AlertTypeOne<DeleteAccountAlert>>(
          m_alerts->presenter(), m_viewModel->showAlertDeleteAccount, m_viewModel->deleteAccountAlert())),
      m_edge(main)
{
    // The unique_ptr owns the presenter, so the QML engine must never delete it.
    QQmlEngine::setObjectOwnership(m_alerts.get(), QQmlEngine::CppOwnership);
    m_edge.refreshOn(m_viewModel->objectWillChange, [this] { refresh(); });
    // The header reads the stored record: a background reload that ends shows there.
    m_edge.refreshOn(m_viewModel->storedChanges(), [this] {
        // Only the stored record's properties are updated here; the form's fields and the sheet
        // are left alone.
        DispatchQt::PropertyUpdates updates(this);
        refreshStored(updates);
    });
    // The subscriptions react to changes, so this first call gives the properties their starting
    // values.
    refresh();
}

ProfileScreenModel::~ProfileScreenModel() = default;

void ProfileScreenModel::refresh()
{
    const auto& model = *m_viewModel;
    DispatchQt::PropertyUpdates updates(this);
    updates.assign(m_isEditing, model.isEditing.get(), &ProfileScreenModel::isEditingChanged);
    updates.assign(m_showAlertDeleteAccount, model.showAlertDeleteAccount.get(),
                   &ProfileScreenModel::showAlertDeleteAccountChanged);
    updates.assign(m_messageError, text(model.messageError.get()), &ProfileScreenModel::messageErrorChanged);
    const auto sheet = toSheet(model.sheet.get());
    // This block runs only when the sheet really changes. Refreshes also come while a sheet is up,
    // for example after another field is written, and rebuilding the selector on each of them
    // would throw away the pick in progress.
    if (updates.assign(m_sheet, sheet, &ProfileScreenModel::sheetChanged)) {
        if (m_weightSelector) {
            // Deletion waits for the event loop, since the view or a call still running may be
            // using the old selector in this turn.
            m_weightSelector->deleteLater();
        }
        QPointer<WeightSelectorModel> selector;
        if (sheet == Weight) {
            // The callback gets a weak pointer, so a selector waiting for deletion does not keep
            // the view model alive.
            const std::weak_ptr<ProfileView> weak = m_viewModel;
            selector =
                new WeightSelectorModel(model.weight.get(), model.unitMass.get(),
                                        Reactive::whileAlive(weak,
                                                             [](ProfileView& view, const Foundation::Measurement& grams,
                                                                const Foundation::Unit& unit) {
                                                                 // Weight and unit are written together because the
                                                                 // row texts are built from the pair.
                                                                 view.weight = grams;
                                                                 view.unitMass = unit;
                                                             }),
                                        m_main, this);
        }
        // For any sheet but the weight one `selector` is still null, so this also clears the
        // pointer to the old selector.
        updates.assign(m_weightSelector, selector, &ProfileScreenModel::weightSelectorChanged);
        if (sheet == Ftp) {
            // Made anew at each opening of the FTP sheet, so nothing carries over from an earlier
            // one.
            m_ftpField.emplace(m_viewModel->ftpField());
        } else {
            m_ftpField.reset();
        }
    }
    // From here on the values come from the view model's editable fields, while refreshStored()
    // reads the stored user. The two can differ during an edit: the form shows the new first name
    // and the header still the old one.
    updates.assign(m_firstname, text(model.firstname.get()), &ProfileScreenModel::firstnameChanged);
    updates.assign(m_surname, text(model.surname.get()), &ProfileScreenModel::surnameChanged);
    updates.assign(m_gender, static_cast<int>(model.gender.get()), &ProfileScreenModel::genderChanged);
    updates.assign(m_hoursTraining, static_cast<int>(model.hoursTraining.get()),
                   &ProfileScreenModel::hoursTrainingChanged);
    updates.assign(m_birthdayText, text(VexloDomain::DateTexts::mediumDateString(model.birthday.get())),
                   &ProfileScreenModel::birthdayTextChanged);
    updates.assign(m_hoursKey, key(ProfileTexts::hoursKey(model.hoursTraining.get())),
                   &ProfileScreenModel::hoursKeyChanged);
    updates.assign(m_weightRowText, text(ProfileTexts::weightRowText(model.weight.get().value, model.unitMass.get())),
                   &ProfileScreenModel::weightRowTextChanged);
    updates.assign(m_ftpRowText, text(ProfileTexts::ftpRowText(model.UPF.get().value)),
                   &ProfileScreenModel::ftpRowTextChanged);
    updates.assign(m_fcMaxRowText, text(ProfileTexts::fcMaxRowText(model.fcMax.get().value)),
                   &ProfileScreenModel::fcMaxRowTextChanged);
    updates.assign(m_weightDisplayText,
                   text(ProfileTexts::weightDisplayText(model.weight.get().value, model.unitMass.get())),
                   &ProfileScreenModel::weightDisplayTextChanged);
    // The row text above is built from the raw value; the editor gets a whole number from the same
    // measurement.
    updates.assign(m_ftpWholeWatts, static_cast<int>(FCMaxView::whole(model.UPF.get())),
                   &ProfileScreenModel::ftpWholeWattsChanged);
    updates.assign(m_fcMaxWhole, static_cast<int>(FCMaxView::whole(model.fcMax.get())),
                   &ProfileScreenModel::fcMaxWholeChanged);
    refreshStored(updates);
}

void ProfileScreenModel::setFirstname(const QString& value)
{
    // Compared with the view model and not with m_firstname, which follows only at the next
    // refresh. Typing "Ana" writes once; when the refresh sets the field to "Ana" and the field
    // reports it back, the values match and the round ends.
    if (value != text(m_viewModel->firstname.get())) {
        m_viewModel->firstname = value.toStdString();
    }
}

void ProfileScreenModel::setSurname(const QString& value)
{
    if (value != text(m_viewModel->surname.get())) {
        m_viewModel->surname = value.toStdString();
    }
}

void ProfileScreenModel::setGender(int value)
{
    // m_gender is not touched here: it changes when the view model's announcement brings the value
    // back through refresh().
    m_viewModel->gender = value;
}

void ProfileScreenModel::setHoursTraining(int index)
{
    m_viewModel->hoursTraining = index;
}

// Each early return leaves m_avatar null, so appear() tries again at the next showing, for
// instance once the user has an avatar address.
void ProfileScreenModel::loadAvatar()
{
    const auto user = m_viewModel->user();
    if (!user || !user->avatarURL() || !m_getDownloadImage) {
        return;
    }
    // Kept in a member so that the loader outlives this call while its download runs.
    m_avatar = m_getDownloadImage(*user->avatarURL());
    if (!m_avatar) {
        return;
    }
    // Cut round off the UI thread: the header's circle cannot clip its picture round.
    m_edge.follow<std::optional<VexloDomain::Picture>>(
        m_avatar->image.publisher(),
        [this](const std::optional<VexloDomain::Picture>& picture) { showPicture(picture); });
    // Loading starts after the subscription, so a picture that arrives at once is not missed.
    m_avatar->load(*user->avatarURL());
}

void ProfileScreenModel::showPicture(const std::optional<VexloDomain::Picture>& picture)
{
    m_roundAvatar.show(picture ? picture->data() : nullptr);
}

void ProfileScreenModel::showAvatar(const QUrl& address)
{
    // Runs when the cutter delivers, outside any refresh, so it assigns and announces on its own.
    DispatchQt::QtEdge::assign(m_avatarSource, address.toString(), this, &ProfileScreenModel::avatarSourceChanged);
}

void ProfileScreenModel::appear()
{
    // The reload is asked for first, so loadAvatar() reads the user the view model holds after
    // that call.
    m_viewModel->onAppearLoad();
    if (!m_avatar) {
        loadAvatar();
    }
}

void ProfileScreenModel::disappear()
{
    // The weight selector's pick reaches the copy before the view model ends the edit.
    sheetClosed();
    m_viewModel->onDisappear();
}

// Like the actions below it, this only forwards; what changes on screen comes back through the
// view model's announcement.
void ProfileScreenModel::edit()
{
    m_viewModel->editButton();
}

void ProfileScreenModel::save()
{
    m_viewModel->saveFromBar();
}

void ProfileScreenModel::cancel()
{
    m_viewModel->cancelEditing();
}

void ProfileScreenModel::signOut()
{
    m_viewModel->signOut();
}

void ProfileScreenModel::askDeleteAccount()
{
    m_viewModel->askDeleteAccount();
}

void ProfileScreenModel::closeDeleteAccountAlert()
{
    m_viewModel->closeDeleteAccountAlert();
}

void ProfileScreenModel::dismissError()
{
    m_viewModel->dismissError();
}

// m_sheet is not set here. It changes in refresh(), which also creates or drops the sheet's
// helper, so the two stay in step.
void ProfileScreenModel::showSheet(Sheet sheet)
{
    switch (sheet) {
    case Ftp:
        m_viewModel->showSheet(ProfileSheets::ftp);
        break;
    case FcMax:
        m_viewModel->showSheet(ProfileSheets::fcMax);
        break;
    case Weight:
        m_viewModel->showSheet(ProfileSheets::weight);
        break;
    case Hours:
        m_viewModel->showSheet(ProfileSheets::hours);
        break;
    case NoSheet:
        m_viewModel->sheetClosed();
        break;
    }
}

void ProfileScreenModel::sheetClosed()
{
    // The pick is saved first: once the view model has no sheet, a refresh drops the selector and
    // the pick with it. With another sheet up the pointer is null and nothing is saved.
    if (m_weightSelector) {
        m_weightSelector->saveSelection();
    }
    m_viewModel->sheetClosed();
}

void ProfileScreenModel::ftpAppeared()
{
    // The editor is there only while the FTP sheet is up; a late call from a view that is going
    // away does nothing.
    if (m_ftpField) {
        m_ftpField->appear();
    }
}

void ProfileScreenModel::setFtpWholeWatts(int watts)
{
    // Works on a copy and replaces only its number, so the unit stays. With 250 passed in, the
    // value becomes 250 in the unit it already had, and assigning the whole measurement back goes
    // through the view model's field. UPF is the field the FTP row shows.
    auto value = m_viewModel->UPF.get();
    value.value = watts;
    m_viewModel->UPF = value;
}

void ProfileScreenModel::setFcMaxWhole(int beatsPerMinute)
{
    // Builds a new measurement from the number, unlike the FTP setter, which keeps the existing
    // unit.
    m_viewModel->fcMax = FCMaxView::measurement(beatsPerMinute);
}

void ProfileScreenModel::openBirthdayCalendar()
{
    m_birthdayCalendar.open();
    // Sent after open(), so a view that rereads the property gets the new picker. refresh() does
    // not cover this property, so without the signal the view would stay on the replaced one.
    emit birthdayCalendarChanged();
}

} // namespace VexloProfile
