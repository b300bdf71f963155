#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "AlertPresenterModel.h"
#include "BirthdayCalendar.h"
#include "Components/AlertTypeOne.h"
#include "Dispatch/DispatchQueue.h"
#include "DispatchQt/PropertyUpdates.h"
#include "DispatchQt/QtEdge.h"
#include "Profile/DeleteAccountAlert.h"
#include "Profile/FTPField.h"
#include "RoundPicture.h"
#include "WeightSelectorModel.h"

namespace VexloDomain {
class DownloadImage;
class Picture;
} // namespace VexloDomain

namespace VexloProfile {

class ProfileView;

/// The profile screen, display-ready: viewing or editing, the header (names and avatar of the
/// stored record), the read-only rows (names, birth date and gender of the stored record; the
/// screen's weight, training band, FTP and maximum heart rate), the form's fields, the editor
/// sheet on screen with its values, the delete-account confirmation and the error alert.
/// Thread contract: main thread.
class ProfileScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the profile's container")
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY isEditingChanged)
    Q_PROPERTY(Sheet sheet READ sheet NOTIFY sheetChanged)
    Q_PROPERTY(bool showAlertDeleteAccount READ showAlertDeleteAccount NOTIFY showAlertDeleteAccountChanged)
    /// The screen's standard alerts: the delete-account confirmation while it is asked for.
    Q_PROPERTY(VexloComponents::AlertPresenterModel* alerts READ alerts CONSTANT)
    /// A string-table key saying what went wrong; empty: no alert.
    Q_PROPERTY(QString messageError READ messageError NOTIFY messageErrorChanged)
    Q_PROPERTY(QString firstname READ firstname WRITE setFirstname NOTIFY firstnameChanged)
    Q_PROPERTY(QString surname READ surname WRITE setSurname NOTIFY surnameChanged)
    Q_PROPERTY(int gender READ gender WRITE setGender NOTIFY genderChanged)
    Q_PROPERTY(int hoursTraining READ hoursTraining WRITE setHoursTraining NOTIFY hoursTrainingChanged)
    Q_PROPERTY(QString birthdayText READ birthdayText NOTIFY birthdayTextChanged)
    /// The birth date's calendar picker; a new one at each `openBirthdayCalendar`.
    Q_PROPERTY(
        VexloCalendar::CustomCalendarModel* birthdayCalendar READ birthdayCalendar NOTIFY birthdayCalendarChanged)
    /// The training band's key; empty outside the list.
    Q_PROPERTY(QString hoursKey READ hoursKey NOTIFY hoursKeyChanged)
    /// The rows' texts with their units ("70 kg", "250.0 W", "185.0 PPM").
    Q_PROPERTY(QString weightRowText READ weightRowText NOTIFY weightRowTextChanged)
    Q_PROPERTY(QString ftpRowText READ ftpRowText NOTIFY ftpRowTextChanged)
    Q_PROPERTY(QString fcMaxRowText READ fcMaxRowText NOTIFY fcMaxRowTextChanged)
    /// The read-only weight ("72.45 KG").
    Q_PROPERTY(QString weightDisplayText READ weightDisplayText NOTIFY weightDisplayTextChanged)
    /// The editors' whole numbers.
    Q_PROPERTY(int ftpWholeWatts READ ftpWholeWatts NOTIFY ftpWholeWattsChanged)
    Q_PROPERTY(int fcMaxWhole READ fcMaxWhole NOTIFY fcMaxWholeChanged)
    /// The stored record: header and read-only personal rows.
    Q_PROPERTY(QString fullName READ fullName NOTIFY fullNameChanged)
    Q_PROPERTY(QString storedUsername READ storedUsername NOTIFY storedUsernameChanged)
    Q_PROPERTY(bool hasAvatar READ hasAvatar NOTIFY hasAvatarChanged)
    /// The downloaded avatar as an image address; empty: the "logo" picture.
    Q_PROPERTY(QString avatarSource READ avatarSource NOTIFY avatarSourceChanged)
    Q_PROPERTY(QString storedFirstName READ storedFirstName NOTIFY storedFirstNameChanged)
    Q_PROPERTY(QString storedSurname READ storedSurname NOTIFY storedSurnameChanged)
    Q_PROPERTY(QString storedBirthdayText READ storedBirthdayText NOTIFY storedBirthdayTextChanged)
    Q_PROPERTY(QString storedGenderKey READ storedGenderKey NOTIFY storedGenderKeyChanged)
    /// The weight sheet's popup while it is up.
    Q_PROPERTY(VexloProfile::WeightSelectorModel* weightSelector READ weightSelector NOTIFY weightSelectorChanged)

