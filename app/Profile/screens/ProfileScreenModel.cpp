#include "ProfileScreenModel.h"

#include <utility>

#include <QQmlEngine>

#include "Domain/DateTexts.h"
#include "Domain/DownloadImage.h"
#include "Domain/UserMapping.h"
#include "Profile/FCMaxView.h"
#include "Profile/ProfileTexts.h"
#include "Profile/ProfileView.h"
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
    QQmlEngine::setObjectOwnership(m_alerts.get(), QQmlEngine::CppOwnership);
    m_edge.refreshOn(m_viewModel->objectWillChange, [this] { refresh(); });
    // The header reads the stored record: a background reload that ends shows there.
    m_edge.refreshOn(m_viewModel->storedChanges(), [this] { emit storedChanged(); });
    refresh();
}

ProfileScreenModel::~ProfileScreenModel() = default;

void ProfileScreenModel::refresh()
{
    const auto& model = *m_viewModel;
    DispatchQt::QtEdge::assign(m_isEditing, model.isEditing.get(), this, &ProfileScreenModel::isEditingChanged);
    DispatchQt::QtEdge::assign(m_showAlertDeleteAccount, model.showAlertDeleteAccount.get(), this,
                               &ProfileScreenModel::showAlertDeleteAccountChanged);
    DispatchQt::QtEdge::assign(m_messageError, text(model.messageError.get()), this,
                               &ProfileScreenModel::messageErrorChanged);
    const auto sheet = toSheet(model.sheet.get());
    if (sheet != m_sheet) {
        m_sheet = sheet;
        if (m_weightSelector) {
            m_weightSelector->deleteLater();
        }
        if (sheet == Weight) {
            const std::weak_ptr<ProfileView> weak = m_viewModel;
            m_weightSelector = new WeightSelectorModel(
                model.weight.get(), model.unitMass.get(),
                [weak](const Foundation::Measurement& grams, const Foundation::Unit& unit) {
                    if (const auto view = weak.lock()) {
                        view->weight = grams;
                        view->unitMass = unit;
                    }
                },
                m_main, this);
        }
        if (sheet == Ftp) {
            m_ftpField.emplace(m_viewModel->ftpField());
        } else {
            m_ftpField.reset();
        }
        emit sheetChanged();
    }
    emit fieldsChanged();
    emit storedChanged();
}

QString ProfileScreenModel::firstname() const
{
    return text(m_viewModel->firstname.get());
}

void ProfileScreenModel::setFirstname(const QString& value)
{
    if (value != firstname()) {
        m_viewModel->firstname = value.toStdString();
    }
}

QString ProfileScreenModel::surname() const
{
    return text(m_viewModel->surname.get());
}

void ProfileScreenModel::setSurname(const QString& value)
{
    if (value != surname()) {
        m_viewModel->surname = value.toStdString();
    }
}

int ProfileScreenModel::gender() const
{
    return static_cast<int>(m_viewModel->gender.get());
}

void ProfileScreenModel::setGender(int value)
{
    m_viewModel->gender = value;
}

int ProfileScreenModel::hoursTraining() const
{
    return static_cast<int>(m_viewModel->hoursTraining.get());
}

void ProfileScreenModel::setHoursTraining(int index)
{
    m_viewModel->hoursTraining = index;
}

QString ProfileScreenModel::birthdayText() const
{
    return text(VexloDomain::DateTexts::mediumDateString(m_viewModel->birthday.get()));
}

QString ProfileScreenModel::hoursKey() const
{
    return key(ProfileTexts::hoursKey(m_viewModel->hoursTraining.get()));
}

QString ProfileScreenModel::weightRowText() const
{
    return text(ProfileTexts::weightRowText(m_viewModel->weight.get().value, m_viewModel->unitMass.get()));
}

QString ProfileScreenModel::ftpRowText() const
{
    return text(ProfileTexts::ftpRowText(m_viewModel->UPF.get().value));
}

