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
    Q_PROPERTY(QString firstname READ firstname WRITE setFirstname NOTIFY fieldsChanged)
    Q_PROPERTY(QString surname READ surname WRITE setSurname NOTIFY fieldsChanged)
    Q_PROPERTY(int gender READ gender WRITE setGender NOTIFY fieldsChanged)
    Q_PROPERTY(int hoursTraining READ hoursTraining WRITE setHoursTraining NOTIFY fieldsChanged)
    Q_PROPERTY(QString birthdayText READ birthdayText NOTIFY fieldsChanged)
    /// The birth date's calendar picker; a new one at each `openBirthdayCalendar`.
    Q_PROPERTY(
        VexloCalendar::CustomCalendarModel* birthdayCalendar READ birthdayCalendar NOTIFY birthdayCalendarChanged)
    /// The training band's key; empty outside the list.
    Q_PROPERTY(QString hoursKey READ hoursKey NOTIFY fieldsChanged)
    /// The rows' texts with their units ("70 kg", "250.0 W", "185.0 PPM").
    Q_PROPERTY(QString weightRowText READ weightRowText NOTIFY fieldsChanged)
    Q_PROPERTY(QString ftpRowText READ ftpRowText NOTIFY fieldsChanged)
    Q_PROPERTY(QString fcMaxRowText READ fcMaxRowText NOTIFY fieldsChanged)
    /// The read-only weight ("72.45 KG").
    Q_PROPERTY(QString weightDisplayText READ weightDisplayText NOTIFY fieldsChanged)
    /// The editors' whole numbers.
    Q_PROPERTY(int ftpWholeWatts READ ftpWholeWatts NOTIFY fieldsChanged)
    Q_PROPERTY(int fcMaxWhole READ fcMaxWhole NOTIFY fieldsChanged)
    /// The stored record: header and read-only personal rows.
    Q_PROPERTY(QString fullName READ fullName NOTIFY storedChanged)
    Q_PROPERTY(QString storedUsername READ storedUsername NOTIFY storedChanged)
    Q_PROPERTY(bool hasAvatar READ hasAvatar NOTIFY storedChanged)
    /// The downloaded avatar as an image address; empty: the "logo" picture.
    Q_PROPERTY(QString avatarSource READ avatarSource NOTIFY avatarSourceChanged)
    Q_PROPERTY(QString storedFirstName READ storedFirstName NOTIFY storedChanged)
    Q_PROPERTY(QString storedSurname READ storedSurname NOTIFY storedChanged)
    Q_PROPERTY(QString storedBirthdayText READ storedBirthdayText NOTIFY storedChanged)
    Q_PROPERTY(QString storedGenderKey READ storedGenderKey NOTIFY storedChanged)
    /// The weight sheet's popup while it is up.
    Q_PROPERTY(VexloProfile::WeightSelectorModel* weightSelector READ weightSelector NOTIFY sheetChanged)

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
    [[nodiscard]] QString firstname() const;
    void setFirstname(const QString& text);
    [[nodiscard]] QString surname() const;
    void setSurname(const QString& text);
    [[nodiscard]] int gender() const;
    void setGender(int gender);
    [[nodiscard]] int hoursTraining() const;
    void setHoursTraining(int index);
    [[nodiscard]] QString birthdayText() const;
    [[nodiscard]] VexloCalendar::CustomCalendarModel* birthdayCalendar() const { return m_birthdayCalendar.model(); }
    [[nodiscard]] QString hoursKey() const;
    [[nodiscard]] QString weightRowText() const;
    [[nodiscard]] QString ftpRowText() const;
    [[nodiscard]] QString fcMaxRowText() const;
    [[nodiscard]] QString weightDisplayText() const;
    [[nodiscard]] int ftpWholeWatts() const;
    [[nodiscard]] int fcMaxWhole() const;
    [[nodiscard]] QString fullName() const;
    [[nodiscard]] QString storedUsername() const;
    [[nodiscard]] bool hasAvatar() const;
    [[nodiscard]] QString avatarSource() const { return m_avatarSource; }
    [[nodiscard]] QString storedFirstName() const;
    [[nodiscard]] QString storedSurname() const;
    [[nodiscard]] QString storedBirthdayText() const;
    [[nodiscard]] QString storedGenderKey() const;
    [[nodiscard]] WeightSelectorModel* weightSelector() const { return m_weightSelector; }

    /// Each showing: the profile's reload; the avatar's download (once).
    Q_INVOKABLE void appear();
    /// The screen went: its editor sheet and the delete-account confirmation close with it (an
    /// edit in progress stays for the next showing).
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
    void fieldsChanged();
    void storedChanged();
    void avatarSourceChanged();
    void birthdayCalendarChanged();

private:
    void refresh();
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