public:
    enum Sheet { NoSheet, Ftp, FcMax, Weight, Hours };
    Q_ENUM(Sheet)

    /// Makes an avatar loader for an address.
    using GetDownloadImage = std::function<std::shared_ptr<VexloDomain::DownloadImage>(std::string)>;

    /// The downloaded avatar is cut round on `pool` (the shared pool in the program).
    ProfileScreenModel(std::shared_ptr<ProfileView> viewModel, GetDownloadImage getDownloadImage,
                       Dispatch::Scheduler& main, Dispatch::Scheduler& pool = Dispatch::DispatchQueue::global(),
                       QObject* parent = nullptr);
    ~ProfileScreenModel() override;

    [[nodiscard]] bool isEditing() const { return m_isEditing; }
    [[nodiscard]] Sheet sheet() const { return m_sheet; }
    [[nodiscard]] bool showAlertDeleteAccount() const { return m_showAlertDeleteAccount; }
    [[nodiscard]] VexloComponents::AlertPresenterModel* alerts() const { return m_alerts.get(); }
    [[nodiscard]] QString messageError() const { return m_messageError; }
    [[nodiscard]] QString firstname() const { return m_firstname; }
    void setFirstname(const QString& text);
    [[nodiscard]] QString surname() const { return m_surname; }
    void setSurname(const QString& text);
    [[nodiscard]] int gender() const { return m_gender; }
    void setGender(int gender);
    [[nodiscard]] int hoursTraining() const { return m_hoursTraining; }
    void setHoursTraining(int index);
    [[nodiscard]] QString birthdayText() const { return m_birthdayText; }
    [[nodiscard]] VexloCalendar::CustomCalendarModel* birthdayCalendar() const { return m_birthdayCalendar.model(); }
    [[nodiscard]] QString hoursKey() const { return m_hoursKey; }
    [[nodiscard]] QString weightRowText() const { return m_weightRowText; }
    [[nodiscard]] QString ftpRowText() const { return m_ftpRowText; }
    [[nodiscard]] QString fcMaxRowText() const { return m_fcMaxRowText; }
    [[nodiscard]] QString weightDisplayText() const { return m_weightDisplayText; }
    [[nodiscard]] int ftpWholeWatts() const { return m_ftpWholeWatts; }
    [[nodiscard]] int fcMaxWhole() const { return m_fcMaxWhole; }
    [[nodiscard]] QString fullName() const { return m_fullName; }
    [[nodiscard]] QString storedUsername() const { return m_storedUsername; }
    [[nodiscard]] bool hasAvatar() const { return m_hasAvatar; }
    [[nodiscard]] QString avatarSource() const { return m_avatarSource; }
    [[nodiscard]] QString storedFirstName() const { return m_storedFirstName; }
    [[nodiscard]] QString storedSurname() const { return m_storedSurname; }
    [[nodiscard]] QString storedBirthdayText() const { return m_storedBirthdayText; }
    [[nodiscard]] QString storedGenderKey() const { return m_storedGenderKey; }
    [[nodiscard]] WeightSelectorModel* weightSelector() const { return m_weightSelector; }

    /// Each showing: the profile's reload; the avatar's download (once).
    Q_INVOKABLE void appear();
    /// The screen went: its editor sheet and the delete-account confirmation close with it, and
    /// an unsaved edit ends (the next showing starts from the stored record).
    Q_INVOKABLE void disappear();
    /// The toolbar's edit button.
    Q_INVOKABLE void edit();
    Q_INVOKABLE void save();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void signOut();
    Q_INVOKABLE void askDeleteAccount();
    /// Takes the delete-account confirmation back.
    Q_INVOKABLE void closeDeleteAccountAlert();
    Q_INVOKABLE void dismissError();
    Q_INVOKABLE void showSheet(VexloProfile::ProfileScreenModel::Sheet sheet);
    /// The sheet went (its "Done", Escape).
    Q_INVOKABLE void sheetClosed();
    /// The FTP popup came on screen (the manual mark) and its number when it went.
    Q_INVOKABLE void ftpAppeared();
    Q_INVOKABLE void setFtpWholeWatts(int watts);
    Q_INVOKABLE void setFcMaxWhole(int beatsPerMinute);
    /// The birth-date field opened: a new picker, on the day grid.
    Q_INVOKABLE void openBirthdayCalendar();

    [[nodiscard]] const std::shared_ptr<ProfileView>& viewModel() const { return m_viewModel; }

