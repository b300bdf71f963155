#pragma once

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "Profile/BirthdayField.h"

namespace VexloProfile {

/// The plain birth-date editor's rules for its pickers: the day, month and year of `date` in the
/// current calendar, the years a rider can be born in, the days of the month, and the date with
/// one part changed (a day the new month lacks becomes its last day).
/// Thread contract: main thread.
class BirthdayParts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime date READ date WRITE setDate NOTIFY dateChanged)
    Q_PROPERTY(int year READ year NOTIFY dateChanged)
    Q_PROPERTY(int month READ month NOTIFY dateChanged)
    Q_PROPERTY(int day READ day NOTIFY dateChanged)
    Q_PROPERTY(int daysInMonth READ daysInMonth NOTIFY dateChanged)
    Q_PROPERTY(int firstYear READ firstYear CONSTANT)
    Q_PROPERTY(int lastYear READ lastYear CONSTANT)

public:
    explicit BirthdayParts(QObject* parent = nullptr);

    [[nodiscard]] QDateTime date() const { return m_date; }
    void setDate(const QDateTime& date);
    [[nodiscard]] int year() const;
    [[nodiscard]] int month() const;
    [[nodiscard]] int day() const;
    [[nodiscard]] int daysInMonth() const;
    [[nodiscard]] int firstYear() const { return m_years.first; }
    [[nodiscard]] int lastYear() const { return m_years.last; }

    Q_INVOKABLE [[nodiscard]] QDateTime withYear(int year) const;
    Q_INVOKABLE [[nodiscard]] QDateTime withMonth(int month) const;
    Q_INVOKABLE [[nodiscard]] QDateTime withDay(int day) const;

    [[nodiscard]] static Foundation::Date toDate(const QDateTime& date);
    [[nodiscard]] static QDateTime fromDate(Foundation::Date date);

signals:
    void dateChanged();

private:
    [[nodiscard]] QDateTime orSame(const std::optional<Foundation::Date>& date) const;

    BirthdayField m_field;
    BirthdayField::Years m_years;
    QDateTime m_date;
};

} // namespace VexloProfile
