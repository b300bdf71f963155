#pragma once

#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "BirthdayCalendar.h"
#include "DispatchQt/QtEdge.h"
#include "Profile/FTPField.h"
#include "WeightSelectorModel.h"

namespace Dispatch {
class Scheduler;
}

namespace VexloQuestionnaire {

class PARQ;

/// The readiness questionnaire, display-ready: the page on screen and the page control, the
/// answers with their texts, the biological page's weight selector, the fourth page's FTP and
/// maximum heart-rate sheets, the confirmation and the answer that kept a save back. It asks to
/// be closed (`closeRequested`) once the questionnaire dismissed itself.
/// Thread contract: main thread.
class PARQScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the profile's container")
    Q_PROPERTY(int currentPage READ currentPage WRITE setCurrentPage NOTIFY currentPageChanged)
    Q_PROPERTY(QVariantList pageControlElements READ pageControlElements CONSTANT)
    Q_PROPERTY(bool showClose READ showClose CONSTANT)
    Q_PROPERTY(bool showVideo READ showVideo CONSTANT)
    /// True where the program's sheet shows the questionnaire; it does nothing visible: no element
    /// of the questionnaire uses it.
    Q_PROPERTY(bool showLogout READ showLogout CONSTANT)
    Q_PROPERTY(bool isConfirmed READ isConfirmed WRITE setConfirmed NOTIFY isConfirmedChanged)
    Q_PROPERTY(QString birthdayText READ birthdayText NOTIFY birthdayTextChanged)
    /// The birth date's calendar picker; a new one at each `openBirthdayCalendar`.
    Q_PROPERTY(
        VexloCalendar::CustomCalendarModel* birthdayCalendar READ birthdayCalendar NOTIFY birthdayCalendarChanged)
    Q_PROPERTY(int gender READ gender WRITE setGender NOTIFY genderChanged)
    Q_PROPERTY(int trainingHours READ trainingHours WRITE setTrainingHours NOTIFY trainingHoursChanged)
    /// The weight field: whole kilograms or pounds, then the unit ("70 kg").
    Q_PROPERTY(QString weightText READ weightText NOTIFY weightTextChanged)
    Q_PROPERTY(QString ftpRowText READ ftpRowText NOTIFY ftpRowTextChanged)
    Q_PROPERTY(QString fcMaxRowText READ fcMaxRowText NOTIFY fcMaxRowTextChanged)
    Q_PROPERTY(int ftpWholeWatts READ ftpWholeWatts NOTIFY ftpWholeWattsChanged)
    Q_PROPERTY(int fcMaxWhole READ fcMaxWhole NOTIFY fcMaxWholeChanged)
    Q_PROPERTY(bool presentModal READ presentModal NOTIFY presentModalChanged)
    Q_PROPERTY(VexloProfile::WeightSelectorModel* weightSelector READ weightSelector NOTIFY weightSelectorChanged)
    Q_PROPERTY(Sheet sheet READ sheet NOTIFY sheetChanged)
    /// A string-table key naming the answer that kept the save back; empty: none.
    Q_PROPERTY(QString missingAnswer READ missingAnswer NOTIFY missingAnswerChanged)

public:
    enum Sheet { NoSheet, Ftp, FcMax };
    Q_ENUM(Sheet)

    PARQScreenModel(std::shared_ptr<PARQ> viewModel, Dispatch::Scheduler& main, QObject* parent = nullptr);
    ~PARQScreenModel() override;

    [[nodiscard]] int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page);
    [[nodiscard]] static QVariantList pageControlElements();
    [[nodiscard]] bool showClose() const;
    [[nodiscard]] bool showVideo() const;
    [[nodiscard]] bool showLogout() const;
    [[nodiscard]] bool isConfirmed() const { return m_isConfirmed; }
    void setConfirmed(bool confirmed);
    [[nodiscard]] QString birthdayText() const { return m_birthdayText; }
    [[nodiscard]] VexloCalendar::CustomCalendarModel* birthdayCalendar() const { return m_birthdayCalendar.model(); }
    [[nodiscard]] int gender() const { return m_gender; }
    void setGender(int gender);
    [[nodiscard]] int trainingHours() const { return m_trainingHours; }
    void setTrainingHours(int index);
    [[nodiscard]] QString weightText() const { return m_weightText; }
    [[nodiscard]] QString ftpRowText() const { return m_ftpRowText; }
    [[nodiscard]] QString fcMaxRowText() const { return m_fcMaxRowText; }
    [[nodiscard]] int ftpWholeWatts() const { return m_ftpWholeWatts; }
    [[nodiscard]] int fcMaxWhole() const { return m_fcMaxWhole; }
    [[nodiscard]] bool presentModal() const { return m_presentModal; }
    [[nodiscard]] VexloProfile::WeightSelectorModel* weightSelector() const { return m_weightSelector; }
    [[nodiscard]] Sheet sheet() const { return m_sheet; }
    [[nodiscard]] QString missingAnswer() const { return m_missingAnswer; }

    /// Each showing: the answers from the record.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void nextPage();
    Q_INVOKABLE void toggleWeightSelector();
    /// The weight selector went: its weight and unit become the answers.
    Q_INVOKABLE void weightSelectorClosed();
    Q_INVOKABLE void showSheet(VexloQuestionnaire::PARQScreenModel::Sheet sheet);
    Q_INVOKABLE void sheetClosed();
    Q_INVOKABLE void ftpAppeared();
    Q_INVOKABLE void setFtpWholeWatts(int watts);
    Q_INVOKABLE void setFcMaxWhole(int beatsPerMinute);
    /// The birth-date field opened: a new picker, on the day grid.
    Q_INVOKABLE void openBirthdayCalendar();
    Q_INVOKABLE void save();
    Q_INVOKABLE void close();

    [[nodiscard]] const std::shared_ptr<PARQ>& viewModel() const { return m_viewModel; }

signals:
    void currentPageChanged();
    void isConfirmedChanged();
    void birthdayTextChanged();
    void genderChanged();
    void trainingHoursChanged();
    void weightTextChanged();
    void ftpRowTextChanged();
    void fcMaxRowTextChanged();
    void ftpWholeWattsChanged();
    void fcMaxWholeChanged();
    void missingAnswerChanged();
    void weightSelectorChanged();
    void presentModalChanged();
    void sheetChanged();
    void birthdayCalendarChanged();
    /// The questionnaire dismissed itself: its sheet closes.
    void closeRequested();

private:
    void refresh();

    std::shared_ptr<PARQ> m_viewModel;
    Dispatch::Scheduler& m_main;
    int m_currentPage = 0;
    bool m_presentModal = false;
    Sheet m_sheet = NoSheet;
    bool m_dismissed = false;
    bool m_isConfirmed = false;
    QString m_birthdayText;
    int m_gender = 0;
    int m_trainingHours = 0;
    QString m_weightText;
    QString m_ftpRowText;
    QString m_fcMaxRowText;
    int m_ftpWholeWatts = 0;
    int m_fcMaxWhole = 0;
    QString m_missingAnswer;
    QPointer<VexloProfile::WeightSelectorModel> m_weightSelector;
    std::optional<VexloProfile::FTPField> m_ftpField;
    /// After the view model, so it goes first: it binds the view model's birth date.
    VexloProfile::BirthdayCalendar m_birthdayCalendar;
    DispatchQt::QtEdge m_edge; // last
};

} // namespace VexloQuestionnaire