signals:
    void isEditingChanged();
    void sheetChanged();
    void showAlertDeleteAccountChanged();
    void messageErrorChanged();
    void firstnameChanged();
    void surnameChanged();
    void genderChanged();
    void hoursTrainingChanged();
    void birthdayTextChanged();
    void hoursKeyChanged();
    void weightRowTextChanged();
    void ftpRowTextChanged();
    void fcMaxRowTextChanged();
    void weightDisplayTextChanged();
    void ftpWholeWattsChanged();
    void fcMaxWholeChanged();
    void fullNameChanged();
    void storedUsernameChanged();
    void hasAvatarChanged();
    void storedFirstNameChanged();
    void storedSurnameChanged();
    void storedBirthdayTextChanged();
    void storedGenderKeyChanged();
    void weightSelectorChanged();
    void avatarSourceChanged();
    void birthdayCalendarChanged();

private:
    void refresh();
    /// The stored record's properties, in the caller's group.
    template <class Updates>
    void refreshStored(Updates& updates);
    void loadAvatar();
    void showPicture(const std::optional<VexloDomain::Picture>& picture);
    void showAvatar(const QUrl& address);

    std::shared_ptr<ProfileView> m_viewModel;
    GetDownloadImage m_getDownloadImage;
    Dispatch::Scheduler& m_main;
    std::shared_ptr<VexloDomain::DownloadImage> m_avatar;
    bool m_isEditing = false;
    Sheet m_sheet = NoSheet;
    bool m_showAlertDeleteAccount = false;
    QString m_messageError;
    QString m_avatarSource;
    QString m_firstname;
    QString m_surname;
    int m_gender = 0;
    int m_hoursTraining = 0;
    QString m_birthdayText;
    QString m_hoursKey;
    QString m_weightRowText;
    QString m_ftpRowText;
    QString m_fcMaxRowText;
    QString m_weightDisplayText;
    int m_ftpWholeWatts = 0;
    int m_fcMaxWhole = 0;
    QString m_fullName;
    QString m_storedUsername;
    bool m_hasAvatar = false;
    QString m_storedFirstName;
    QString m_storedSurname;
    QString m_storedBirthdayText;
    QString m_storedGenderKey;
    /// The downloaded avatar cut round off the UI thread; gone with the model, it delivers nothing.
    VexloComponents::RoundPicture m_roundAvatar;
    QPointer<WeightSelectorModel> m_weightSelector;
    /// The FTP sheet's editor while it is up.
    std::optional<FTPField> m_ftpField;
    /// After the view model, so it goes first: it binds the view model's birth date.
    BirthdayCalendar m_birthdayCalendar;
    std::unique_ptr<VexloComponents::AlertPresenterModel> m_alerts;
    /// The confirmation follows the view model's flag on the presenter; it goes before both.
    std::unique_ptr<VexloComponents::AlertTypeOne<DeleteAccountAlert>> m_deleteAccountAlert;
    DispatchQt::QtEdge m_edge; // last
};

} // namespace VexloProfile