QString ProfileScreenModel::fcMaxRowText() const
{
    return text(ProfileTexts::fcMaxRowText(m_viewModel->fcMax.get().value));
}

QString ProfileScreenModel::weightDisplayText() const
{
    return text(ProfileTexts::weightDisplayText(m_viewModel->weight.get().value, m_viewModel->unitMass.get()));
}

int ProfileScreenModel::ftpWholeWatts() const
{
    return static_cast<int>(FCMaxView::whole(m_viewModel->UPF.get()));
}

int ProfileScreenModel::fcMaxWhole() const
{
    return static_cast<int>(FCMaxView::whole(m_viewModel->fcMax.get()));
}

QString ProfileScreenModel::fullName() const
{
    const auto user = m_viewModel->user();
    return text(user ? ProfileTexts::fullName(user->firstName(), user->surname())
                     : ProfileTexts::fullName(std::nullopt, std::nullopt));
}

QString ProfileScreenModel::storedUsername() const
{
    const auto user = m_viewModel->user();
    return user ? text(user->username().value_or("")) : QString();
}

bool ProfileScreenModel::hasAvatar() const
{
    const auto user = m_viewModel->user();
    return user && user->avatarURL().has_value();
}

QString ProfileScreenModel::storedFirstName() const
{
    const auto user = m_viewModel->user();
    return user ? text(user->firstName().value_or("")) : QString();
}

QString ProfileScreenModel::storedSurname() const
{
    const auto user = m_viewModel->user();
    return user ? text(user->surname().value_or("")) : QString();
}

QString ProfileScreenModel::storedBirthdayText() const
{
    const auto user = m_viewModel->user();
    return user ? text(VexloDomain::DateTexts::mediumDateString(VexloDomain::UserMapping::dateOfBirth(*user)))
                : QString();
}

QString ProfileScreenModel::storedGenderKey() const
{
    const auto user = m_viewModel->user();
    return user ? key(ProfileTexts::genderKey(user->gender())) : QString();
}

void ProfileScreenModel::loadAvatar()
{
    const auto user = m_viewModel->user();
    if (!user || !user->avatarURL() || !m_getDownloadImage) {
        return;
    }
    m_avatar = m_getDownloadImage(*user->avatarURL());
    if (!m_avatar) {
        return;
    }
    // Cut round off the UI thread: the header's circle cannot clip its picture round.
    m_edge.follow<std::optional<VexloDomain::Picture>>(
        m_avatar->image.publisher(),
        [this](const std::optional<VexloDomain::Picture>& picture) { showPicture(picture); });
    m_avatar->load(*user->avatarURL());
}

void ProfileScreenModel::showPicture(const std::optional<VexloDomain::Picture>& picture)
{
    m_roundAvatar.show(picture ? picture->data() : nullptr);
}

void ProfileScreenModel::showAvatar(const QUrl& address)
{
    DispatchQt::QtEdge::assign(m_avatarSource, address.toString(), this, &ProfileScreenModel::avatarSourceChanged);
}

void ProfileScreenModel::appear()
{
    m_viewModel->onAppearLoad();
    if (!m_avatar) {
        loadAvatar();
    }
}

void ProfileScreenModel::disappear()
{
    sheetClosed();
    closeDeleteAccountAlert();
}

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
    if (m_weightSelector) {
        m_weightSelector->saveSelection();
    }
    m_viewModel->sheetClosed();
}

void ProfileScreenModel::ftpAppeared()
{
    if (m_ftpField) {
        m_ftpField->appear();
    }
}

void ProfileScreenModel::setFtpWholeWatts(int watts)
{
    auto value = m_viewModel->UPF.get();
    value.value = watts;
    m_viewModel->UPF = value;
}

void ProfileScreenModel::setFcMaxWhole(int beatsPerMinute)
{
    m_viewModel->fcMax = FCMaxView::measurement(beatsPerMinute);
}

void ProfileScreenModel::openBirthdayCalendar()
{
    m_birthdayCalendar.open();
    emit birthdayCalendarChanged();
}

} // namespace VexloProfile
